/*
 * Checks a link's scheme and content against the kinds the caller allows, then passes it to the
 * replacement handler if one is set, or else to the desktop.
 */
#include "UrlOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// A local static is created on first use, so a handler can be set at any point of start-up.
UrlOpener::Handler& handler()
{
    static UrlOpener::Handler current;
    return current;
}

} // namespace

bool UrlOpener::isAllowed(const QUrl& url, Kinds allowed)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        return allowed.testFlag(Kind::Web) && !url.host().isEmpty();
    if (scheme == u"mailto"_s)
        return allowed.testFlag(Kind::Mail) && url.path().contains(u'@');
    // A folder or a missing file is refused, because isFile() is false for both.
    if (scheme == u"file"_s)
        return allowed.testFlag(Kind::OwnFile) && url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
    return false;
}

bool UrlOpener::open(const QUrl& url, Kinds allowed)
{
    if (!isAllowed(url, allowed))
        return false;
    // An empty std::function tests as false.
    if (const Handler& current = handler())
        return current(url);
    return QDesktopServices::openUrl(url);
}

bool UrlOpener::open(const QString& text, Kinds allowed)
{
    return open(QUrl(text, QUrl::StrictMode), allowed);
}

UrlOpener::Handler UrlOpener::setHandler(Handler replacement)
{
    return std::exchange(handler(), std::move(replacement));
}

} // namespace wux
