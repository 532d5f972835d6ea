/*
 * Checks that a document asks the registered editors for their pending text before it writes a
 * file. The tests register objects as being edited, save into a temporary folder and search the
 * written bytes. The text of the test editor enters the model only in its commit, so finding it in
 * the file proves that the commit ran before the encoding.
 */
#include "document/Document.h"

#include "FakeDocumentWindows.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

// An editor that holds an edit not yet in the model until it is asked to commit it.
class PendingEditor : public QObject
{
    Q_OBJECT

public:
    PendingEditor(Document& document, QString pending)
        : m_document(document)
        , m_pending(std::move(pending))
    {
    }

    // Invokable, so it can be called by name through the meta-object without a shared base class.
    Q_INVOKABLE void commitEditing()
    {
        ++commits;
        m_document.model()->email()->setBody(m_pending);
    }

    int commits = 0;

private:
    Document& m_document;
    QString m_pending;
};

class DocumentEditorRegistrationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        document.setAutosaveFolder(dir.filePath(u"Autosave"_s));
        document.setWindowFactory(&factory);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    test::FakeWindowFactory factory;
    // Declared last and so destroyed first, while the window factory and the folder it was given
    // still exist.
    Document document;
};

TEST_F(DocumentEditorRegistrationTest, AnEditorInProgressCommitsBeforeTheFileIsWritten)
{
    PendingEditor editor(document, u"typed but not committed"_s);
    document.objectDidBeginEditing(&editor);
    // The same editor is registered twice, and the single commit counted after the save shows that
    // a duplicate is not asked twice.
    document.objectDidBeginEditing(&editor);
    EXPECT_TRUE(document.isEditing(&editor));

    ASSERT_TRUE(document.saveToFile(path(u"mail.wux"_s)));
    EXPECT_EQ(editor.commits, 1);
    EXPECT_TRUE(test::fileBytes(path(u"mail.wux"_s)).contains("typed but not committed"));

    // Autosave in place commits too.
    document.model()->email()->setSubject(u"changed"_s);
    // Ends the turn so that the change of the subject is complete before the autosave.
    test::endEventLoopTurn();
    ASSERT_TRUE(document.autosave());
    EXPECT_EQ(editor.commits, 2);

    // An editor whose edit ended is not asked again.
    document.objectDidEndEditing(&editor);
    EXPECT_FALSE(document.isEditing(&editor));
    ASSERT_TRUE(document.saveToFile(path(u"mail.wux"_s)));
    EXPECT_EQ(editor.commits, 2);
}

TEST_F(DocumentEditorRegistrationTest, EditorsThatGoAwayOrCannotCommitAreLeftOut)
{
    auto gone = std::make_unique<PendingEditor>(document, u"lost"_s);
    QObject plain;
    document.objectDidBeginEditing(gone.get());
    document.objectDidBeginEditing(&plain);
    document.objectDidBeginEditing(nullptr);
    // Destroyed while still registered: the save below must skip it rather than call into freed
    // memory.
    gone.reset();

    ASSERT_TRUE(document.saveToFile(path(u"mail.wux"_s)));
    EXPECT_FALSE(test::fileBytes(path(u"mail.wux"_s)).contains("lost"));
    EXPECT_TRUE(document.isEditing(&plain));
    EXPECT_FALSE(document.isEditing(nullptr));
    document.objectDidEndEditing(&plain);
    EXPECT_FALSE(document.isEditing(&plain));
}

} // namespace
} // namespace wux

#include "DocumentEditorRegistrationTest.moc"
