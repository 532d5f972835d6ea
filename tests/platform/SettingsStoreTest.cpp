/*
 * Runs a SettingsStore against real files in a temporary folder that each test gets for itself.
 * The tests set or remove values, call sync() to bring the file up to date, and then compare its
 * exact bytes, its permissions or what a newly opened store reads from it. Signal spies are
 * attached after the setup writes, so they count only the changes under test. The rest covers
 * damaged and unwritable files, reading from another thread and replacing the shared store.
 */
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>
#include <thread>

using wux::SettingsStore;

namespace {

// Mode 0600. Tests compare for equality, so any extra bit, even for execution by the owner, fails
// them.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An unreadable file is recorded as a failure and read as empty. The function returns a value and
// so can't use ASSERT.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

// Truncating matters when the new content is shorter than the old, as leftover bytes would
// otherwise stay at the end. A failed ASSERT leaves only this helper, and the calling test goes
// on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Permission bits as the file system reports them, owner, group and others.
QFileDevice::Permissions modeOf(const QString& path)
{
    // Qt can also report separate flags for the current user, such as ReadUser. The mask drops
    // them, so the result can be compared with ownerOnly directly.
    return QFileInfo(path).permissions() &
        (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
         QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
         QFileDevice::ExeOther);
}

// Gives each test its own folder and a known umask. The umask belongs to the whole process, so the
// previous one is put back afterwards for the tests that follow.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // With 022 a file created the ordinary way gets 0666 less 022, that is 0644. An owner-only
        // file is then the work of the store and not of a strict umask in the environment.
        m_previousUmask = ::umask(022);
    }
    void TearDown() override { ::umask(m_previousUmask); }

    // Only joins the names. Folders within the name, as in "a/b/settings.json", are not created.
    QString path(const QString& name = QStringLiteral("settings.json")) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    mode_t m_previousUmask = 0;
};

} // namespace

TEST_F(SettingsStoreTest, MissingKeyIsInvalid)
{
    SettingsStore store(path());
    EXPECT_FALSE(store.value(QStringLiteral("ShowDebugMenu")).isValid());
    EXPECT_FALSE(store.contains(QStringLiteral("ShowDebugMenu")));
    // An empty key is treated like a missing one when reading.
    EXPECT_FALSE(store.value(QString()).isValid());
    EXPECT_EQ(store.filePath(), path());
}

TEST_F(SettingsStoreTest, TypesSurviveARestart)
{
    const QVariantMap archive {{QStringLiteral("Home"), QStringLiteral("p\"w")},
                               {QStringLiteral("Office"), QStringLiteral("x")}};
    // The key joins a fixed prefix and the grid name with a space, giving "BatchGridColumns
    // BatchGrid" in the expected text below.
    const QString widthsKey = wux::defaults::batchGridColumnWidthsKey(QStringLiteral("BatchGrid"));
    {
        // The inner scope destroys this store before the file is checked and opened again, which
        // stands for the end of the program.
        SettingsStore store(path());
        store.setValue(QStringLiteral("ShowDebugMenu"), true);
        store.setValue(QStringLiteral("FeedbackRequestCounter"), QStringLiteral("YES"));
        store.setValue(QStringLiteral("contactPreferredFormat"), 1);
        store.setValue(QStringLiteral("ratio"), 1.5);
        store.setValue(QStringLiteral("whole"), 3.0);
        store.setValue(wux::defaults::wifiPasswordArchiveKey, archive);
        store.setValue(widthsKey, QVariantList {120.0, 240.0});
        store.sync();
    }
    // Keys sort by character code, so "WifiPasswordArchive" comes before "contactPreferredFormat".
    // The int 1 is written without a fraction while the double 3.0 keeps one, and that is all that
    // tells their types apart on the next start.
    EXPECT_EQ(fileBytes(path()),
              QByteArray("{\n"
                         "    \"BatchGridColumns BatchGrid\": [\n"
                         "        120.0,\n"
                         "        240.0\n"
                         "    ],\n"
                         "    \"FeedbackRequestCounter\": \"YES\",\n"
                         "    \"ShowDebugMenu\": true,\n"
                         "    \"WifiPasswordArchive\": {\n"
                         "        \"Home\": \"p\\\"w\",\n"
                         "        \"Office\": \"x\"\n"
                         "    },\n"
                         "    \"contactPreferredFormat\": 1,\n"
                         "    \"ratio\": 1.5,\n"
                         "    \"whole\": 3.0\n"
                         "}\n"));

    // A copy on another path has no state in this process: everything comes from the text.
    ASSERT_TRUE(QFile::copy(path(), path(QStringLiteral("copy.json"))));
    for (const QString& file : {path(), path(QStringLiteral("copy.json"))}) {
        SettingsStore store(file);
        const QVariant flag = store.value(QStringLiteral("ShowDebugMenu"));
        EXPECT_EQ(flag.typeId(), QMetaType::Bool);
        EXPECT_TRUE(flag.toBool());
        EXPECT_EQ(store.value(QStringLiteral("FeedbackRequestCounter")), QVariant(QStringLiteral("YES")));
        EXPECT_EQ(store.value(QStringLiteral("contactPreferredFormat")).typeId(), QMetaType::LongLong);
        EXPECT_EQ(store.value(QStringLiteral("ratio")).typeId(), QMetaType::Double);
        EXPECT_EQ(store.value(QStringLiteral("whole")).typeId(), QMetaType::Double);
        EXPECT_EQ(store.value(wux::defaults::wifiPasswordArchiveKey), QVariant(archive));
        EXPECT_EQ(store.value(widthsKey).toList().at(1).typeId(), QMetaType::Double);
    }
}

TEST_F(SettingsStoreTest, ReadsAFileWrittenElsewhere)
{
    // The text is on one line and in no sorted order, so reading can't depend on the layout the
    // store writes. The three spellings of two must give an integer, a double and a string.
    writeBytes(path(), R"({"b": false, "i": 2, "d": 2.0, "t": "2", "m": {"n": [true]}})");
    SettingsStore store(path());
    EXPECT_EQ(store.value(QStringLiteral("b")).typeId(), QMetaType::Bool);
    EXPECT_EQ(store.value(QStringLiteral("i")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(store.value(QStringLiteral("d")).typeId(), QMetaType::Double);
    EXPECT_EQ(store.value(QStringLiteral("t")).typeId(), QMetaType::QString);
    EXPECT_EQ(store.value(QStringLiteral("m")), QVariant(QVariantMap {{QStringLiteral("n"), QVariantList {true}}}));
}

// There is no sync() or reopening here: the conversion happens in setValue(), so a caller sees the
// same type before and after a restart.
TEST_F(SettingsStoreTest, StoresTheCanonicalFormAtOnce)
{
    SettingsStore store(path());
    store.setValue(QStringLiteral("i"), 5u);
    store.setValue(QStringLiteral("l"), QStringList {QStringLiteral("a")});
    EXPECT_EQ(store.value(QStringLiteral("i")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(store.value(QStringLiteral("l")).typeId(), QMetaType::QVariantList);
}

TEST_F(SettingsStoreTest, RefusesValuesTheFileCannotHold)
{
    SettingsStore store(path());
    store.setValue(QStringLiteral("k"), 1);
    // Attached after the first write, so any signal counted comes from one of the three refused
    // calls.
    QSignalSpy changed(&store, &SettingsStore::valueChanged);
    store.setValue(QStringLiteral("k"), QByteArray("bytes"));
    store.setValue(QStringLiteral("k"), std::numeric_limits<double>::infinity());
    // The store refuses an empty key, although the JSON format itself can hold one.
    store.setValue(QString(), 1);
    EXPECT_EQ(changed.count(), 0);
    // A refused value leaves the earlier one in place, in memory and in the file.
    EXPECT_EQ(store.value(QStringLiteral("k")), QVariant(qint64(1)));
    store.sync();
    EXPECT_EQ(fileBytes(path()), QByteArray("{\n    \"k\": 1\n}\n"));
}

// An invalid variant counts as a request to remove the key, unlike an unsupported value, which is
// ignored and leaves the key as it was.
TEST_F(SettingsStoreTest, InvalidValueRemovesTheKey)
{
    SettingsStore store(path());
    store.setValue(QStringLiteral("k"), 1);
    store.setValue(QStringLiteral("k"), QVariant());
    EXPECT_FALSE(store.contains(QStringLiteral("k")));
}

// The store doesn't compare with the old value: setting 1 twice signals twice, and removing a key
// that was never there signals as well. Listeners must therefore not take a signal as proof of a
// change.
TEST_F(SettingsStoreTest, SignalsEverySetAndRemove)
{
    SettingsStore store(path());
    QSignalSpy changed(&store, &SettingsStore::valueChanged);
    store.setValue(QStringLiteral("a"), 1);
    store.setValue(QStringLiteral("a"), 1);
    store.setValue(QStringLiteral("b"), QStringLiteral("x"));
    store.remove(QStringLiteral("b"));
    store.remove(QStringLiteral("missing"));
    QStringList keys;
    // The first signal argument is the key.
    for (const QList<QVariant>& arguments : changed)
        keys << arguments.at(0).toString();
    EXPECT_EQ(keys,
              (QStringList {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"),
                            QStringLiteral("missing")}));
}

TEST_F(SettingsStoreTest, RemoveAllEmptiesTheFileAndSignalsEachKey)
{
    SettingsStore store(path());
    store.setValue(QStringLiteral("hasShownWhatsNew110"), true);
    store.setValue(QStringLiteral("FeedbackRequestCounter"), 4);
    store.sync();
    QSignalSpy changed(&store, &SettingsStore::valueChanged);
    store.removeAll();
    ASSERT_EQ(changed.count(), 2);
    // The signals come in key order, with "F" before "h", and not in the order the values were
    // set.
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("FeedbackRequestCounter"));
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("hasShownWhatsNew110"));
    EXPECT_FALSE(store.contains(QStringLiteral("hasShownWhatsNew110")));
    store.sync();
    // The file stays as an empty object and is not deleted.
    EXPECT_EQ(fileBytes(path()), QByteArray("{}\n"));
}

TEST_F(SettingsStoreTest, RemoveAllKeepsTheKeysNamed)
{
    SettingsStore store(path());
    store.setValue(QStringLiteral("recent"), QStringList {QStringLiteral("/a.wux")});
    store.setValue(QStringLiteral("counter"), 4);
    store.setValue(QStringLiteral("group/inner"), true);
    QSignalSpy changed(&store, &SettingsStore::valueChanged);
    // Naming a key that does not exist neither creates it nor signals it. A key with a slash is
    // removed like the others, though it looks like a group.
    store.removeAll({QStringLiteral("recent"), QStringLiteral("missing")});
    QStringList reported;
    for (const QList<QVariant>& signal : changed)
        reported << signal.at(0).toString();
    // Sorted because this test cares only about which keys are reported, not about their order.
    reported.sort();
    EXPECT_EQ(reported, (QStringList {QStringLiteral("counter"), QStringLiteral("group/inner")}));
    EXPECT_EQ(store.value(QStringLiteral("recent")), QVariant(QVariantList {QStringLiteral("/a.wux")}));
    store.sync();
    EXPECT_EQ(fileBytes(path()), QByteArray("{\n    \"recent\": [\n        \"/a.wux\"\n    ]\n}\n"));
}

// The constructor already creates the file with the narrow mode, so there is no moment before the
// first write when others could read it. The mode is checked again after a write, which might put
// a new file in its place.
TEST_F(SettingsStoreTest, FileIsOwnerOnly)
{
    SettingsStore store(path());
    EXPECT_TRUE(QFile::exists(path())) << "created before the first write";
    EXPECT_EQ(modeOf(path()), ownerOnly);
    store.setValue(QStringLiteral("k"), 1);
    store.sync();
    EXPECT_EQ(modeOf(path()), ownerOnly);
}

TEST_F(SettingsStoreTest, WideOpenFileBecomesOwnerOnlyAtTheNextWrite)
{
    writeBytes(path(), "{\"k\": 1}");
    // Sets 0644 explicitly. No expectation is placed on the mode between opening and writing, only
    // on the result after sync().
    ASSERT_TRUE(QFile::setPermissions(path(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    SettingsStore store(path());
    store.setValue(QStringLiteral("k"), 2);
    store.sync();
    EXPECT_EQ(modeOf(path()), ownerOnly);
    EXPECT_EQ(fileBytes(path()), QByteArray("{\n    \"k\": 2\n}\n"));
}

TEST_F(SettingsStoreTest, FileRemovedBehindTheStoreIsWrittenOwnerOnly)
{
    SettingsStore store(path());
    // Removes the file the constructor made, so the next write has to create it again. Under the
    // fixture's umask an ordinary creation would leave it readable to everyone.
    ASSERT_TRUE(QFile::remove(path()));
    store.setValue(QStringLiteral("k"), 1);
    store.sync();
    EXPECT_EQ(modeOf(path()), ownerOnly);
}

TEST_F(SettingsStoreTest, CreatesTheFolder)
{
    // Neither "a" nor "a/b" exists yet, so the store has to create both levels.
    const QString nested = path(QStringLiteral("a/b/settings.json"));
    SettingsStore store(nested);
    store.setValue(QStringLiteral("k"), true);
    store.sync();
    EXPECT_EQ(fileBytes(nested), QByteArray("{\n    \"k\": true\n}\n"));
}

TEST_F(SettingsStoreTest, DamagedFileReadsEmptyAndIsKeptAside)
{
    // Text cut off in the middle, two valid JSON values that are not objects, and a string with a
    // byte that is not UTF-8. All four must be treated alike.
    const QByteArray cases[] = {"{\"ShowDebugMenu\": tr", "[1, 2]", "\"text\"", "{\"a\": \"\xff\"}"};
    for (const QByteArray& damaged : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the index,
        // 0 to 3. A separate file name for each case means each one starts with number 1 free.
        const QString file = path(QStringLiteral("damaged-%1.json").arg(&damaged - cases));
        writeBytes(file, damaged);
        {
            SettingsStore store(file);
            EXPECT_FALSE(store.value(QStringLiteral("ShowDebugMenu")).isValid());
            EXPECT_FALSE(store.contains(QStringLiteral("a")));
            store.setValue(QStringLiteral("k"), 1);
            store.sync();
        }
        // The damaged bytes are kept unchanged under the new name, while the original name gets a
        // fresh file holding only what was set afterwards.
        EXPECT_EQ(fileBytes(file + QStringLiteral(".corrupt-1")), damaged);
        EXPECT_EQ(fileBytes(file), QByteArray("{\n    \"k\": 1\n}\n"));
        EXPECT_EQ(modeOf(file), ownerOnly);
    }
}

// Damage is looked for when syncing as well as when opening. The first garbage takes number 1, and
// the file broken while the store is open takes number 2, so neither copy overwrites the other.
TEST_F(SettingsStoreTest, DamageFoundLaterIsKeptUnderTheNextNumber)
{
    writeBytes(path(), "garbage");
    {
        SettingsStore store(path());
        store.setValue(QStringLiteral("k"), 1);
        store.sync();
        // Another program damages the file while the store is open.
        writeBytes(path(), "{\"k\": 1, \"new\": 2");
        // Gives the store something to write, so that sync() has to deal with the file as it now
        // is on disk.
        store.setValue(QStringLiteral("j"), 2);
        store.sync();
    }
    EXPECT_EQ(fileBytes(path(QStringLiteral("settings.json.corrupt-1"))), QByteArray("garbage"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("settings.json.corrupt-2"))), QByteArray("{\"k\": 1, \"new\": 2"));
    SettingsStore reopened(path());
    EXPECT_EQ(reopened.value(QStringLiteral("j")), QVariant(qint64(2)));
}

TEST_F(SettingsStoreTest, UnwritableLocationDoesNotCrashAndKeepsTheValue)
{
    // A plain file stands where the folder should be, so creating the settings file fails even for
    // a user whom permissions would not stop.
    writeBytes(path(QStringLiteral("plain")), "x");
    SettingsStore store(path(QStringLiteral("plain/settings.json")));
    store.setValue(QStringLiteral("k"), 1);
    store.sync();
    // The value stays readable for the life of the store even though it could not be saved.
    EXPECT_EQ(store.value(QStringLiteral("k")), QVariant(qint64(1)));
    EXPECT_EQ(fileBytes(path(QStringLiteral("plain"))), QByteArray("x"));
}

TEST_F(SettingsStoreTest, OtherThreadsReadUnsyncedValues)
{
    SettingsStore store(path());
    // Not synced on purpose: the other thread must see the value in memory, not in the file.
    store.setValue(wux::defaults::svgRenderingUseLegacy.key, true);
    QVariant seen;
    bool legacy = false;
    std::thread reader([&] {
        seen = store.value(wux::defaults::svgRenderingUseLegacy.key);
        legacy = wux::defaults::svgRenderingUseLegacy.boolValue(store);
    });
    // Joining first makes the thread's writes to the two locals visible here, so they need no
    // lock.
    reader.join();
    EXPECT_EQ(seen, QVariant(true));
    EXPECT_TRUE(legacy);
}

TEST_F(SettingsStoreTest, StandardStoreCanBeSubstituted)
{
    SettingsStore substitute(path());
    SettingsStore::setStandard(&substitute);
    EXPECT_EQ(&SettingsStore::standard(), &substitute);
    // The substitute is a local object that the store class only points to, so it has to be
    // withdrawn before it goes out of scope. After that the real standard store is back, and
    // repeated calls return the same instance.
    SettingsStore::setStandard(nullptr);
    SettingsStore& standard = SettingsStore::standard();
    EXPECT_NE(&standard, &substitute);
    EXPECT_EQ(&SettingsStore::standard(), &standard);
    // Test mode keeps this away from the user's own configuration.
    EXPECT_EQ(standard.filePath(),
              QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.json"));
}
