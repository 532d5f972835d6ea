/*
 * Runs a batch of texts through ZXing in one Java process and collects what it made of them. Texts
 * go in as one Base64 line each; each result comes back as lines of name, tab and Base64 value,
 * closed by a line holding a single dot. Failures are reported to the running test without
 * stopping it, so callers must check the size of the list before indexing it.
 */
#include "ZxingReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace wux::test {

namespace {

// Debian's libzxing-core-java.
const QString coreJar = u"/usr/share/java/core.jar"_s;

QList<ZxingParsed> parsedOutput(const QByteArray& output)
{
    QList<ZxingParsed> results;
    ZxingParsed current;
    for (const QByteArray& line : output.split('\n')) {
        if (line == ".") {
            results.append(std::move(current));
            current = {};
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QString name = QString::fromLatin1(line.left(tab));
        // Appending keeps repeated names as a list, in the order they were printed.
        current.fields[name].append(QString::fromUtf8(QByteArray::fromBase64(line.mid(tab + 1))));
    }
    return results;
}

} // namespace

QString javaExecutable()
{
    return QStandardPaths::findExecutable(u"java"_s);
}

QList<ZxingParsed> parsedByZxing(const QStringList& texts)
{
    if (!QFile::exists(coreJar)) {
        ADD_FAILURE() << "ZXing's core.jar is missing: scripts/install-deps installs libzxing-core-java";
        return {};
    }
    QByteArray input;
    for (const QString& text : texts)
        input += text.toUtf8().toBase64() + '\n';

    QProcess java;
    // Java is given the source file itself, so no separate compile step is needed.
    java.start(javaExecutable(), {u"-cp"_s, coreJar, fixturePath(u"readers/ZxingResultParser.java"_s)});
    if (!java.waitForStarted(30000)) {
        ADD_FAILURE() << "java did not start: " << java.errorString().toStdString();
        return {};
    }
    java.write(input);
    // Ends the program's standard input, so that it can tell there are no more texts.
    java.closeWriteChannel();
    if (!java.waitForFinished(240000) || java.exitStatus() != QProcess::NormalExit || java.exitCode() != 0) {
        java.kill();
        ADD_FAILURE() << "the ZXing reader failed: " << java.readAllStandardError().toStdString();
        return {};
    }
    QList<ZxingParsed> results = parsedOutput(java.readAllStandardOutput());
    EXPECT_EQ(results.size(), texts.size());
    return results;
}

} // namespace wux::test
