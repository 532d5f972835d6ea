#pragma once

#include "platform/ContactSource.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;

namespace wux {

class ContactFilterModel;
class ContactListModel;

// The people page of the contact picker: a search field over the list of the address book's
// people. Loading runs in the background and selects nobody; each selection the user makes
// hands on the bytes of the first person selected.
class PeoplePickerViewController : public QWidget
{
    Q_OBJECT

public:
    explicit PeoplePickerViewController(QWidget* parent = nullptr);
    ~PeoplePickerViewController() override;

    // Reads the configured folder again in the background; an earlier read still running is
    // dropped when it ends.
    void reload();
    bool isLoading() const { return m_loading; }
    // Shows the people read; the search stays as typed.
    void setListing(ContactSourceListing listing);

    QLineEdit* searchField() const { return m_searchField; }
    QListView* peoplePickerView() const { return m_peoplePickerView; }
    ContactListModel* people() const { return m_people; }
    ContactFilterModel* filter() const { return m_filter; }
    QString statusText() const;

Q_SIGNALS:
    void picked(const QByteArray& vCardData);
    // A reload ended and its people are shown.
    void loaded();

private:
    void peoplePickerNameSelectionDidChange();
    void search(const QString& text);
    void updateStatus();

    QLineEdit* m_searchField;
    QListView* m_peoplePickerView;
    QLabel* m_status;
    ContactListModel* m_people;
    ContactFilterModel* m_filter;
    QString m_folder;
    bool m_folderReadable = true;
    int m_skippedFiles = 0;
    quint64 m_generation = 0;
    bool m_loading = false;
    // Set while the list changes by itself (loading, searching), so no pick is made.
    bool m_updating = false;
};

} // namespace wux
