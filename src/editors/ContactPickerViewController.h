#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QStackedWidget;

namespace wux {

class PeoplePickerViewController;

// The pages of the contact picker, one shown at a time by the reading consent: the request page
// while it is not given, the refusal page once refused, the people page once allowed (added the
// first time it is needed). The page is chosen by updateSelectedTab(), when the window shows and
// after each answer. Picks of the people page come out of picked().
class ContactPickerViewController : public QWidget
{
    Q_OBJECT

public:
    static const QString requestAccessItem; // "PickerRequestAccessItem"
    static const QString noAccessItem;      // "PickerNoAccessItem"
    static const QString peoplePickerItem;  // "PickerPeoplePickerItem"

    explicit ContactPickerViewController(QWidget* parent = nullptr);
    ~ContactPickerViewController() override;

    // The index of the first page with the identifier.
    std::optional<int> indexOfTabViewItem(const QString& identifier) const;
    int tabCount() const { return int(m_identifiers.size()); }
    QString selectedIdentifier() const;
    // The people page; null until access was first found allowed.
    PeoplePickerViewController* peoplePicker() const { return m_peoplePicker; }

    // Shows the page of the consent kept now; the people page reads the address book again.
    void updateSelectedTab();

Q_SIGNALS:
    void picked(const QByteArray& vCardData);

private:
    void addTab(const QString& identifier, QWidget* page);
    void addPeoplePickerTabIfNeeded();

    QStackedWidget* m_tabs;
    std::vector<QString> m_identifiers;
    PeoplePickerViewController* m_peoplePicker = nullptr;
};

} // namespace wux
