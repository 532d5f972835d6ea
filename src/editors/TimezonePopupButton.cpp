/*
 * Offers the system's time zones in a combo box and maps the selected index to a QTimeZone and
 * back. Titles are added in the order of the zone list, so an item's index is also its zone's
 * position there; sorting or filtering one without the other would return wrong zones.
 */
#include "TimezonePopupButton.h"

#include "platform/Clock.h"

namespace wux {

TimezonePopupButton::TimezonePopupButton(QWidget* parent)
    : AquaPopUpButton(parent)
    , m_timeZones(knownTimeZones())
{
    bindTimeZones();
    // Connected after the list is filled, so the initial selection does not emit
    // timeZoneChanged().
    connect(this, &QComboBox::currentIndexChanged, this, &TimezonePopupButton::timeZoneChanged);
}

TimezonePopupButton::~TimezonePopupButton() = default;

QList<QTimeZone> TimezonePopupButton::knownTimeZones()
{
    QList<QTimeZone> zones;
    for (const QByteArray& identifier : QTimeZone::availableTimeZoneIds()) {
        QTimeZone zone(identifier);
        if (zone.isValid())
            zones.append(std::move(zone));
    }
    return zones;
}

void TimezonePopupButton::bindTimeZones()
{
    QStringList titles;
    titles.reserve(m_timeZones.size());
    for (const QTimeZone& zone : m_timeZones)
        titles.append(QString::fromUtf8(zone.id()));
    addItems(titles);
    setTimeZone(Clock::standard().timeZone());
}

QTimeZone TimezonePopupButton::timeZone() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_timeZones.size() ? m_timeZones.at(index) : QTimeZone();
}

void TimezonePopupButton::setTimeZone(const QTimeZone& zone)
{
    // findText() gives -1 for an identifier not listed, which clears the selection.
    setCurrentIndex(zone.isValid() ? findText(QString::fromUtf8(zone.id()), Qt::MatchExactly | Qt::MatchCaseSensitive)
                                   : -1);
}

} // namespace wux
