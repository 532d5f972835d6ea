#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wux {

class KeyedUnarchiver;

// Base of the importers of the older project format: each reads the keys of one editor of that
// format from the shared unarchiver. Every read is lenient: a missing key, nil, a value of another
// kind or damage below the key gives the empty value.
class Importer
{
public:
    explicit Importer(const KeyedUnarchiver& unarchiver);
    virtual ~Importer();
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    const KeyedUnarchiver& unarchiver() const { return m_unarchiver; }

    virtual void readValues() = 0;

protected:
    // The archived text of the key; empty otherwise.
    QString textValue(const QString& key) const;
    // The archived text of the key; none when the key holds no text.
    std::optional<QString> optionalText(const QString& key) const;
    // The archived bytes of the key; none when the key holds no data.
    std::optional<QByteArray> dataValue(const QString& key) const;
    // The integer of the key; 0 when it is missing or no number.
    qint64 integerValue(const QString& key) const;
    // The 32-bit number of the key; 0 when it is missing or no number.
    float floatValue(const QString& key) const;

private:
    const KeyedUnarchiver& m_unarchiver;
};

} // namespace wux
