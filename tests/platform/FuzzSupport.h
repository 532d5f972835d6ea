#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <random>

namespace wux::test {

// Every fixture in a folder under tests/fixtures whose name matches one of the patterns, in name order.
QList<QByteArray> readFixtures(const QString& folder, const QStringList& patterns);

// Random edits of archive bytes; every call draws from the generator, so a seed gives the same edits.
class ByteMutator
{
public:
    explicit ByteMutator(std::mt19937& random);

    // A whole number from first to last, both included.
    int pick(int first, int last);
    // A position in bytes of this size; 0 when there are none.
    qsizetype position(qsizetype size);
    char anyByte();

    // Overwrites one to four bytes with random values.
    void flipBytes(QByteArray& data);
    // Inserts a run of one to eight copies of a random byte.
    void insertRun(QByteArray& data);
    // Removes up to eight bytes.
    void removeRun(QByteArray& data);
    // Cuts the bytes at a random position.
    void truncate(QByteArray& data);
    // Writes the value at a random position; data must not be empty.
    void setByte(QByteArray& data, char value);

private:
    std::mt19937& m_random;
};

} // namespace wux::test
