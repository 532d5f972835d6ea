#include "content/Email.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

struct EmailFields
{
    QString recepient {};
    QString cc {};
    QString bcc {};
    QString subject {};
    QString body {};
};

std::unique_ptr<Email> makeEmail(const EmailFields& f)
{
    auto email = std::make_unique<Email>();
    email->setRecepient(f.recepient);
    email->setCc(f.cc);
    email->setBcc(f.bcc);
    email->setSubject(f.subject);
    email->setBody(f.body);
    return email;
}

TEST(Email, QRStringFromFields)
{
    const struct
    {
        EmailFields fields;
        QString expected;
    } cases[] = {
        {{}, u"mailto:"_s},
        {{u" \tanna@example.org\n"_s}, u"mailto:anna@example.org"_s},
        {{u"a@b.c"_s, u"  \t"_s, u"\n"_s}, u"mailto:a@b.c"_s},
        {{{}, {}, {}, u" "_s}, u"mailto:?subject= "_s},
        {{u"a@b.c"_s, u" c@d.e "_s, u"\tf@g.h\n"_s, u" Hi "_s, u"\nBody \n"_s},
         u"mailto:a@b.c?cc=c@d.e&bcc=f@g.h&subject= Hi &body=\nBody \n"_s},
        {{u"a@b.c"_s, {}, u"x@y.z"_s, {}, u"text"_s}, u"mailto:a@b.c?bcc=x@y.z&body=text"_s},
        {{u"a@b.c"_s, {}, {}, u"Lunch on Friday"_s, u"Line 1\r\nLine 2"_s},
         u"mailto:a@b.c?subject=Lunch on Friday&body=Line 1\r\nLine 2"_s},
        {{u"a@b.c"_s, {}, {}, u"a&b=c?d#e"_s, u"Grüße 日本"_s}, u"mailto:a@b.c?subject=a&b=c?d#e&body=Grüße 日本"_s},
        // Escapes are not decoded: what the user typed is what is encoded.
        {{u"a@b.c"_s, {}, {}, {}, u"%41"_s}, u"mailto:a@b.c?body=%41"_s},
        {{u"a@b.c"_s, {}, {}, u"50% off"_s, u"100%"_s}, u"mailto:a@b.c?subject=50% off&body=100%"_s},
        {{u"a b@c.d"_s}, u"mailto:a b@c.d"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeEmail(c.fields)->qrString(), c.expected) << c.expected.toStdString();
}

TEST(Email, FieldOrderDoesNotDependOnTypingOrder)
{
    Email email;
    email.setBody(u"b"_s);
    email.setSubject(u"s"_s);
    email.setBcc(u"bcc@x"_s);
    email.setCc(u"cc@x"_s);
    EXPECT_EQ(email.qrString(), u"mailto:?cc=cc@x&bcc=bcc@x&subject=s&body=b"_s);
}

TEST(Email, SettersRefreshWithoutUndoAndWriteTheDebugLine)
{
    test::ContentTestDocument doc;
    Email email;
    email.setDocument(&doc);
    QSignalSpy spy(&email, &Email::subjectChanged);

    const std::string out = test::capturedStdout([&] {
        email.setRecepient(u"a@b.c"_s);
        email.setSubject(u"say \"hi\""_s);
        email.setSubject(u"say \"hi\""_s);
    });
    test::endEventLoopTurn();

    EXPECT_EQ(out,
              "\"mailto:a@b.c\"\n\"mailto:a@b.c?subject=say \\\"hi\\\"\"\n"
              "\"mailto:a@b.c?subject=say \\\"hi\\\"\"\n");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(doc.refreshCount, 3);
    EXPECT_EQ(doc.displayedText, u"mailto:a@b.c?subject=say \"hi\""_s);
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST(Email, PropertiesWorkByName)
{
    Email email;
    for (const char* name : {"recepient", "cc", "bcc", "subject", "body"}) {
        ASSERT_TRUE(email.setProperty(name, QString::fromLatin1(name))) << name;
        EXPECT_EQ(email.property(name).toString(), QString::fromLatin1(name));
    }
    email.setProperty("cc", QVariant()); // an emptied binding
    EXPECT_EQ(email.cc(), QString());
}

TEST(Email, Description)
{
    auto email = makeEmail({u"a@b.c"_s, u"c"_s, u"d"_s, u"S"_s, u"B"_s});
    EXPECT_EQ(email->description(), u"Recepient: a@b.c, Cc: c, Bcc: d, Subject: S, Body: B"_s);
}

TEST(Email, EncodesInKeyOrderAndRoundTrips)
{
    auto email = makeEmail({u"a@b.c"_s, u" c "_s, {}, u"Grüße"_s, u"l1\nl2"_s});
    EXPECT_EQ(test::writtenRecord(email->encode()),
              QByteArray("{\n"
                         "  \"recepient\": \"a@b.c\",\n"
                         "  \"cc\": \" c \",\n"
                         "  \"bcc\": \"\",\n"
                         "  \"subject\": \"Grüße\",\n"
                         "  \"body\": \"l1\\nl2\"\n"
                         "}\n"));
    auto back = test::decoded<Email>(test::writtenObject(email->encode()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cc(), u" c "_s);
    EXPECT_EQ(back->qrString(), email->qrString());
    EXPECT_EQ(back->document(), nullptr);
}

TEST(Email, DecodingRequiresEveryKey)
{
    auto valid = test::writtenObject(Email().encode());
    test::expectStrictKeys<Email>(valid, {{u"recepient"_s, 1}, {u"cc"_s, true}, {u"body"_s, QJsonObject()}});
}

} // namespace
} // namespace wux
