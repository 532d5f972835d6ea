#include "content/Web.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

TEST(Web, QrTextFromAddressAndShortLink)
{
    const struct
    {
        QString address;
        // Two blanks count as a short link and win over the address; just the empty text means
        // that there is none.
        QString shortened;
        QString expected;
    } cases[] = {
        {u""_s, u""_s, u"https://"_s},
        {u"example.com/a?b=c"_s, u""_s, u"https://example.com/a?b=c"_s},
        {u"mailto:a@example.com"_s, u""_s, u"https://mailto:a@example.com"_s},
        {u" example.com "_s, u""_s, u"https:// example.com "_s},
        {u"http://example.com"_s, u""_s, u"http://example.com"_s},
        {u"see ftp://host/x y"_s, u""_s, u"see ftp://host/x y"_s},
        {u"HTTPS://Example.com/%zz a"_s, u""_s, u"HTTPS://Example.com/%zz a"_s},
        {u"example.com"_s, u"https://is.gd/x"_s, u"https://is.gd/x"_s},
        {u"example.com"_s, u"  "_s, u"  "_s},
        {u""_s, u"short"_s, u"short"_s},
        {u"https://wa.me/123?text=hi there"_s, u"https://is.gd/w"_s, u"https://is.gd/w"_s},
    };
    for (const auto& c : cases) {
        Web web;
        web.setAddress(c.address);
        web.setShortenedAddress(c.shortened);
        EXPECT_EQ(web.qrString(), c.expected) << c.address.toStdString() << " | " << c.shortened.toStdString();
    }
}

TEST(Web, ChatLinkMessageIsEncodedAsOneQueryValue)
{
    // In the message, "&" and "#" would end the value or the query, so they become %26 and %23.
    // Characters that may stand in a query value, such as "=", "/", "?" and "+", stay. Other
    // letters are escaped as their UTF-8 bytes, so "ü" gives %C3%BC.
    const struct
    {
        QString address;
        QString expected;
    } cases[] = {
        {u"https://wa.me/4912345?text=Hello world & more"_s,
         u"https://wa.me/4912345?text=Hello%20world%20%26%20more"_s},
        {u"https://wa.me/1?text=Grüße, 50% off #1"_s, u"https://wa.me/1?text=Gr%C3%BC%C3%9Fe,%2050%25%20off%20%231"_s},
        // Escapes already typed stay; a lone "%" is escaped.
        {u"https://wa.me/1?text=a%20b%41%"_s, u"https://wa.me/1?text=a%20b%41%25"_s},
        {u"https://wa.me/1?text=a+b=c/d?e:f@g;h"_s, u"https://wa.me/1?text=a+b=c/d?e:f@g;h"_s},
        {u"https://wa.me/1?text="_s, u"https://wa.me/1?text="_s},
        {u"https://wa.me/1?text=line\nbreak"_s, u"https://wa.me/1?text=line%0Abreak"_s},
        // Everything before the message stays as typed.
        {u" x://wa.me/ a?text=b c"_s, u" x://wa.me/ a?text=b%20c"_s},
        // A host that begins with the chat host is a chat link.
        {u"https://wa.meeting.example/?text=a b"_s, u"https://wa.meeting.example/?text=a%20b"_s},
        // No message, or two: unchanged, and no scheme is added.
        {u"https://wa.me/1"_s, u"https://wa.me/1"_s},
        {u"https://wa.me/1?Text=a b"_s, u"https://wa.me/1?Text=a b"_s},
        {u"https://wa.me/1?text=a b?text=c"_s, u"https://wa.me/1?text=a b?text=c"_s},
        // Other letter case is no chat link.
        {u"https://WA.ME/1?text=a b"_s, u"https://WA.ME/1?text=a b"_s},
        // Typed without a scheme: "https://" first, then the message is encoded.
        {u"wa.me/15551234567?text=a b"_s, u"https://wa.me/15551234567?text=a%20b"_s},
        {u"wa.me/1?text=50% & more"_s, u"https://wa.me/1?text=50%25%20%26%20more"_s},
        {u"wa.me/1"_s, u"https://wa.me/1"_s},
        {u"wa.me/1?text=a b?text=c"_s, u"https://wa.me/1?text=a b?text=c"_s},
        {u" wa.me/1?text=a b"_s, u"https:// wa.me/1?text=a b"_s},
        {u"example.com/wa.me/1?text=a b"_s, u"https://example.com/wa.me/1?text=a b"_s},
    };
    for (const auto& c : cases) {
        Web web;
        web.setAddress(c.address);
        EXPECT_EQ(web.qrString(), c.expected) << c.address.toStdString();
    }
}

TEST(Web, SettersNotifyAndRefreshWithoutUndo)
{
    test::ContentTestDocument doc;
    Web web;
    web.setDocument(&doc);
    QSignalSpy addressSpy(&web, &Web::addressChanged);
    QSignalSpy shortSpy(&web, &Web::shortenedAddressChanged);

    web.setAddress(u"example.com"_s);
    EXPECT_EQ(doc.displayedText, u"https://example.com"_s);
    web.setShortenedAddress(u"https://is.gd/abc"_s);
    EXPECT_EQ(doc.displayedText, u"https://is.gd/abc"_s);
    web.setAddress(u"other.example"_s); // the short link still wins
    EXPECT_EQ(doc.displayedText, u"https://is.gd/abc"_s);
    // Clearing the short link brings out the address that was set while it was hidden.
    web.setShortenedAddress(QString());
    EXPECT_EQ(web.shortenedAddress(), u""_s);
    EXPECT_EQ(doc.displayedText, u"https://other.example"_s);
    web.setShortenedAddress(QString()); // unchanged value: refreshed again
    // Five setter calls give five refreshes, two for the address and three for the short link, as
    // the signal counts below confirm.
    EXPECT_EQ(doc.refreshCount, 5);
    EXPECT_EQ(addressSpy.count(), 2);
    EXPECT_EQ(shortSpy.count(), 3);
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST(Web, SettersWriteTheQuotedQrText)
{
    Web web;
    testing::internal::CaptureStdout();
    web.setAddress(u"a \"b\""_s);
    web.setShortenedAddress(u"s"_s);
    // Each setter prints the whole QR text and not its own value, so the second line is the short
    // link alone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"https://a \\\"b\\\"\"\n\"s\"\n");
}

TEST(Web, Description)
{
    Web web;
    web.setAddress(u"example.com"_s);
    web.setShortenedAddress(u"https://is.gd/x"_s);
    EXPECT_EQ(web.description(), u"Address: example.com, ShortenedAddress: https://is.gd/x"_s);
    EXPECT_EQ(Web().description(), u"Address: , ShortenedAddress: "_s);
}

TEST(Web, StoredFormRoundTrip)
{
    Web web;
    web.setAddress(u"wa.me/1?text=\"ü\""_s);
    web.setShortenedAddress(u"https://is.gd/x"_s);
    const QByteArray written = test::writtenRecord(web.encode());
    // The address is stored as typed: no scheme is added, and "ü" is written as its two UTF-8
    // bytes instead of a percent escape.
    EXPECT_EQ(written,
              QByteArray("{\n"
                         "  \"address\": \"wa.me/1?text=\\\"\xc3\xbc\\\"\",\n"
                         "  \"shortenedAddress\": \"https://is.gd/x\"\n"
                         "}\n"));

    test::ContentTestDocument doc;
    // Attached after the setters have run, so the refresh count starts at zero and a refresh
    // caused by decoding would show.
    web.setDocument(&doc);
    JsonRecord record = test::recordFrom(written);
    const auto decoded = Web::decode(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->address(), web.address());
    EXPECT_EQ(decoded->shortenedAddress(), web.shortenedAddress());
    // The decoded item has no document, even though the item it was written from has one by now.
    EXPECT_EQ(decoded->document(), nullptr);
    EXPECT_EQ(doc.refreshCount, 0); // decoding runs no setter
}

TEST(Web, DecodingRequiresEveryKeyAsText)
{
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"address": "a"})", "shortenedAddress: the key is missing"},
        {R"({"shortenedAddress": "a"})", "address: the key is missing"},
        {R"({"address": null, "shortenedAddress": "a"})", "address: the value is null"},
        {R"({"address": 1, "shortenedAddress": "a"})", "address: expected a text"},
        {R"({"address": "a", "shortenedAddress": ["a"]})", "shortenedAddress: expected a text"},
    };
    for (const auto& c : cases) {
        // Decoding reports failure through the record, so the record must outlive the call for its
        // error to be read.
        JsonRecord record = test::recordFrom(c.json);
        EXPECT_FALSE(Web::decode(record)) << c.json;
        EXPECT_EQ(record.error().toStdString(), c.error) << c.json;
    }
    // An unknown key is ignored, and an empty short link is a valid value as long as its key is
    // present.
    JsonRecord extra = test::recordFrom(R"({"address": "a", "shortenedAddress": "", "other": 1})");
    const auto decoded = Web::decode(extra);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->qrString(), u"https://a"_s);
}

} // namespace
} // namespace wux
