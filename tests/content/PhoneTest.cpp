/*
 * Checks how a Phone joins a scheme and an identifier into a QR text, and how both fields are
 * undone, described and stored. The scheme is kept as a raw integer and turned into a name on
 * output, so an unknown number is preserved in the field and in storage but reads as "tel". The
 * identifier is likewise kept as entered and trimmed when the QR text is built. The two setters
 * differ in that a scheme change records an undo step and an identifier change does not.
 */
#include "content/Phone.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

TEST(Phone, QrTextIsSchemeAndTrimmedIdentifier)
{
    // Trimming removes spaces, tabs and no-break spaces at the ends but leaves line breaks, as the
    // last case shows. The identifier is not percent-encoded, so inner spaces and brackets appear
    // unchanged.
    const struct
    {
        qint64 scheme;
        QString callingId;
        QString expected;
    } cases[] = {
        {0, u""_s, u"tel:"_s},
        {0, u" +1 (555) 010-99 \t"_s, u"tel:+1 (555) 010-99"_s},
        {1, u"user@example.com"_s, u"facetime:user@example.com"_s},
        {2, u"\u00a0+49 30 1\u00a0"_s, u"facetime-audio:+49 30 1"_s},
        {3, u"live:name"_s, u"skype:live:name"_s},
        {4, u"1"_s, u"tel:1"_s},
        {-1, u"1"_s, u"tel:1"_s},
        {std::numeric_limits<qint64>::max(), u"1"_s, u"tel:1"_s},
        {0, u"\n12 34\n"_s, u"tel:\n12 34\n"_s},
    };
    for (const auto& c : cases) {
        Phone phone;
        phone.setSchemeType(c.scheme);
        phone.setCallingId(c.callingId);
        EXPECT_EQ(phone.qrString(), c.expected) << c.scheme << " " << c.callingId.toStdString();
        // The getter returns the number that was set, even where the text fell back to "tel".
        EXPECT_EQ(phone.schemeType(), c.scheme);
    }
    EXPECT_EQ(Phone().qrString(), u"tel:"_s);
}

TEST(Phone, SchemeChangeIsUndoableIdentifierIsNot)
{
    test::ContentTestDocument doc;
    Phone phone;
    phone.setDocument(&doc);
    QSignalSpy schemeSpy(&phone, &Phone::schemeTypeChanged);
    QSignalSpy idSpy(&phone, &Phone::callingIdChanged);

    // Refreshes the document like a scheme change does, which makes it the first of the three
    // refreshes counted below.
    phone.setCallingId(u" 123 "_s);
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 0);

    phone.setSchemeType(3);
    test::endEventLoopTurn();
    EXPECT_EQ(doc.displayedText, u"skype:123"_s);
    phone.setSchemeType(3); // same value: one more step and a refresh
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 2);
    EXPECT_EQ(doc.refreshCount, 3);

    // Third step on the stack, after 0 to 3 and 3 to 3. Undoing them in turn gives 3, 3 and 0.
    phone.setSchemeType(1);
    test::endEventLoopTurn();
    doc.undo()->undo();
    EXPECT_EQ(phone.schemeType(), 3);
    EXPECT_EQ(doc.displayedText, u"skype:123"_s);
    doc.undo()->undo();
    doc.undo()->undo();
    EXPECT_EQ(phone.schemeType(), 0);
    EXPECT_EQ(doc.displayedText, u"tel:123"_s);
    // Going back through the scheme steps leaves the identifier alone, with its outer spaces
    // intact.
    EXPECT_EQ(phone.callingId(), u" 123 "_s);
    EXPECT_FALSE(doc.undo()->canUndo());

    doc.undo()->redo();
    EXPECT_EQ(phone.schemeType(), 3);
    EXPECT_EQ(doc.displayedText, u"skype:123"_s);
    EXPECT_EQ(idSpy.count(), 1);
    // Three sets, three undos and one redo each emit the signal, including the step from 3 to 3.
    EXPECT_EQ(schemeSpy.count(), 7);
}

TEST(Phone, WithoutDocumentTheSchemeIsStoredOnly)
{
    Phone phone;
    // No document is attached, so the setter must work without a place to record an undo step or
    // refresh.
    phone.setSchemeType(2);
    EXPECT_EQ(phone.schemeType(), 2);
    EXPECT_EQ(phone.qrString(), u"facetime-audio:"_s);
}

TEST(Phone, SettersWriteTheQuotedQrText)
{
    Phone phone;
    testing::internal::CaptureStdout();
    phone.setCallingId(u" 1 "_s);
    phone.setSchemeType(1);
    // Each setter prints the text as it stands after its own change, so the first line still has
    // the initial "tel" scheme.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"tel:1\"\n\"facetime:1\"\n");
}

TEST(Phone, Description)
{
    // The identifier is shown untrimmed: of the two spaces after the colon, one belongs to the
    // label and one to the value.
    const std::pair<qint64, QString> cases[] = {
        {0, u"CallingId:  +1 , Scheme: tel"_s},
        {1, u"CallingId:  +1 , Scheme: facetime"_s},
        {2, u"CallingId:  +1 , Scheme: facetime-audio"_s},
        {3, u"CallingId:  +1 , Scheme: skype"_s},
        {9, u"CallingId:  +1 , Scheme: tel"_s},
    };
    for (const auto& [scheme, expected] : cases) {
        Phone phone;
        phone.setCallingId(u" +1 "_s);
        phone.setSchemeType(scheme);
        EXPECT_EQ(phone.description(), expected);
    }
}

TEST(Phone, StoredFormKeepsAnySchemeValue)
{
    Phone phone;
    phone.setCallingId(u"+1 555"_s);
    phone.setSchemeType(-7);
    const QByteArray written = test::writtenRecord(phone.encode());
    // The unknown scheme -7 is written as it is, so loading and saving a record does not lose it.
    EXPECT_EQ(written, QByteArray("{\n  \"callingId\": \"+1 555\",\n  \"schemeType\": -7\n}\n"));
    JsonRecord record = test::recordFrom(written);
    const auto decoded = Phone::decode(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->callingId(), u"+1 555"_s);
    EXPECT_EQ(decoded->schemeType(), -7);
    EXPECT_EQ(decoded->qrString(), u"tel:+1 555"_s);

    // Both keys are required and nothing is converted: 1.5 is not rounded, true does not count as
    // 1, and a number is not accepted as the identifier.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"callingId": "1"})", "schemeType: the key is missing"},
        {R"({"schemeType": 1})", "callingId: the key is missing"},
        {R"({"callingId": "1", "schemeType": "1"})", "schemeType: expected an integer"},
        {R"({"callingId": "1", "schemeType": 1.5})", "schemeType: expected an integer"},
        {R"({"callingId": "1", "schemeType": true})", "schemeType: expected an integer"},
        {R"({"callingId": 1, "schemeType": 1})", "callingId: expected a text"},
        {R"({"callingId": "1", "schemeType": null})", "schemeType: the value is null"},
    };
    for (const auto& [json, error] : refused) {
        JsonRecord bad = test::recordFrom(json);
        EXPECT_FALSE(Phone::decode(bad)) << json;
        EXPECT_EQ(bad.error().toStdString(), error) << json;
    }
}

} // namespace
} // namespace wux
