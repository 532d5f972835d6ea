/*
 * Switches a stack of pages by the contacts authorization read at that moment. The constructor
 * adds the request and refusal pages and connects their accessDidChange to updateSelectedTab(),
 * which chooses an identifier, finds its index and shows that page. Pages and identifiers are two
 * parallel lists that addTab() extends together, so a position in one is valid in the other.
 */
#include "ContactPickerViewController.h"

#include "ContactAccessDeniedViewController.h"
#include "PeoplePickerViewController.h"
#include "PickerRequestAccess.h"
#include "platform/ContactSource.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace wux {

const QString ContactPickerViewController::requestAccessItem = QStringLiteral("PickerRequestAccessItem");
const QString ContactPickerViewController::noAccessItem = QStringLiteral("PickerNoAccessItem");
const QString ContactPickerViewController::peoplePickerItem = QStringLiteral("PickerPeoplePickerItem");

ContactPickerViewController::ContactPickerViewController(QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QStackedWidget)
{
    setObjectName(QStringLiteral("ContactPickerViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    auto* request = new PickerRequestAccess;
    auto* denied = new ContactAccessDeniedViewController;
    addTab(requestAccessItem, request);
    addTab(noAccessItem, denied);
    connect(request, &PickerRequestAccess::accessDidChange, this, &ContactPickerViewController::updateSelectedTab);
    connect(denied, &ContactAccessDeniedViewController::accessDidChange, this,
            &ContactPickerViewController::updateSelectedTab);
}

ContactPickerViewController::~ContactPickerViewController() = default;

void ContactPickerViewController::addTab(const QString& identifier, QWidget* page)
{
    m_tabs->addWidget(page);
    m_identifiers.push_back(identifier);
}

std::optional<int> ContactPickerViewController::indexOfTabViewItem(const QString& identifier) const
{
    for (std::size_t i = 0; i < m_identifiers.size(); ++i) {
        if (m_identifiers[i] == identifier)
            return int(i);
    }
    return std::nullopt;
}

QString ContactPickerViewController::selectedIdentifier() const
{
    // currentIndex() is -1 for an empty stack; the range test turns that into an empty string.
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < tabCount() ? m_identifiers[std::size_t(index)] : QString();
}

void ContactPickerViewController::addPeoplePickerTabIfNeeded()
{
    // Makes the people page and its connection once, however often updateSelectedTab() runs.
    if (indexOfTabViewItem(peoplePickerItem))
        return;
    m_peoplePicker = new PeoplePickerViewController;
    connect(m_peoplePicker, &PeoplePickerViewController::picked, this, &ContactPickerViewController::picked);
    addTab(peoplePickerItem, m_peoplePicker);
}

void ContactPickerViewController::updateSelectedTab()
{
    QString wanted;
    switch (ContactSource::authorizationStatus()) {
    case ContactsAuthorizationStatus::Authorized:
        // Must come before the lookup below: on the first authorized run the stack has no people
        // page yet, so the lookup would find nothing and m_peoplePicker would still be null at
        // reload().
        addPeoplePickerTabIfNeeded();
        wanted = peoplePickerItem;
        break;
    case ContactsAuthorizationStatus::Denied:
        wanted = noAccessItem;
        break;
    case ContactsAuthorizationStatus::NotDetermined:
    case ContactsAuthorizationStatus::Restricted:
        // Restricted shares the request page with NotDetermined; only Denied leads to the refusal
        // page.
        wanted = requestAccessItem;
        break;
    }
    if (const std::optional<int> index = indexOfTabViewItem(wanted))
        m_tabs->setCurrentIndex(*index);
    if (wanted == peoplePickerItem)
        m_peoplePicker->reload();
}

} // namespace wux
