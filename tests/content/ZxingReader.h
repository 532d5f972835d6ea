#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// ZXing's result parser, what the common Android scanner app runs on a scanned text, fed through
// the Java program tests/fixtures/readers/ZxingResultParser.java.
namespace wux::test {

// What the parser made of one text: its result type ("WIFI", "EMAIL_ADDRESS", "URI", ...) and
// fields, each a list of values in the parser's order.
struct ZxingParsed
{
    QHash<QString, QStringList> fields;

    QString type() const { return value(QStringLiteral("type")); }
    QString value(const QString& name) const { return fields.value(name).value(0); }
    QStringList values(const QString& name) const { return fields.value(name); }
};

// The Java launcher on the path; empty when Java is not installed.
QString javaExecutable();

// Each text through the parser, in order. Fails the running test, and gives fewer results, when
// the reader cannot run.
QList<ZxingParsed> parsedByZxing(const QStringList& texts);

} // namespace wux::test
