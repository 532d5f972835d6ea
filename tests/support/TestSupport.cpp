/*
 * Helpers for reading fixtures, reading and writing files and turning the event loop; a failed
 * fixture read or write is reported to GoogleTest without ending the test, so the caller carries
 * on.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

namespace wux::test {

QString fixturePath(const QString& name)
{
    return QStringLiteral(WUX_FIXTURES_DIR "/") + name;
}

QByteArray readFixture(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read fixture " << name.toStdString();
        return {};
    }
    return file.readAll();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, and the path is still returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

void endEventLoopTurn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace wux::test
