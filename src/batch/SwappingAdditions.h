#pragma once

#include <QList>

#include <algorithm>
#include <vector>

namespace wux {

// A set of list positions, ascending and without repeats.
using IndexSet = std::vector<int>;

// The indexes sorted, without repeats and without those outside 0 ..< count.
inline IndexSet normalizedIndexes(IndexSet indexes, qsizetype count)
{
    std::erase_if(indexes, [count](int index) { return index < 0 || index >= count; });
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// Moves the objects at the indexes, in index order, to one run that starts where toIndex stood
// before the move (toIndex counts positions of the list before the move): moving {2, 3} of five
// objects to 0 gives 2, 3, 0, 1, 4; moving {0} to 3 gives 1, 2, 0, 3, 4. The target moves down by
// the moved objects that stood before it, so a run dropped onto itself stays where it is. Indexes
// outside the list are ignored and the target is kept inside it.
template <typename T> void moveObjectsAtIndexes(QList<T>& list, const IndexSet& indexSet, int toIndex)
{
    const IndexSet indexes = normalizedIndexes(indexSet, list.size());
    if (indexes.empty())
        return;
    QList<T> moved;
    moved.reserve(qsizetype(indexes.size()));
    for (const int index : indexes)
        moved.append(list.at(index));
    toIndex -= int(std::count_if(indexes.begin(), indexes.end(), [toIndex](int index) { return index < toIndex; }));
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index)
        list.removeAt(*index);
    toIndex = std::clamp(toIndex, 0, int(list.size()));
    for (qsizetype i = 0; i < moved.size(); ++i)
        list.insert(toIndex + i, moved.at(i));
}

} // namespace wux
