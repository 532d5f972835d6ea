/*
 * Exercises the social profile part of a contact, a user name with a service code, and the vCard
 * lines made from the two. The code picks the address pattern and label, or a line of its own for
 * Skype, and the user name is put in almost untouched. The remaining tests cover import, undo with
 * reports to the owner, and the stored form.
 */
#include "content/ContactSocialProfile.h"
#include "platform/JsonRecord.h"
#include "support/TestSupport.h"
#include "ContactPartTestSupport.h"
#include "ContentTestSupport.h"
#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

QString profileLines(const QString& userName, qint64 serviceType)
{
    ContactSocialProfile part;
    part.setUserName(userName);
    part.setServiceType(serviceType);
    return part.vCardSocialProfile();
}

// The shared item1 prefix groups the two lines, which is how the label is tied to its address. The
// address is written without a scheme.
QString urlLines(const QString& link, const QString& label)
{
    return u"item1.URL:"_s + link + u"\r\nitem1.X-ABLabel:"_s + label + u"\r\n"_s;
}

TEST(ContactSocialProfile, LinesOfEveryService)
{
    // Codes 0 and 1 share a label and differ in the path. Codes beyond the list, here 14 and -1,
    // fall back to the pattern of code 0.
    const struct
    {
        qint64 service;
        QString lines;
    } cases[] = {
        {0, urlLines(u"www.linkedin.com/in/me"_s, u"LinkedIn"_s)},
        {1, urlLines(u"www.linkedin.com/company/me"_s, u"LinkedIn"_s)},
        {2, urlLines(u"www.instagram.com/me"_s, u"Instagram"_s)},
        {3, u"X-SKYPE:me\r\n"_s},
        {4, urlLines(u"twitter.com/@me"_s, u"Twitter"_s)},
        {5, urlLines(u"www.facebook.com/me"_s, u"Facebook"_s)},
        {6, urlLines(u"www.youtube.com/me"_s, u"Youtube"_s)},
        {7, urlLines(u"www.flickr.com/photos/me"_s, u"Flickr"_s)},
        {8, urlLines(u"myspace.com/me"_s, u"MySpace"_s)},
        {9, urlLines(u"t.qq.com/me"_s, u"QQ"_s)},
        {10, urlLines(u"weibo.com/n/me"_s, u"Weibo"_s)},
        {11, urlLines(u"github.com/me"_s, u"Github"_s)},
        {12, urlLines(u"www.pinterest.com/me"_s, u"Pinterest"_s)},
        {13, urlLines(u"vk.com/me"_s, u"VK"_s)},
        {14, urlLines(u"www.linkedin.com/in/me"_s, u"LinkedIn"_s)},
        {-1, urlLines(u"www.linkedin.com/in/me"_s, u"LinkedIn"_s)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileLines(u"me"_s, c.service), c.lines) << c.service;
}

TEST(ContactSocialProfile, UserNameGoesInAsStored)
{
    // Without a user name nothing is written, neither the Skype line nor the pair of address and
    // label.
    EXPECT_EQ(profileLines(QString(), 3), QString());
    EXPECT_EQ(profileLines(QString(), 4), QString());
    // Not trimmed, escaped or encoded.
    EXPECT_EQ(profileLines(u" a b;c,d:é "_s, 2), urlLines(u"www.instagram.com/ a b;c,d:é "_s, u"Instagram"_s));
    // Line breaks would write lines of their own: they are dropped.
    EXPECT_EQ(profileLines(u"me\r\nEND:VCARD"_s, 3), u"X-SKYPE:meEND:VCARD\r\n"_s);
    // The check for an empty name comes after the line breaks are dropped, so a lone break also
    // writes nothing.
    EXPECT_EQ(profileLines(u"\n"_s, 5), QString());
}

TEST(ContactSocialProfile, FromImportedProfilesTakesTheFirstUserNameOnly)
{
    const std::vector<VCardSocialProfile> profiles = {
        {u"twitter"_s, u"jqa"_s, u"https://twitter.example/jqa"_s},
        {u"facebook"_s, u"other"_s, {}},
    };
    // The imported service name and address are not taken over, so the code stays 0 although the
    // first profile says twitter.
    const ContactSocialProfile part(profiles);
    EXPECT_EQ(part.values(), (ContactSocialProfile::Values {u"jqa"_s, 0}));
    EXPECT_EQ(ContactSocialProfile(std::vector<VCardSocialProfile> {}).values(), ContactSocialProfile::Values {});
}

TEST(ContactSocialProfile, SettersUndoAndTellTheParent)
{
    test::AttachedPart<ContactSocialProfile> attached;
    auto& [doc, owner, part] = attached;
    QSignalSpy spy(&part, &ContactSocialProfile::serviceTypeChanged);

    part.setServiceType(4);
    test::endEventLoopTurn();
    part.setUserName(u"x"_s);
    test::endEventLoopTurn();
    EXPECT_EQ(doc.undo()->undoCount(), 2);
    // The user name is undone first, then the service code. Two edits and two undos make 4 owner
    // reports, of which the service code accounts for 2 signals.
    doc.undo()->undo();
    doc.undo()->undo();
    EXPECT_EQ(part.serviceType(), 0);
    EXPECT_EQ(part.userName(), QString());
    EXPECT_EQ(owner.changes, 4);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(doc.undo()->canRedo());
}

TEST(ContactSocialProfile, StoredFormRoundTripsAndReadsLeniently)
{
    ContactSocialProfile part;
    part.setUserName(u"u"_s);
    part.setServiceType(11);
    test::expectStoredFormRoundTrips(part, QByteArray("{\n  \"userName\": \"u\",\n  \"serviceType\": 11\n}\n"));
    // An empty record gives the default values, while a code written as text fails the read
    // instead of being converted.
    test::expectDecodesTo<ContactSocialProfile>("{}", {});
    test::expectReadFailsAt<ContactSocialProfile>("{\"serviceType\": \"4\"}", "serviceType");
}

} // namespace
} // namespace wux
