#include "FuzzEntryPoints.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <utility>
#include <vector>

using wux::fuzz::EntryPoint;
using wux::fuzz::Outcome;

namespace {

QDir fuzzFolder(const char* kind)
{
    return QDir(QStringLiteral(WUX_FUZZ_DIR "/") + QLatin1String(kind));
}

// The files of fuzz/<kind>/<entry>, in name order.
QStringList inputsOf(const char* kind, const EntryPoint& entry)
{
    QDir folder = fuzzFolder(kind);
    if (!folder.cd(QLatin1String(entry.name)))
        return {};
    QStringList paths;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

TEST(FuzzCorpus, EverySeedAndPastCrashReadsWithoutABrokenPromise)
{
    for (const EntryPoint& entry : wux::fuzz::entryPoints()) {
        SCOPED_TRACE(entry.name);
        const QStringList seeds = inputsOf("corpus", entry);
        ASSERT_FALSE(seeds.isEmpty());
        int accepted = 0;
        std::vector<std::pair<QString, QString>> failures;
        // The readers' diagnostic lines are kept out of the test output.
        testing::internal::CaptureStdout();
        for (const QString& path : seeds + inputsOf("crashes", entry)) {
            const Outcome outcome = wux::fuzz::runInput(entry, bytesOf(path));
            if (!outcome.failure.isEmpty())
                failures.emplace_back(path, outcome.failure);
            accepted += outcome.accepted && seeds.contains(path) ? 1 : 0;
        }
        testing::internal::GetCapturedStdout();
        for (const auto& [path, failure] : failures)
            ADD_FAILURE() << path.toStdString() << ": " << failure.toStdString();
        // Some seeds must reach the checks after reading, or the target only ever sees refusals.
        EXPECT_GT(accepted, 0);
    }
}

TEST(FuzzCorpus, EveryFolderBelongsToAnEntryPoint)
{
    QSet<QString> names;
    for (const EntryPoint& entry : wux::fuzz::entryPoints()) {
        names.insert(QLatin1String(entry.name));
        EXPECT_EQ(wux::fuzz::findEntryPoint(QLatin1String(entry.name)), &entry);
    }
    // The fuzz targets are made from the corpus folders, so each needs an entry point.
    for (const char* kind : {"corpus", "crashes"}) {
        for (const QString& folder : fuzzFolder(kind).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_TRUE(names.contains(folder)) << kind << "/" << folder.toStdString();
    }
    EXPECT_EQ(wux::fuzz::findEntryPoint(u"no such reader"), nullptr);
}

TEST(FuzzCorpus, EntryPointsTellWhetherTheReaderTookTheInput)
{
    // The document entry point writes what it read, so a document that reads must be one it
    // can open again; nothing in a good file is reported.
    const EntryPoint* document = wux::fuzz::findEntryPoint(u"document");
    ASSERT_NE(document, nullptr);
    testing::internal::CaptureStdout();
    const Outcome good = wux::fuzz::runInput(*document, QByteArray("{}"));
    const Outcome bad = wux::fuzz::runInput(*document, QByteArray("{"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(good.accepted);
    EXPECT_EQ(good.failure, QString());
    EXPECT_FALSE(bad.accepted);
    EXPECT_EQ(bad.failure, QString());
}
