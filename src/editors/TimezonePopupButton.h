#pragma once

#include "AquaPopUpButton.h"

#include <QList>
#include <QTimeZone>

namespace wux {

// The time-zone pop-up of the date-interval picker: one item per time zone the system knows, in the
// order the system lists them, each titled with the zone's identifier ("Europe/Berlin"). The list
// is read once, when the button is made, and the computer's zone is selected.
class TimezonePopupButton : public AquaPopUpButton
{
    Q_OBJECT
    Q_PROPERTY(QTimeZone timeZone READ timeZone WRITE setTimeZone NOTIFY timeZoneChanged)

public:
    explicit TimezonePopupButton(QWidget* parent = nullptr);
    ~TimezonePopupButton() override;

    // The zone of every item, in item order.
    const QList<QTimeZone>& timeZones() const { return m_timeZones; }

    // The selected item's zone; an invalid zone while none is selected.
    QTimeZone timeZone() const;
    // Selects the item with the zone's identifier; none when no item has it.
    void setTimeZone(const QTimeZone& zone);

Q_SIGNALS:
    void timeZoneChanged();

private:
    // One zone per identifier the system knows; an identifier that gives no zone is skipped.
    static QList<QTimeZone> knownTimeZones();
    void bindTimeZones();

    QList<QTimeZone> m_timeZones;
};

} // namespace wux
