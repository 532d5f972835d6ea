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

void endEventLoopTurn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace wux::test
