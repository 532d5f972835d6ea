/*
 * Supplies fuzz tests with starting data from the fixture folders and with random edits to apply
 * to it. The edits are built from pick() and position(), which draw from the caller's generator;
 * it is held by reference and must outlive the mutator.
 */
#include "FuzzSupport.h"

#include "support/TestSupport.h"

#include <QDir>

#include <algorithm>

namespace wux::test {

QList<QByteArray> readFixtures(const QString& folder, const QStringList& patterns)
{
    const QDir directory(fixturePath(folder));
    QList<QByteArray> fixtures;
    for (const QString& name : directory.entryList(patterns, QDir::Files))
        fixtures.append(readFixture(folder + QLatin1Char('/') + name));
    return fixtures;
}

ByteMutator::ByteMutator(std::mt19937& random)
    : m_random(random)
{
}

int ByteMutator::pick(int first, int last)
{
    return std::uniform_int_distribution<int>(first, last)(m_random);
}

qsizetype ByteMutator::position(qsizetype size)
{
    // The upper bound is held at 0 because a distribution from 0 to -1 is not allowed. The size
    // itself is never returned, so truncate() always shortens data that is not empty.
    return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(size - 1, 0))(m_random);
}

char ByteMutator::anyByte()
{
    return static_cast<char>(pick(0, 255));
}

void ByteMutator::flipBytes(QByteArray& data)
{
    for (int i = pick(1, 4); i > 0 && !data.isEmpty(); --i)
        data[position(data.size())] = anyByte();
}

void ByteMutator::insertRun(QByteArray& data)
{
    data.insert(position(data.size()), QByteArray(pick(1, 8), anyByte()));
}

void ByteMutator::removeRun(QByteArray& data)
{
    // A run that reaches past the end is cut off there by QByteArray.
    data.remove(position(data.size()), pick(1, 8));
}

void ByteMutator::truncate(QByteArray& data)
{
    data.truncate(position(data.size()));
}

void ByteMutator::setByte(QByteArray& data, char value)
{
    Q_ASSERT(!data.isEmpty());
    data[position(data.size())] = value;
}

} // namespace wux::test
