/*
 * Checks the object that gathers all parts of a document: which keys it writes and reads, when a
 * read fails, and how its parts learn which document they belong to. Most tests turn text into a
 * Model with one helper and a Model back into text with the other, so a round trip is a comparison
 * of two texts. Larger inputs come from fixture files. The last two tests work on live objects,
 * first passing a document down to the parts, then replacing one part and watching what happens to
 * the old one.
 */
#include "document/Model.h"

#include "content/ContentTestSupport.h"
#include "platform/JsonRecord.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

std::unique_ptr<Model> decodeText(const QByteArray& text, QString* error = nullptr)
{
    const QJsonDocument json = QJsonDocument::fromJson(text);
    EXPECT_TRUE(json.isObject()) << text.toStdString();
    JsonRecord record(json.object());
    auto model = Model::decode(record);
    // Checked on every read in this suite: a null model and a failed record go together, so a
    // caller may test either one.
    EXPECT_EQ(model == nullptr, record.failed());
    if (error)
        *error = record.error();
    return model;
}

// Pretty printing reports failure through its return value, so a value that cannot be written
// fails the test that called this helper, even if that test only looks at the text.
QByteArray written(const Model& model)
{
    QByteArray out;
    EXPECT_TRUE(json::writePretty(json::Value(model.encode()), out));
    return out;
}

TEST(Model, EncodesTheFifteenMembersInTheirOrderAndNoFake)
{
    Model model;
    // Encoding prints a line to standard output, and its exact text is part of the check. The
    // capture starts just before the call so that nothing else gets into it.
    testing::internal::CaptureStdout();
    const json::Object object = model.encode();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"Encoding model\"\n");

    QStringList keys;
    for (const auto& [key, value] : object)
        keys << key;
    // The list fixes the order as well as the names. The crypto currency key is all lower case
    // here, although the accessor is spelled cryptoCurrency.
    EXPECT_EQ(keys,
              (QStringList {u"phone"_s, u"sms"_s, u"email"_s, u"coordinates"_s, u"web"_s, u"contact"_s,
                            u"calendarEvent"_s, u"paypal"_s, u"sepa"_s, u"cryptocurrency"_s, u"wifi"_s, u"plain"_s,
                            u"customization"_s, u"exportSettings"_s, u"displayedContent"_s}));
}

TEST(Model, AnEmptyRecordReadsEveryMemberWithItsInitialValues)
{
    auto model = decodeText("{}");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->displayedContent()->text(), DisplayedContent::initialText());
    EXPECT_EQ(model->displayedContent()->text().size(), 24);
    EXPECT_EQ(model->exportSettings()->dpi(), 72);
    EXPECT_EQ(model->customization()->pixelSize(), 10);
    // Reading the empty record gives the file a new model writes, apart from the event's times.
    Model fresh;
    // Parsed objects are compared, which leaves key order out of it. The calendar event is removed
    // from both sides as a whole.
    QJsonObject decoded = QJsonDocument::fromJson(written(*model)).object();
    QJsonObject initial = QJsonDocument::fromJson(written(fresh)).object();
    decoded.remove(u"calendarEvent"_s);
    initial.remove(u"calendarEvent"_s);
    EXPECT_EQ(decoded, initial);
}

TEST(Model, DisplayedTextReadsByItsOwnRule)
{
    struct Case
    {
        const char* text;
        QString expected;
    };
    // What counts is whether the object is there. Inside an object, a missing or null text means
    // an empty text; a member that is itself null counts as absent and gets the initial text.
    const Case cases[] = {
        {R"({"displayedContent": {}})", QString()},
        {R"({"displayedContent": {"text": null}})", QString()},
        {R"({"displayedContent": null})", DisplayedContent::initialText()},
        {R"({"displayedContent": {"text": "WIFI:S:Home;;"}})", u"WIFI:S:Home;;"_s},
    };
    for (const Case& c : cases) {
        auto model = decodeText(c.text);
        ASSERT_TRUE(model) << c.text;
        EXPECT_EQ(model->displayedContent()->text(), c.expected) << c.text;
    }
    QString error;
    EXPECT_FALSE(decodeText(R"({"displayedContent": {"text": 7}})", &error));
    // The error gives the path from the outer key to the inner one, joined by a dot, so a user can
    // find the place in the file.
    EXPECT_EQ(error, u"displayedContent.text: expected a text"_s);
}

TEST(Model, OnlyTheLowerCaseCryptoCurrencyKeyIsRead)
{
    auto capital = decodeText(test::readFixture(u"documents/crypto-capital.wux"_s));
    ASSERT_TRUE(capital);
    // The values under the other spelling are passed over without an error, so the member keeps
    // its initial state: an empty receiver and type 0.
    EXPECT_EQ(capital->cryptoCurrency()->receiver(), QString());
    EXPECT_EQ(capital->cryptoCurrency()->schemeType(), 0);

    auto lower =
        decodeText(R"({"cryptocurrency": {"receiver": "abc", "amount": "1", "message": "", "schemeType": 2}})");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->cryptoCurrency()->receiver(), u"abc"_s);
    EXPECT_EQ(lower->cryptoCurrency()->schemeType(), 2);
}

TEST(Model, ExportSettingsAreMissingAsAWholeOrComplete)
{
    QString error;
    // Once the settings object is there, a missing key in it is an error and not a reason to use
    // the default. Only a file without the whole object gets the initial values, such as the
    // resolution of 500 below.
    EXPECT_FALSE(decodeText(test::readFixture(u"documents/missing-dpi.wux"_s), &error));
    EXPECT_TRUE(error.startsWith(u"exportSettings.dpi"_s)) << error.toStdString();

    auto without = decodeText(R"({"plain": {"text": "x"}})");
    ASSERT_TRUE(without);
    EXPECT_EQ(without->exportSettings()->resolution(), 500);
}

TEST(Model, AMemberThatFailsFailsTheWholeRead)
{
    // 1e300 is a valid JSON number that no integer type can hold, and it must fail rather than be
    // cut to a limit. The other texts give a member the wrong type, or an object whose content is
    // incomplete or wrong.
    const char* const texts[] = {
        R"({"phone": "+49 30 1234567"})",
        R"({"customization": {"pixelSize": 1e300}})",
        R"({"customization": {"pixelSize": "ten"}})",
        R"({"web": {"address": "x"}})",
        R"({"contact": {"nameComponents": []}})",
        R"({"sms": null, "wifi": {"ssid": "a", "password": "b", "encryptionType": "WPA", "isHidden": false}})",
    };
    for (const char* text : texts) {
        QString error;
        EXPECT_FALSE(decodeText(text, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(Model, ReadsAHandWrittenFileWithShuffledKeysEscapesNullsAndOffsets)
{
    auto model = decodeText(test::readFixture(u"documents/shuffled.wux"_s));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->displayedContent()->text(), u"https://example.com/path"_s);
    EXPECT_EQ(model->web()->address(), u"https://example.com/path"_s);
    EXPECT_EQ(model->plain()->text(), QString());
    EXPECT_EQ(model->calendarEvent()->summary(), u"Launch"_s);
    EXPECT_EQ(model->calendarEvent()->www(), QString());
    // Both times are expected in UTC, whatever offset the file gives. The end at 11:30 lies before
    // the start at 12:00 and is kept like that; the read does not put the two in order.
    EXPECT_EQ(model->calendarEvent()->time()->startDate(), QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(model->calendarEvent()->time()->endDate(), QDateTime(QDate(2024, 3, 5), QTime(11, 30), Qt::UTC));
    EXPECT_EQ(model->customization()->pixelSize(), 14);
    EXPECT_FLOAT_EQ(model->customization()->cornerRadius(), 0.25f);
    EXPECT_EQ(model->customization()->errorCorrectionLevelType(), 2);
    EXPECT_EQ(model->exportSettings()->fileTypeTagType(), 6);
    EXPECT_EQ(model->exportSettings()->dpi(), 300);
    EXPECT_TRUE(model->exportSettings()->transparentBackground());
    EXPECT_EQ(model->contact()->company(), u"Vantrelo"_s);
    EXPECT_EQ(model->contact()->formatType(), 0);

    const QByteArray out = written(*model);
    // Keys the model does not know are skipped on reading and not carried over, so a save drops
    // them.
    EXPECT_FALSE(out.contains("fake"));
    EXPECT_FALSE(out.contains("unknownMember"));
}

TEST(Model, ARoundTripGivesTheSameFile)
{
    Model model;
    // Quotes and a letter outside ASCII here, and a line break further down, have to pass through
    // JSON escaping in both directions.
    model.web()->setAddress(u"example.com/ä?q=\"x\""_s);
    model.wifi()->setSsid(u"Home"_s);
    model.contact()->nameComponents()->setGivenName(u"Ada"_s);
    model.customization()->setPixelSize(12);
    // 0.35 has no exact binary form. The texts match only if the written digits read back to a
    // value that prints the same.
    model.customization()->setCornerRadius(0.35f);
    model.exportSettings()->setDpi(144);
    model.displayedContent()->setText(u"line\nbreak"_s);

    const QByteArray first = written(model);
    auto decoded = decodeText(first);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(written(*decoded), first);
    EXPECT_EQ(decoded->contact()->nameComponents()->givenName(), u"Ada"_s);
}

TEST(Model, PropagatesItsDocumentToEveryMemberAndPart)
{
    test::ContentTestDocument document;
    auto model = decodeText(test::readFixture(u"documents/shuffled.wux"_s));
    ASSERT_TRUE(model);
    // Decoding alone links nothing to a document.
    EXPECT_EQ(model->web()->document(), nullptr);

    model->setDocument(&document);
    // setDocument comes first, because this call hands the model's document on to the members and
    // to the parts nested in them, such as the contact's address or the logo.
    model->propagateDocument();
    const std::vector<QObject*> linked = {
        model->phone()->document(),
        model->sms()->document(),
        model->email()->document(),
        model->coordinates()->document(),
        model->web()->document(),
        model->contact()->document(),
        model->contact()->nameComponents()->document(),
        model->contact()->phoneNumbers()->document(),
        model->contact()->social()->document(),
        model->contact()->address()->document(),
        model->calendarEvent()->document(),
        model->calendarEvent()->time()->document(),
        model->paypal()->document(),
        model->sepa()->document(),
        model->cryptoCurrency()->document(),
        model->wifi()->document(),
        model->plain()->document(),
        model->customization()->document(),
        model->customization()->pixelFill()->document(),
        model->customization()->backgroundFill()->document(),
        model->customization()->innerShadow()->document(),
        model->customization()->outerShadow()->document(),
        model->customization()->allignmentPatterns()->document(),
        model->customization()->logo()->document(),
        model->displayedContent()->document(),
    };
    for (std::size_t i = 0; i < linked.size(); ++i)
        EXPECT_EQ(linked[i], &document) << "member " << i;
}

TEST(Model, SettingAMemberOnlyStoresAndAnnounces)
{
    test::ContentTestDocument document;
    Model model;
    model.setDocument(&document);
    model.propagateDocument();
    QSignalSpy spy(&model, &Model::contactChanged);

    auto contact = std::make_unique<Contact>();
    // Ownership moves into the model below, so the plain pointer is kept to recognise the object
    // afterwards.
    Contact* replacement = contact.get();
    // A QPointer becomes null when its object is destroyed, which lets the test see the moment of
    // deletion without touching freed memory.
    QPointer<Contact> previous = model.contact();
    model.setContact(std::move(contact));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(model.contact(), replacement);
    // The new member is not linked to the model's document by the setter. It stays without one
    // until the document is passed on again.
    EXPECT_EQ(replacement->document(), nullptr);
    EXPECT_EQ(document.refreshCount, 0);
    // The replaced member lives on until the event loop turns, then goes.
    EXPECT_TRUE(previous);
    // No event loop runs here, so the pending deletion is carried out by hand. Code that still
    // holds the old member may use it until then, but not after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(previous);

    // Null is ignored and the present member stays, so the getter does not return null after such
    // a call.
    model.setContact(nullptr);
    EXPECT_EQ(model.contact(), replacement);
}

} // namespace
} // namespace wux
