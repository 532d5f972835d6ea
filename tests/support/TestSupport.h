#pragma once

#include <QByteArray>
#include <QString>

namespace wux::test {

// Path of a file under tests/fixtures.
QString fixturePath(const QString& name);

// Bytes of a file under tests/fixtures; fails the running test when it cannot be read.
QByteArray readFixture(const QString& name);

// Bytes of any file; empty when it is missing or cannot be read.
QByteArray fileBytes(const QString& path);

// Writes the bytes to the file at path, failing the running test when it cannot; returns the path.
QString writeFileBytes(const QString& path, const QByteArray& bytes);

// Ends the current event-loop turn: runs posted events and queued calls once.
void endEventLoopTurn();

} // namespace wux::test
