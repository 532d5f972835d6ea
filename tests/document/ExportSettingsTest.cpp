/*
 * Pins down how ExportSettings is written as JSON, read back, copied and observed. JSON text goes
 * through decodeText, which wraps the parsed object in a JsonRecord and hands it to
 * ExportSettings::decode; a live object goes through saveAndRead, which encodes it first and so
 * covers both directions. A failed read comes back as a null pointer, and the reason stays in the
 * record, not in the settings. The tests share no state, so they can run in any order.
 */
#include "DesignTestSupport.h"
#include "document/DesignEnums.h"
#include "document/ExportSettings.h"
#include "platform/JsonRecord.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

using namespace wux;

namespace {

// The name given to the JsonRecord becomes the start of the error path, which is why a bad dpi is
// reported as "exportSettings.dpi". The caller owns the result, which is null when the read fails.
std::unique_ptr<ExportSettings> decodeText(const char* text, QString* error = nullptr)
{
    JsonRecord record(test::parseObject(text), QStringLiteral("exportSettings"));
    auto settings = ExportSettings::decode(record);
    // The record is local and gets its error during decode, so the text has to be copied out after
    // the read and before the function returns.
    if (error)
        *error = record.error();
    return settings;
}

// Goes through real JSON bytes instead of passing the encoded object straight to decode, so the
// way numbers and Booleans are written is tested too. The record's error is dropped here, so a
// caller sees a failure only as a null pointer.
std::unique_ptr<ExportSettings> saveAndRead(const ExportSettings& settings)
{
    JsonRecord record(QJsonDocument::fromJson(test::jsonText(settings.encode())).object());
    return ExportSettings::decode(record);
}

} // namespace

// The whole text is compared, so key order, the two-space indent and the final newline are part of
// the expectation. A key added to encode breaks this test even if its value is right.
TEST(ExportSettings, NewSettingsEncodeAsPng72By500Opaque)
{
    ExportSettings settings;
    EXPECT_EQ(settings.fileTypeTagType(), rawValue(FileTypeTag::PNG));
    EXPECT_EQ(settings.dpi(), 72);
    EXPECT_EQ(settings.resolution(), 500);
    EXPECT_FALSE(settings.transparentBackground());
    EXPECT_EQ(test::jsonText(settings.encode()),
              QByteArray("{\n"
                         "  \"fileTypeTagType\": 0,\n"
                         "  \"dpi\": 72,\n"
                         "  \"resolution\": 500,\n"
                         "  \"transparentBackground\": false\n"
                         "}\n"));
}

// Neither the setters nor decode reject odd numbers: a dpi of -3 and a resolution of 0 come back
// as they went in. Code that uses these values cannot take a positive number for granted.
TEST(ExportSettings, ValuesAreStoredUnchangedAndSurviveARead)
{
    ExportSettings settings;
    settings.setFileTypeTagType(5);
    settings.setDpi(-3);
    settings.setResolution(0);
    settings.setTransparentBackground(true);
    EXPECT_EQ(settings.dpi(), -3) << "nothing is validated";
    EXPECT_EQ(settings.resolution(), 0);
    EXPECT_EQ(test::jsonText(settings.encode()),
              QByteArray("{\n"
                         "  \"fileTypeTagType\": 5,\n"
                         "  \"dpi\": -3,\n"
                         "  \"resolution\": 0,\n"
                         "  \"transparentBackground\": true\n"
                         "}\n"));
    auto back = saveAndRead(settings);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileTypeTagType(), 5);
    EXPECT_EQ(back->dpi(), -3);
    EXPECT_EQ(back->resolution(), 0);
    EXPECT_TRUE(back->transparentBackground());
}

// An unknown number is kept as data and is not a read error. The 9 is read and written as 9, while
// the lookup by raw value finds nothing and the extension falls back to png. Storing PNG's number
// in its place would lose what the file held.
TEST(ExportSettings, AFileTypeOutsideTheTableIsKeptAndExportsAsPng)
{
    ExportSettings settings;
    settings.setFileTypeTagType(9);
    auto back = saveAndRead(settings);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileTypeTagType(), 9);
    EXPECT_EQ(test::toQJson(back->encode()).value(QStringLiteral("fileTypeTagType")), QJsonValue(9));
    EXPECT_EQ(fileExtension(back->fileTypeTagType()), QStringLiteral("png"));
    EXPECT_FALSE(fileTypeTagFromRawValue(back->fileTypeTagType()));
}

TEST(ExportSettings, DecodingReadsEveryKeyAndIgnoresOthers)
{
    auto settings = decodeText(
        R"({"other": "x", "transparentBackground": true, "resolution": 1024.0, "dpi": 300, "fileTypeTagType": 7})");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->fileTypeTagType(), 7);
    EXPECT_EQ(settings->dpi(), 300);
    EXPECT_EQ(settings->resolution(), 1024);
    EXPECT_TRUE(settings->transparentBackground());
}

// Missing, null and wrongly typed values get different messages, and nothing is converted: 0 is
// not a Boolean and "72" is not an integer. The last two records have several faults each. With a
// null dpi, a text for resolution and no transparentBackground, dpi is the one reported, so the
// order in which decode reads its keys is part of the contract.
TEST(ExportSettings, EveryKeyIsRequired)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"fileTypeTagType": 0, "dpi": 72, "resolution": 500})",
         "exportSettings.transparentBackground: the key is missing"},
        {R"({"fileTypeTagType": 0, "dpi": 72, "resolution": 500, "transparentBackground": null})",
         "exportSettings.transparentBackground: the value is null"},
        {R"({"fileTypeTagType": 0, "dpi": 72, "resolution": 500, "transparentBackground": 0})",
         "exportSettings.transparentBackground: expected a Boolean"},
        {R"({"fileTypeTagType": 0, "dpi": 72, "resolution": 500, "transparentBackground": "false"})",
         "exportSettings.transparentBackground: expected a Boolean"},
        {R"({"dpi": 72, "resolution": 500, "transparentBackground": false})",
         "exportSettings.fileTypeTagType: the key is missing"},
        {R"({"fileTypeTagType": 0, "dpi": "72", "resolution": 500, "transparentBackground": false})",
         "exportSettings.dpi: expected an integer"},
        {R"({"fileTypeTagType": 0, "dpi": 72.5, "resolution": 500, "transparentBackground": false})",
         "exportSettings.dpi: expected an integer"},
        {R"({"fileTypeTagType": 0, "dpi": 72, "resolution": true, "transparentBackground": false})",
         "exportSettings.resolution: expected an integer"},
        {R"({"fileTypeTagType": 0, "dpi": 72, "transparentBackground": false})",
         "exportSettings.resolution: the key is missing"},
        // The first error is the one reported.
        {R"({"fileTypeTagType": 0, "dpi": null, "resolution": "x"})", "exportSettings.dpi: the value is null"},
        {"{}", "exportSettings.fileTypeTagType: the key is missing"},
    };
    for (const auto& [text, message] : cases) {
        QString error;
        EXPECT_FALSE(decodeText(text, &error)) << text;
        EXPECT_EQ(error, QString::fromUtf8(message)) << text;
    }
}

// The return value tells whether the key is one of the two numeric ones, not whether anything
// changed. Emptying resolution or dpi is accepted and leaves 800 and 150 in place; the other keys,
// including an unknown and a null one, are refused.
TEST(ExportSettings, AnEmptiedFieldKeepsDpiAndResolutionOnly)
{
    ExportSettings settings;
    settings.setDpi(150);
    settings.setResolution(800);
    settings.setFileTypeTagType(4);
    settings.setTransparentBackground(true);

    EXPECT_TRUE(settings.setNilValueForKey(QStringLiteral("resolution")));
    EXPECT_TRUE(settings.setNilValueForKey(QStringLiteral("dpi")));
    for (const QString& key : {QStringLiteral("fileTypeTagType"), QStringLiteral("transparentBackground"),
                               QStringLiteral("unknown"), QString()})
        EXPECT_FALSE(settings.setNilValueForKey(key)) << key.toStdString();

    EXPECT_EQ(settings.resolution(), 800);
    EXPECT_EQ(settings.dpi(), 150);
    EXPECT_EQ(settings.fileTypeTagType(), 4);
    EXPECT_TRUE(settings.transparentBackground());
}

TEST(ExportSettings, ACopySharesNothing)
{
    QObject owner;
    ExportSettings original(&owner);
    original.setFileTypeTagType(6);
    original.setDpi(96);
    original.setResolution(1200);
    original.setTransparentBackground(true);

    auto copy = original.copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &original);
    // The copy belongs to the returned smart pointer. If it took over the original's parent, that
    // QObject would delete it as well.
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(test::jsonText(copy->encode()), test::jsonText(original.encode()));

    copy->setFileTypeTagType(1);
    copy->setDpi(1);
    copy->setResolution(1);
    copy->setTransparentBackground(false);
    EXPECT_EQ(original.fileTypeTagType(), 6);
    EXPECT_EQ(original.dpi(), 96);
    EXPECT_EQ(original.resolution(), 1200);
    EXPECT_TRUE(original.transparentBackground());

    // Now the other direction: a change to the original must not reach the copy, whose dpi stays
    // at the 1 set above.
    original.setDpi(2);
    EXPECT_EQ(copy->dpi(), 1);
}

// Each setter is given the value it already holds, so a setter that returned early on equal values
// would fail here.
TEST(ExportSettings, EverySetterNotifiesItsOwnPropertyEvenWhenUnchanged)
{
    ExportSettings settings;
    QSignalSpy type(&settings, &ExportSettings::fileTypeTagTypeChanged);
    QSignalSpy dpi(&settings, &ExportSettings::dpiChanged);
    QSignalSpy resolution(&settings, &ExportSettings::resolutionChanged);
    QSignalSpy transparent(&settings, &ExportSettings::transparentBackgroundChanged);
    QSignalSpy* spies[] = {&type, &dpi, &resolution, &transparent};

    const std::function<void()> setters[] = {
        [&] { settings.setFileTypeTagType(settings.fileTypeTagType()); },
        [&] { settings.setDpi(settings.dpi()); },
        [&] { settings.setResolution(settings.resolution()); },
        [&] { settings.setTransparentBackground(settings.transparentBackground()); },
    };
    // The setters stand in the same order as the spies, so after setter i the spies 0 to i have
    // counted one signal and the later ones none. After the dpi setter (i = 1) the counts are 1,
    // 1, 0, 0. A new entry needs the same position in both arrays.
    for (std::size_t i = 0; i < std::size(setters); ++i) {
        setters[i]();
        for (std::size_t j = 0; j < std::size(spies); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << "setter " << i << ", signal " << j;
    }

    // The properties are what a bound control writes through.
    EXPECT_TRUE(settings.setProperty("resolution", QVariant::fromValue<qint64>(640)));
    EXPECT_TRUE(settings.setProperty("transparentBackground", true));
    EXPECT_EQ(settings.resolution(), 640);
    EXPECT_TRUE(settings.transparentBackground());
    // One signal came from the loop and one from setProperty, so writing by property name notifies
    // just as a direct setter call does.
    EXPECT_EQ(resolution.count(), 2);
    EXPECT_EQ(transparent.count(), 2);
}
