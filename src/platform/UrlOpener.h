#pragma once

#include <QFlags>
#include <QUrl>

#include <functional>

namespace wux {

// Opens links in the user's browser or the scheme's application, but only links of the kinds the
// caller allows, so a text from a field, a history entry or a service never starts anything else.
class UrlOpener
{
public:
    enum class Kind {
        // http or https with a host.
        Web = 0x1,
        // mailto with an address.
        Mail = 0x2,
        // A local file the application made or ships itself, as the caller vouches.
        OwnFile = 0x4,
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    // Opens an allowed link; true when the desktop took it.
    using Handler = std::function<bool(const QUrl& url)>;

    // Whether the link is of one of the kinds allowed.
    static bool isAllowed(const QUrl& url, Kinds allowed);
    // Opens the link when it is allowed; false for a link that is not, or that the desktop could
    // not open.
    static bool open(const QUrl& url, Kinds allowed = Kind::Web);
    // The text as a link, opened the same way; a text that is no link opens nothing.
    static bool open(const QString& text, Kinds allowed = Kind::Web);

    // Replaces how allowed links are opened (tests record them); an empty handler restores the
    // desktop's. Returns the previous handler.
    static Handler setHandler(Handler handler);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UrlOpener::Kinds)

} // namespace wux
