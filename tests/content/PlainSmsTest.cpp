/*
 * Checks the QR text, the change behaviour and the stored JSON form of Plain and SMS. The tests
 * drive an item through its setters and read the result from qrString(), from a
 * ContentTestDocument that counts refreshes, or from captured standard output. Stored forms are
 * compared byte for byte and then decoded again, so key order, indentation and escaping are fixed
 * here, and so are the error texts of refused records.
 */
#include "content/Plain.h"
#include "content/SMS.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

TEST(Plain, QrTextIsTheTextOrOneBlank)
{
    // An empty or null text becomes one blank. Text that is already blank, ends in a line break or
    // looks like another scheme passes through unchanged, as nothing is trimmed.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u""_s, u" "_s},
        {QString(), u" "_s},
        {u"   "_s, u"   "_s},
        {u" a\nb \r\n"_s, u" a\nb \r\n"_s},
        {u"smsto:x"_s, u"smsto:x"_s},
        {u"日本 😀"_s, u"日本 😀"_s},
    };
    for (const auto& c : cases) {
        Plain plain;
        plain.setText(c.text);
        EXPECT_EQ(plain.qrString(), c.expected) << c.text.toStdString();
    }
    EXPECT_EQ(Plain().qrString(), u" "_s);
}

TEST(Plain, SetterRefreshesSilentlyWithoutUndo)
{
    test::ContentTestDocument doc;
    Plain plain;
    plain.setDocument(&doc);
    QSignalSpy spy(&plain, &Plain::textChanged);

    testing::internal::CaptureStdout();
    plain.setText(u"hello"_s);
    // Setting an equal value is not skipped: the three calls give three refreshes and three
    // signals.
    plain.setText(u"hello"_s);
    plain.setText(QString());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(doc.refreshCount, 3);
    EXPECT_EQ(doc.displayedText, u" "_s);
    EXPECT_EQ(plain.text(), u""_s);
    EXPECT_EQ(spy.count(), 3);
    // The undo count is read after the event loop turn has ended, so a step recorded at the end of
    // the turn would be counted too.
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST(Plain, DescriptionAndStoredForm)
{
    Plain plain;
    plain.setText(u"line 1\nline \"2\""_s);
    EXPECT_EQ(plain.description(), u"Text: line 1\nline \"2\""_s);

    const QByteArray written = test::writtenRecord(plain.encode());
    EXPECT_EQ(written, QByteArray("{\n  \"text\": \"line 1\\nline \\\"2\\\"\"\n}\n"));
    JsonRecord record = test::recordFrom(written);
    const auto decoded = Plain::decode(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text(), plain.text());

    const std::pair<const char*, const char*> refused[] = {
        {"{}", "text: the key is missing"},
        {R"({"text": null})", "text: the value is null"},
        {R"({"text": false})", "text: expected a text"},
    };
    for (const auto& [json, error] : refused) {
        JsonRecord bad = test::recordFrom(json);
        EXPECT_FALSE(Plain::decode(bad)) << json;
        EXPECT_EQ(bad.error().toStdString(), error) << json;
    }
}

TEST(SMS, QrTextTrimsOnlyTheNumbersSpacesAndTabs)
{
    // Space separators such as U+00A0 and U+3000 are trimmed from the ends of the number like
    // spaces and tabs, but a line break stays. The message keeps its outer blanks, and a colon in
    // it is not escaped.
    const struct
    {
        QString number;
        QString text;
        QString expected;
    } cases[] = {
        {u""_s, u""_s, u"smsto::"_s},
        {u"+49 170 1234"_s, u"Hi"_s, u"smsto:+49 170 1234:Hi"_s},
        {u" \t+49 170\u00a0"_s, u" Hi "_s, u"smsto:+49 170: Hi "_s},
        {u"123\n"_s, u""_s, u"smsto:123\n:"_s},
        {u"\u3000123"_s, u"a:b\nc"_s, u"smsto:123:a:b\nc"_s},
        {u""_s, u"only text"_s, u"smsto::only text"_s},
    };
    for (const auto& c : cases) {
        SMS sms;
        sms.setNumber(c.number);
        sms.setText(c.text);
        EXPECT_EQ(sms.qrString(), c.expected) << c.number.toStdString() << " | " << c.text.toStdString();
    }
}

TEST(SMS, SettersWriteTheQuotedTextAndRefreshWithoutUndo)
{
    test::ContentTestDocument doc;
    SMS sms;
    sms.setDocument(&doc);
    QSignalSpy numberSpy(&sms, &SMS::numberChanged);
    QSignalSpy textSpy(&sms, &SMS::textChanged);

    testing::internal::CaptureStdout();
    sms.setNumber(u" 123 "_s);
    sms.setText(u"a\tb"_s);
    // Each setter prints the whole QR text. The first line ends in a bare colon because the
    // message is still empty then. The printed form is quoted and escapes the tab, while the
    // displayed text below holds a real tab.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"smsto:123:\"\n\"smsto:123:a\\tb\"\n");
    EXPECT_EQ(doc.displayedText, u"smsto:123:a\tb"_s);
    EXPECT_EQ(doc.refreshCount, 2);
    EXPECT_EQ(numberSpy.count(), 1);
    EXPECT_EQ(textSpy.count(), 1);
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST(SMS, DescriptionAndStoredForm)
{
    SMS sms;
    sms.setNumber(u" 123"_s);
    sms.setText(u"Grüße"_s);
    EXPECT_EQ(sms.description(), u"Number:  123, Text: Grüße"_s);

    const QByteArray written = test::writtenRecord(sms.encode());
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one.
    EXPECT_EQ(written,
              QByteArray("{\n  \"number\": \" 123\",\n  \"text\": \"Gr\xc3\xbc\xc3\x9f"
                         "e\"\n}\n"));
    JsonRecord record = test::recordFrom(written);
    const auto decoded = SMS::decode(record);
    ASSERT_TRUE(decoded);
    // The leading blank of the number survives storage; it is trimmed for the QR text, not in the
    // value.
    EXPECT_EQ(decoded->number(), sms.number());
    EXPECT_EQ(decoded->text(), sms.text());

    const std::pair<const char*, const char*> refused[] = {
        {R"({"number": "1"})", "text: the key is missing"},
        {R"({"text": "1"})", "number: the key is missing"},
        {R"({"number": 1, "text": "1"})", "number: expected a text"},
        {R"({"number": "1", "text": {}})", "text: expected a text"},
    };
    for (const auto& [json, error] : refused) {
        JsonRecord bad = test::recordFrom(json);
        EXPECT_FALSE(SMS::decode(bad)) << json;
        EXPECT_EQ(bad.error().toStdString(), error) << json;
    }
}

} // namespace
} // namespace wux
