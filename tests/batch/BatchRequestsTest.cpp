/*
 * Checks how a two-column grid of texts and names turns into write requests, and how the map file
 * that pairs each text with its file name is built. The request tests give batchRequests a folder
 * path that they never create and compare the names, rows and refusals that come back. The map
 * test uses a real temporary folder, since it checks when the file appears: lines are appended
 * first, and commit puts the finished file in place.
 */
#include "batch/BatchMapFile.h"
#include "batch/BatchRequests.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// The grid of (text, name) rows.
QList<QStringList> grid(const std::vector<std::pair<QString, QString>>& rows)
{
    // The outer list holds columns and the inner lists hold rows, so one pair adds an entry to
    // both and the columns stay equally long.
    QList<QStringList> columns(2);
    for (const auto& [text, name] : rows) {
        columns[0].append(text);
        columns[1].append(name);
    }
    return columns;
}

// The file names of the requests, and their rows.
QStringList fileNames(const BatchRequestList& list)
{
    QStringList names;
    // A result such as "x.png@0" checks name and row together, so a request that took its number
    // from its place in the list would show up once a row is skipped.
    for (const QRBatchRequest& request : list.requests)
        names.append(QFileInfo(request.saveURL()).fileName() + u'@' + QString::number(request.row()));
    return names;
}

// An ending counts whatever its case, but only that of the chosen format: y.PNG stays as it is for
// type 0 and becomes y.PNG.jpg for type 1.
TEST(BatchRequests, NamesGetTheExtensionOfTheFormatUnlessTheyEndInIt)
{
    struct Case
    {
        qint64 type;
        QStringList names;
    };
    const QList<QStringList> columns = grid(
        {{u"first"_s, u"x"_s}, {u"second"_s, u"y.PNG"_s}, {u"third"_s, u"photo.jpg"_s}, {u"fourth"_s, u"a.b.Svg"_s}});
    const std::vector<Case> cases {
        {0, {u"x.png@0"_s, u"y.PNG@1"_s, u"photo.jpg.png@2"_s, u"a.b.Svg.png@3"_s}},
        {1, {u"x.jpg@0"_s, u"y.PNG.jpg@1"_s, u"photo.jpg@2"_s, u"a.b.Svg.jpg@3"_s}},
        {6, {u"x.svg@0"_s, u"y.PNG.svg@1"_s, u"photo.jpg.svg@2"_s, u"a.b.Svg@3"_s}},
        {4, {u"x.tiff@0"_s, u"y.PNG.tiff@1"_s, u"photo.jpg.tiff@2"_s, u"a.b.Svg.tiff@3"_s}},
        // A type that names no format writes PNG.
        {42, {u"x.png@0"_s, u"y.PNG@1"_s, u"photo.jpg.png@2"_s, u"a.b.Svg.png@3"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileNames(batchRequests(columns, u"/out"_s, c.type)), c.names) << c.type;
    const BatchRequestList list = batchRequests(columns, u"/out"_s, 0);
    EXPECT_EQ(list.requests.at(1).saveURL(), u"/out/y.PNG"_s);
    EXPECT_EQ(list.requests.at(1).content(), u"second"_s);
    // These two types are missing from the table above, so their endings are checked directly.
    EXPECT_EQ(batchFileType(5), u"heic"_s);
    EXPECT_EQ(batchFileType(7), u"pdf"_s);
}

// An empty text or name drops the row without listing it as refused, while a single space counts
// as filled. Of rows 0 to 4, row 1 has no name and row 2 no text, which leaves 0, 3 and 4.
TEST(BatchRequests, RowsWithoutTextOrNameAreSkippedAndTheOrderKept)
{
    const BatchRequestList list = batchRequests(
        grid({{u"a"_s, u"one"_s}, {u"b"_s, QString()}, {QString(), u"three"_s}, {u" "_s, u"four"_s}, {u"e"_s, u" "_s}}),
        u"/out"_s, 0);
    EXPECT_EQ(fileNames(list), (QStringList {u"one.png@0"_s, u"four.png@3"_s, u" .png@4"_s}));
    // The index counts kept requests, not grid rows: entry 1 is row 3, whose text is the space.
    EXPECT_EQ(list.requests.at(1).content(), u" "_s);
    EXPECT_TRUE(list.refused.empty());

    // One column or three give no requests at all, even where the first two columns hold a usable
    // row.
    EXPECT_TRUE(batchRequests(QList<QStringList> {{u"a"_s}}, u"/out"_s, 0).requests.empty());
    QList<QStringList> three = grid({{u"a"_s, u"b"_s}});
    three.append(QStringList {u"c"_s});
    EXPECT_TRUE(batchRequests(three, u"/out"_s, 0).requests.empty());
}

// Slashes and NUL characters become underscores, so "../x" ends up as ".._x.png". The names "."
// and ".." are refused instead, judged before the extension is added, as "...png" would be an
// ordinary name. Three dots or a leading dot pass.
TEST(BatchRequests, NamesCannotLeaveTheFolder)
{
    const QString nul(1, QChar(u'\0'));
    const BatchRequestList list = batchRequests(grid({{u"a"_s, u"../x"_s},
                                                      {u"b"_s, u"/etc/passwd"_s},
                                                      {u"c"_s, u".."_s},
                                                      {u"d"_s, u"."_s},
                                                      {u"e"_s, u"in"_s + nul + u"side"_s},
                                                      {u"f"_s, u"..."_s},
                                                      {u"g"_s, u".hidden"_s}}),
                                                u"/out"_s, 0);
    EXPECT_EQ(fileNames(list),
              (QStringList {u".._x.png@0"_s, u"_etc_passwd.png@1"_s, u"in_side.png@4"_s, u"....png@5"_s,
                            u".hidden.png@6"_s}));
    // Comparing the parent folder of the full path catches a separator that survived, which the
    // file name alone would hide.
    for (const QRBatchRequest& request : list.requests)
        EXPECT_EQ(QFileInfo(request.saveURL()).path(), u"/out"_s) << request.saveURL().toStdString();
    ASSERT_EQ(list.refused.size(), 2u);
    EXPECT_EQ(list.refused.at(0).row, 2);
    EXPECT_EQ(list.refused.at(1).row, 3);
    EXPECT_FALSE(list.refused.at(0).reason.isEmpty());
}

// Names are compared after cleaning, with their extension and without regard to case, and the
// number goes before the extension. "X.png" clashes with x.png, then X-2.png clashes with x-2.png,
// so it becomes X-3.png. The given name "x-2" is then taken too and becomes x-2-2.png. "x/" turns
// into x_.png first, which pushes the later "x_" to x_-2.png.
TEST(BatchRequests, RowsThatWouldWriteOneFileGetNumbers)
{
    const BatchRequestList list = batchRequests(grid({{u"a"_s, u"x"_s},
                                                      {u"b"_s, u"x"_s},
                                                      {u"c"_s, u"X.png"_s},
                                                      {u"d"_s, u"x-2"_s},
                                                      {u"e"_s, u"y.PNG"_s},
                                                      {u"f"_s, u"y"_s},
                                                      {u"g"_s, u"x/"_s},
                                                      {u"h"_s, u"x_"_s}}),
                                                u"/out"_s, 0);
    EXPECT_EQ(fileNames(list),
              (QStringList {u"x.png@0"_s, u"x-2.png@1"_s, u"X-3.png@2"_s, u"x-2-2.png@3"_s, u"y.PNG@4"_s,
                            u"y-2.png@5"_s, u"x_.png@6"_s, u"x_-2.png@7"_s}));
}

TEST(BatchMapFile, FieldsAreEscapedAndTheFileWrittenWhole)
{
    EXPECT_EQ(BatchMapFile::line(u"https://a.example/?q=1"_s, u"qr_0001.png"_s),
              QByteArray("https://a.example/?q=1\tqr_0001.png\n"));
    // Tab separates the fields and a newline ends the line, so both are escaped inside a field.
    // The backslash is doubled as well, or a typed backslash and n would look like an escaped
    // newline.
    EXPECT_EQ(BatchMapFile::line(u"tab\there\r\nnew\\line"_s, u"n\tame.png"_s),
              QByteArray("tab\\there\\r\\nnew\\\\line\tn\\tame.png\n"));
    EXPECT_EQ(BatchMapFile::line(u"Grüße 日本"_s, u"ü.png"_s), QString(u"Grüße 日本\tü.png\n"_s).toUtf8());

    QTemporaryDir dir;
    {
        BatchMapFile map(dir.path());
        EXPECT_EQ(map.path(), dir.filePath(u"qr_batch_processing_map.txt"_s));
        QString error;
        EXPECT_TRUE(map.commit(&error));
        // No line, no file.
        EXPECT_FALSE(QFileInfo::exists(map.path()));
    }
    {
        BatchMapFile map(dir.path());
        ASSERT_TRUE(map.append(u"a"_s, u"x.png"_s));
        ASSERT_TRUE(map.append(u"b"_s, u"y.png"_s));
        // Nothing replaces an older map until the list is complete.
        EXPECT_FALSE(QFileInfo::exists(map.path()));
        QString error;
        EXPECT_TRUE(map.commit(&error)) << error.toStdString();
        EXPECT_EQ(test::fileBytes(map.path()), QByteArray("a\tx.png\nb\ty.png\n"));
    }
    {
        // With the folder absent, append already fails, and a later commit must still fail and
        // name the file in its error.
        BatchMapFile map(dir.filePath(u"missing"_s));
        EXPECT_FALSE(map.append(u"a"_s, u"x.png"_s));
        QString error;
        EXPECT_FALSE(map.commit(&error));
        EXPECT_TRUE(error.contains(u"qr_batch_processing_map.txt"_s)) << error.toStdString();
    }
}

} // namespace
} // namespace wux
