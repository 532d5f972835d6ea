/*
 * Two models work in series: the first holds the people as rows, the second passes on those that
 * match the search words. A new search text is split into words once, and the rows are then tested
 * against that list. Row numbers differ between the two models, so a filtered row is mapped back
 * before its person is read.
 */
#include "ContactListModel.h"

namespace wux {

ContactListModel::ContactListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

ContactListModel::~ContactListModel() = default;

void ContactListModel::setPeople(std::vector<ContactSourcePerson> people)
{
    // The reset encloses the exchange, so attached views and the filter drop indexes into the old
    // list.
    beginResetModel();
    m_people = std::move(people);
    endResetModel();
}

int ContactListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_people.size());
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ContactSourcePerson& person = m_people[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return person.displayName;
    case Qt::ToolTipRole:
        return person.detail.isEmpty() ? QVariant() : QVariant(person.detail);
    default:
        return {};
    }
}

ContactFilterModel::ContactFilterModel(ContactListModel* people, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_people(people)
{
    setSourceModel(people);
}

ContactFilterModel::~ContactFilterModel() = default;

void ContactFilterModel::setSearchText(const QString& text)
{
    m_searchText = text;
    m_words = ContactSource::searchWords(text);
    // Comes last, because the filtering reads m_words.
    invalidateRowsFilter();
}

const ContactSourcePerson& ContactFilterModel::person(const QModelIndex& index) const
{
    // Needs a valid index of this model, as the mapped row goes into the vector without a range
    // check.
    return m_people->person(mapToSource(index).row());
}

bool ContactFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (m_words.isEmpty())
        return true;
    return ContactSource::matches(m_people->person(sourceRow).searchText, m_words);
}

} // namespace wux
