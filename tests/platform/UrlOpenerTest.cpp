/*
 * Checks which URLs UrlOpener opens for a given set of allowed kinds, without starting a program.
 * RecordingHandler takes the place of the opening handler for as long as it lives and collects the
 * URLs it receives. Each table row goes through both open and isAllowed, and the two must agree.
 */
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <vector>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using Kind = UrlOpener::Kind;

// Records what would have been opened instead of starting the browser.
class RecordingHandler
{
public:
    // The installed handler captures this, so the object must not be copied or moved while it is
    // installed.
    RecordingHandler()
        : m_previous(UrlOpener::setHandler([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        }))
    {
    }
    ~RecordingHandler() { UrlOpener::setHandler(m_previous); }

    // Must stay declared above m_previous: members are initialised in this order, and the
    // initialiser of m_previous installs the handler that fills this list.
    std::vector<QUrl> opened;

private:
    UrlOpener::Handler m_previous;
};

TEST(UrlOpener, OpensOnlyTheKindsTheCallerAllows)
{
    QTemporaryFile ownFile;
    // The file has to exist while the table runs; a file URL with nothing behind it is refused
    // even where OwnFile is allowed.
    ASSERT_TRUE(ownFile.open());
    const QString ownFileUrl = QUrl::fromLocalFile(ownFile.fileName()).toString();
    struct Case
    {
        QString text;
        UrlOpener::Kinds allowed;
        bool opens;
    };
    const std::vector<Case> cases {
        {u"https://example.com/path?q=1"_s, Kind::Web, true},
        {u"HTTP://example.com"_s, Kind::Web, true},
        {u"http:///no-host"_s, Kind::Web, false},
        {u"https://"_s, Kind::Web, false},
        {u"example.com"_s, Kind::Web, false},
        {u"javascript:alert(1)"_s, Kind::Web | Kind::Mail | Kind::OwnFile, false},
        {u"ftp://example.com/file"_s, Kind::Web, false},
        {u"smb://server/share"_s, Kind::Web, false},
        {u"mailto:ada@example.com"_s, Kind::Web, false},
        {u"mailto:ada@example.com"_s, Kind::Mail, true},
        {u"mailto:"_s, Kind::Mail, false},
        {ownFileUrl, Kind::Web, false},
        {ownFileUrl, Kind::OwnFile, true},
        {u"file:///no/such/file.pdf"_s, Kind::OwnFile, false},
        {u"https://exa mple.com"_s, Kind::Web, false},
        {QString(), Kind::Web, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // One recorder per row, so the count below is for that row alone.
        RecordingHandler handler;
        EXPECT_EQ(UrlOpener::open(c.text, c.allowed), c.opens);
        EXPECT_EQ(handler.opened.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(UrlOpener::isAllowed(QUrl(c.text, QUrl::StrictMode), c.allowed), c.opens);
    }
}

TEST(UrlOpener, TheDefaultKindIsTheWeb)
{
    RecordingHandler handler;
    EXPECT_TRUE(UrlOpener::open(QUrl(u"https://example.com"_s)));
    EXPECT_FALSE(UrlOpener::open(QUrl(u"mailto:ada@example.com"_s)));
    ASSERT_EQ(handler.opened.size(), 1u);
    EXPECT_EQ(handler.opened.front(), QUrl(u"https://example.com"_s));
}

} // namespace
} // namespace wux
