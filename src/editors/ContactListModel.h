#pragma once

#include "platform/ContactSource.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

namespace wux {

// The people of the address book, one row each: the name as display text, the organisation or
// e-mail address as tool tip.
class ContactListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ContactListModel(QObject* parent = nullptr);
    ~ContactListModel() override;

    void setPeople(std::vector<ContactSourcePerson> people);
    const std::vector<ContactSourcePerson>& people() const { return m_people; }
    const ContactSourcePerson& person(int row) const { return m_people[std::size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ContactSourcePerson> m_people;
};

// The rows of a ContactListModel whose person holds every word of the search text.
class ContactFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // Filters `people`, which must outlive it.
    explicit ContactFilterModel(ContactListModel* people, QObject* parent = nullptr);
    ~ContactFilterModel() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

    // The person of a row of this model.
    const ContactSourcePerson& person(const QModelIndex& index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ContactListModel* m_people;
    QString m_searchText;
    QStringList m_words;
};

} // namespace wux
