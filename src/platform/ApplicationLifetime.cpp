/*
 * Keeps guarded pointers in one list and deletes those still alive, last registered first, from a
 * single application post routine.
 */
#include "ApplicationLifetime.h"

#include <QCoreApplication>
#include <QPointer>

#include <vector>

namespace wux {

namespace {

std::vector<QPointer<QObject>>& objects()
{
    static std::vector<QPointer<QObject>> all;
    return all;
}

void deleteObjects()
{
    // Taken out first: an object registered by a destructor then finds an empty list and adds the
    // routine again.
    std::vector<QPointer<QObject>> all = std::move(objects());
    objects().clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        delete it->data();
}

} // namespace

void deleteWithApplication(QObject* object)
{
    if (objects().empty())
        qAddPostRoutine(deleteObjects);
    objects().emplace_back(object);
}

} // namespace wux
