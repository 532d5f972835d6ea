#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <bitset>

namespace wux {

// A set of ASCII characters that percent-encoding leaves as they are. Every other character, and
// every character outside ASCII, is written as the escapes of its UTF-8 bytes.
class AllowedCharacters
{
public:
    AllowedCharacters() = default;
    explicit AllowedCharacters(QStringView characters);

    // The platform's URL component sets: letters, digits, "-._~" and
    //   fragment, query:  !$&'()*+,;=:@/?
    //   host:             !$&'()*+,;=:[]
    //   password, user:   !$&'()*+,;=
    //   path:             !$&'()*+,=:@/
    static AllowedCharacters urlFragment();
    static AllowedCharacters urlHost();
    static AllowedCharacters urlPassword();
    static AllowedCharacters urlPath();
    static AllowedCharacters urlQuery();
    static AllowedCharacters urlUser();
    // Letters, digits and "-._~" alone: what no reader decodes differently.
    static AllowedCharacters unreserved();

    bool contains(char16_t c) const { return c < 128 && m_ascii.test(c); }

    AllowedCharacters with(QStringView characters) const;
    AllowedCharacters without(QStringView characters) const;

private:
    std::bitset<128> m_ascii;
};

// `text` with every character outside `allowed` written as %XX escapes of its UTF-8 bytes
// (upper-case hexadecimal digits). A lone surrogate is written as the escapes of U+FFFD.
QString percentEncoded(const QString& text, const AllowedCharacters& allowed);

// Like percentEncoded, but a "%" that begins a valid escape (two hexadecimal digits) is kept with
// its digits, so text that is already encoded is not encoded twice. A lone "%" becomes "%25".
QString percentEncodedKeepingEscapes(const QString& text, const AllowedCharacters& allowed);

// One item of a query: a name, and a value as typed.
struct QueryItem
{
    QString name;
    QString value;
};

// The items as "name=value" joined by "&". Each value is percent-encoded down to the unreserved
// characters, so that "&", "=", "+", "%" and "#" in it reach a reader as typed.
QString encodedQuery(const QList<QueryItem>& items);

} // namespace wux
