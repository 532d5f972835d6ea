/*
 * Tests how an Email item turns its five text fields into a mailto text, reports changes and is
 * stored. The recipient forms the head; cc, bcc, subject and body follow as percent-encoded
 * parameters in that fixed order, with empty ones left out. Addresses are trimmed and line breaks
 * turned into CR LF only when the text is built, so the fields and the stored record keep what was
 * typed. The setters refresh an attached document but register no undo step.
 */
#include "content/Email.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"
#include "ReaderParsing.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// The default values let a case stop at the last field it needs and leave the rest empty.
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
    // Whitespace counts differently by field. A cc of only spaces and a tab is empty once trimmed
    // and gives no parameter, while a subject of one space is content and gives subject=%20.
    const struct
    {
        EmailFields fields;
        QString expected;
    } cases[] = {
        {{}, u"mailto:"_s},
        {{u" \tanna@example.org\n"_s}, u"mailto:anna@example.org"_s},
        {{u"a@b.c"_s, u"  \t"_s, u"\n"_s}, u"mailto:a@b.c"_s},
        {{{}, {}, {}, u" "_s}, u"mailto:?subject=%20"_s},
        {{u"a@b.c"_s, u" c@d.e "_s, u"\tf@g.h\n"_s, u" Hi "_s, u"\nBody \n"_s},
         u"mailto:a@b.c?cc=c%40d.e&bcc=f%40g.h&subject=%20Hi%20&body=%0D%0ABody%20%0D%0A"_s},
        {{u"a@b.c"_s, {}, u"x@y.z"_s, {}, u"text"_s}, u"mailto:a@b.c?bcc=x%40y.z&body=text"_s},
        {{u"a@b.c"_s, u"c@d.e, f+g@h.i"_s}, u"mailto:a@b.c?cc=c%40d.e%2C%20f%2Bg%40h.i"_s},
        // Line breaks, however typed, are CR LF.
        {{u"a@b.c"_s, {}, {}, u"Lunch on Friday"_s, u"Line 1\r\nLine 2\nLine 3\rEnd"_s},
         u"mailto:a@b.c?subject=Lunch%20on%20Friday&body=Line%201%0D%0ALine%202%0D%0ALine%203%0D%0AEnd"_s},
        // Separators and escapes inside a value reach the reader as typed.
        {{u"a@b.c"_s, {}, {}, u"Hi & bye"_s, u"a=b?c#d+e"_s},
         u"mailto:a@b.c?subject=Hi%20%26%20bye&body=a%3Db%3Fc%23d%2Be"_s},
        {{u"a@b.c"_s, {}, {}, {}, u"%41"_s}, u"mailto:a@b.c?body=%2541"_s},
        {{u"a@b.c"_s, {}, {}, u"50% off"_s, u"100% sure"_s}, u"mailto:a@b.c?subject=50%25%20off&body=100%25%20sure"_s},
        {{u"a@b.c"_s, {}, {}, u"-._~"_s, u"Grüße 日本"_s},
         u"mailto:a@b.c?subject=-._~&body=Gr%C3%BC%C3%9Fe%20%E6%97%A5%E6%9C%AC"_s},
        // The recipient is written as typed.
        {{u"a b@c.d"_s}, u"mailto:a b@c.d"_s},
        {{u"a+b@c.d,e@f.g"_s, {}, {}, u"s"_s}, u"mailto:a+b@c.d,e@f.g?subject=s"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeEmail(c.fields)->qrString(), c.expected) << c.expected.toStdString();
}

TEST(Email, ReadersThatDecodeAndSplitTheQueryGetTheTypedValues)
{
    // These values must be ones the text preserves exactly: addresses without outer whitespace,
    // and line breaks typed as CR LF, because a lone LF would come back as CR LF and fail the
    // comparison.
    const EmailFields cases[] = {
        {u"a@b.c"_s, u"c@d.e"_s, u"f@g.h"_s, u"Hi & bye"_s, u"100% sure, %41 + 1 = 2?"_s},
        {u"a@b.c"_s, {}, {}, u"a=b&c=d#e"_s, u"Grüße\r\n日本 🎉"_s},
        {{}, u"x+tag@y.z"_s, {}, u" padded "_s, u"&&=="_s},
    };
    for (const EmailFields& typed : cases) {
        const QString text = makeEmail(typed)->qrString();
        const test::ReadQuery read = test::readQuery(text);
        EXPECT_TRUE(read.decoded) << text.toStdString();
        EXPECT_EQ(read.head, u"mailto:"_s + typed.recepient);
        QStringList names;
        // The pairs stand in the order in which the parameters are written, because the names are
        // compared as a list.
        for (const auto& [name, value] : {std::pair(u"cc"_s, typed.cc), std::pair(u"bcc"_s, typed.bcc),
                                          std::pair(u"subject"_s, typed.subject), std::pair(u"body"_s, typed.body)}) {
            if (value.isEmpty())
                continue;
            names.append(name);
            EXPECT_EQ(read.value(name), value) << text.toStdString();
        }
        // An unencoded ampersand in the subject "a=b&c=d#e" would show up here as an additional
        // name.
        EXPECT_EQ(read.names, names) << text.toStdString();
    }
}

TEST(Email, FieldOrderDoesNotDependOnTypingOrder)
{
    Email email;
    // The fields are set from last to first, yet the text has to begin with cc.
    email.setBody(u"b"_s);
    email.setSubject(u"s"_s);
    email.setBcc(u"bcc@x"_s);
    email.setCc(u"cc@x"_s);
    EXPECT_EQ(email.qrString(), u"mailto:?cc=cc%40x&bcc=bcc%40x&subject=s&body=b"_s);
}

TEST(Email, SettersRefreshWithoutUndoAndWriteTheDebugLine)
{
    test::ContentTestDocument doc;
    Email email;
    email.setDocument(&doc);
    QSignalSpy spy(&email, &Email::subjectChanged);

    const std::string out = test::capturedStdout([&] {
        email.setRecepient(u"\"a\"@b.c"_s);
        email.setSubject(u"say \"hi\""_s);
        // An equal value is not skipped: it writes a third line, emits the signal a second time
        // and refreshes the document again.
        email.setSubject(u"say \"hi\""_s);
    });
    test::endEventLoopTurn();

    EXPECT_EQ(out,
              "\"mailto:\\\"a\\\"@b.c\"\n\"mailto:\\\"a\\\"@b.c?subject=say%20%22hi%22\"\n"
              "\"mailto:\\\"a\\\"@b.c?subject=say%20%22hi%22\"\n");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(doc.refreshCount, 3);
    EXPECT_EQ(doc.displayedText, u"mailto:\"a\"@b.c?subject=say%20%22hi%22"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 0);
}

TEST(Email, PropertiesWorkByName)
{
    Email email;
    for (const char* name : {"recepient", "cc", "bcc", "subject", "body"}) {
        // For a name that is not a declared property, setProperty returns false but still stores a
        // dynamic property that property() would return. Only this check tells the two apart.
        ASSERT_TRUE(email.setProperty(name, QString::fromLatin1(name))) << name;
        EXPECT_EQ(email.property(name).toString(), QString::fromLatin1(name));
    }
    email.setProperty("cc", QVariant()); // an emptied binding
    // The invalid variant carries no string, so the field ends up empty.
    EXPECT_EQ(email.cc(), QString());
}

TEST(Email, Description)
{
    auto email = makeEmail({u"a@b.c"_s, u"c"_s, u"d"_s, u"S"_s, u"B"_s});
    EXPECT_EQ(email->description(), u"Recepient: a@b.c, Cc: c, Bcc: d, Subject: S, Body: B"_s);
}

TEST(Email, EncodesInKeyOrderAndRoundTrips)
{
    // The spaces around the cc and the lone LF in the body must survive in the record, although
    // the mailto text changes both. An empty bcc is written as an empty string, since reading
    // needs the key.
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
    // Equal texts cover the fields not compared one by one; the cc is checked by itself because
    // its spaces do not show in the text.
    EXPECT_EQ(back->qrString(), email->qrString());
    EXPECT_EQ(back->document(), nullptr);
}

TEST(Email, DecodingRequiresEveryKey)
{
    // Each pair puts a number, a boolean or an object where a string is required.
    auto valid = test::writtenObject(Email().encode());
    test::expectStrictKeys<Email>(valid, {{u"recepient"_s, 1}, {u"cc"_s, true}, {u"body"_s, QJsonObject()}});
}

} // namespace
} // namespace wux
