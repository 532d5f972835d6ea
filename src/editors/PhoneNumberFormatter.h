#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

namespace wux {

// Follows which country a phone number being typed belongs to, through libphonenumber. Its default
// region reads national numbers; recognizing a number (a partial one too) sets the current region
// to the region the number belongs to, or, for a number the library cannot read yet, leaves it.
class PhoneNumberFormatter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString defaultRegion READ defaultRegion WRITE setDefaultRegion NOTIFY defaultRegionChanged)

public:
    // The locale's region as default and current region.
    explicit PhoneNumberFormatter(const QLocale& locale = QLocale(), QObject* parent = nullptr);
    ~PhoneNumberFormatter() override;

    // The two-letter upper-case region of the locale; "US" for a locale without one.
    static QString defaultRegionForLocale(const QLocale& locale);

    QString defaultRegion() const { return m_defaultRegion; }
    void setDefaultRegion(const QString& region);

    QString currentRegion() const { return m_currentRegion; }
    // Reads the number with the default region and makes the region it belongs to the current
    // one: the region of a complete number, else the default region when the number has its
    // calling code, else the main region of the number's calling code. Returns the current region.
    QString recognizeRegion(const QString& number);

Q_SIGNALS:
    void defaultRegionChanged();

private:
    QString m_defaultRegion;
    QString m_currentRegion;
};

} // namespace wux
