/*
 * Lists contacts from a folder, narrows them by the search text and emits the card data of the
 * picked one. reload() reads the folder on a pool thread and hands the result back to the
 * application's thread, where setListing() fills the model and emits loaded(). Changes to the list
 * or the filter raise m_updating, so that selection changes they cause are not taken for a user's
 * pick.
 */
#include "PeoplePickerViewController.h"

#include "ContactListModel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

namespace wux {

PeoplePickerViewController::PeoplePickerViewController(QWidget* parent)
    : QWidget(parent)
    , m_searchField(new QLineEdit)
    , m_peoplePickerView(new QListView)
    , m_status(new QLabel)
    , m_people(new ContactListModel(this))
    , m_filter(new ContactFilterModel(m_people, this))
{
    setObjectName(QStringLiteral("PeoplePickerViewController"));
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_peoplePickerView->setObjectName(QStringLiteral("peoplePickerView"));
    m_peoplePickerView->setModel(m_filter);
    m_peoplePickerView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_peoplePickerView->setUniformItemSizes(true);
    m_peoplePickerView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_searchField);
    layout->addWidget(m_peoplePickerView, 1);
    layout->addWidget(m_status);

    connect(m_searchField, &QLineEdit::textChanged, this, &PeoplePickerViewController::search);
    // Must follow setModel(), which gives the view a new selection model; a connection to an
    // earlier one would miss the user's selections.
    connect(m_peoplePickerView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PeoplePickerViewController::peoplePickerNameSelectionDidChange);
    updateStatus();
}

PeoplePickerViewController::~PeoplePickerViewController() = default;

void PeoplePickerViewController::reload()
{
    m_folder = ContactSource::configuredFolder();
    m_loading = true;
    updateStatus();
    // Marks this request: if another reload raises the counter from 4 to 5 before the first ends,
    // the result carrying 4 is dropped.
    const quint64 generation = ++m_generation;
    QPointer<PeoplePickerViewController> guard(this);
    // The worker gets its own copy of the folder and touches no member of the widget.
    QThreadPool::globalInstance()->start([guard, generation, folder = m_folder] {
        ContactSourceListing listing = ContactSource(folder).load();
        // Posted to the application object, which does not depend on the picker's lifetime; the
        // guard is tested only there, and is null if the picker was destroyed meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, generation, listing = std::move(listing)]() mutable {
                // A later reload has the newer folder and files.
                if (guard && generation == guard->m_generation)
                    guard->setListing(std::move(listing));
            },
            Qt::QueuedConnection);
    });
}

void PeoplePickerViewController::setListing(ContactSourceListing listing)
{
    m_loading = false;
    {
        // The inner scope ends before loaded() is emitted, so a selection made by a receiver of
        // that signal counts as a pick again.
        const QScopedValueRollback<bool> updating(m_updating, true);
        m_people->setPeople(std::move(listing.people));
    }
    m_folderReadable = listing.folderReadable;
    m_skippedFiles = listing.skippedFiles;
    updateStatus();
    Q_EMIT loaded();
}

void PeoplePickerViewController::search(const QString& text)
{
    // Filtering can remove selected rows and so change the selection; without the flag, typing
    // could emit picked().
    const QScopedValueRollback<bool> updating(m_updating, true);
    m_filter->setSearchText(text);
    updateStatus();
}

void PeoplePickerViewController::peoplePickerNameSelectionDidChange()
{
    if (m_updating)
        return;
    QModelIndexList selected = m_peoplePickerView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // Several rows can be selected and their order in the list is not sorted by row, so the
    // topmost is searched for: with rows 5 and 2 selected, row 2 is picked.
    const QModelIndex first = *std::min_element(
        selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    Q_EMIT picked(m_filter->person(first).vCardData);
}

QString PeoplePickerViewController::statusText() const
{
    return m_status->text();
}

void PeoplePickerViewController::updateStatus()
{
    QString text;
    // The first matching case wins. An unreadable folder is tested before an empty list, which
    // would otherwise hide the real reason, and skipped files are mentioned only when contacts are
    // showing.
    if (m_loading && m_people->rowCount() == 0)
        text = tr("Loading…");
    else if (!m_folderReadable)
        text = tr("The contacts folder “%1” cannot be read.").arg(m_folder);
    else if (m_people->rowCount() == 0)
        text = tr("There are no contact cards in “%1”.").arg(m_folder);
    else if (m_filter->rowCount() == 0)
        text = tr("No contact matches.");
    else if (m_skippedFiles > 0)
        text = m_skippedFiles == 1 ? tr("1 card file could not be read.")
                                   : tr("%1 card files could not be read.").arg(m_skippedFiles);
    m_status->setText(text);
    // With nothing to report the label is hidden and takes no room in the layout.
    m_status->setVisible(!text.isEmpty());
}

} // namespace wux
