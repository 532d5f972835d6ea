#pragma once

#include "DocumentFileLimits.h"
#include "ImportOldProject.h"
#include "ExportSettings.h"
#include "Model.h"
#include "content/DocumentInterface.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace wux {

class DocumentWindowController;
class DocumentWindowFactory;
class UndoManager;

// Why reading or writing a document failed. The codes are those of the document architecture:
// -4 for a file that cannot be read as a document, 0 for a document that cannot be written, and the
// file-reading codes for a file that is not there or may not be read.
enum class DocumentErrorCode : int {
    CannotWrite = 0,
    CannotRead = -4,
    NoPermission = 257,
    NoSuchFile = 260,
};

struct DocumentError
{
    DocumentErrorCode code = DocumentErrorCode::CannotRead;
    // The reason for the user (a file-system message); never content of the document.
    QString details;
};

// One open file or new design: owns the model and its undo manager, reads and writes the document
// file, autosaves in place, and passes the output commands on to the preview of its window.
class Document : public DocumentInterface
{
    Q_OBJECT
    Q_PROPERTY(wux::Model* model READ model NOTIFY modelChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool documentEdited READ isDocumentEdited NOTIFY documentEditedChanged)
    Q_PROPERTY(QString lastUsedURL READ lastUsedURL NOTIFY lastUsedURLChanged)

public:
    // A new, untitled document with a new model linked to it.
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    static bool autosavesInPlace() { return true; }
    // The user-visible text of an error; `documentName` names the file.
    static QString errorMessage(DocumentErrorCode code, const QString& documentName);
    // Files above this size are refused before they are read.
    static constexpr qint64 maximumFileSize = kMaximumDocumentFileSize;

    Model* model() const { return m_model.get(); }
    // Stores the model and announces it; links nothing. The previous model is deleted later.
    void setModel(std::unique_ptr<Model> model);

    UndoManager* undoManager() const override { return m_undoManager; }

    // Replaces the model by the one in the bytes: the JSON document file, else a project of the
    // older format. On failure the model is left as it was.
    bool read(const QByteArray& data, DocumentError* error = nullptr);
    // The JSON document file of the model; nothing when the model cannot be encoded.
    std::optional<QByteArray> write(DocumentError* error = nullptr) const;
    // Whether the last successful read came from a project of the older format. Such a document
    // is untitled: it never writes to the file it came from.
    bool wasImported() const { return m_imported; }
    // The importer of the older format; importOldProject unless replaced.
    void setOldProjectImporter(OldProjectImporter importer) { m_importer = std::move(importer); }

    // Reads the file. A JSON document takes the file as its own; an older project stays untitled
    // and counts as edited. On failure nothing changes.
    bool readFromFile(const QString& path, DocumentError* error = nullptr);
    // Writes the document file atomically; the document itself is left as it is.
    bool writeToFile(const QString& path, DocumentError* error = nullptr) const;
    // Writes to `path`, takes it as the document's file and marks the document saved.
    bool saveToFile(const QString& path, DocumentError* error = nullptr);
    // Reads the document's own file again, dropping the changes and the undo steps.
    bool revertToSaved(DocumentError* error = nullptr);

    // Empty for an untitled document.
    QString filePath() const { return m_filePath; }
    QUrl fileUrl() const { return m_filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_filePath); }
    bool isUntitled() const { return m_filePath.isEmpty(); }
    // The file's name without its extension, or "Untitled" with its number.
    QString displayName() const;
    int untitledNumber() const { return m_untitledNumber; }
    void setUntitledNumber(int number);

    // Changes made since the last save: the undo manager's steps and the changes without undo.
    bool isDocumentEdited() const { return m_changeCount != m_savedChangeCount; }
    // A change that is no undo step (of the export settings): the document counts as edited until
    // it is saved, and autosaves.
    void noteChangeWithoutUndo();

    // Autosave in place: after each change the document is written once no change came for the
    // delay, and again when it closes. An untitled document is written to its autosave file in
    // the autosave folder instead, so it can be offered again at the next launch.
    int autosaveDelay() const { return m_autosaveTimer.interval(); }
    void setAutosaveDelay(int milliseconds) { m_autosaveTimer.setInterval(milliseconds); }
    bool isAutosaveScheduled() const { return m_autosaveTimer.isActive(); }
    // "Autosave" in the application's data folder.
    static QString defaultAutosaveFolder();
    void setAutosaveFolder(const QString& folder) { m_autosaveFolder = folder; }
    // The file of the untitled document's autosave; empty until it is first written.
    QString autosavePath() const { return m_autosavePath; }
    // Takes an autosave file of an earlier run as this untitled document's own; it counts as edited.
    void adoptAutosaveFile(const QString& path);
    // Writes the changes not yet autosaved now. False, with the reason, when the write failed.
    bool autosave(DocumentError* error = nullptr);

    // Windows, made by the window factory (the shared one unless set).
    void setWindowFactory(DocumentWindowFactory* factory) { m_windowFactory = factory; }
    void makeWindowControllers();
    void showWindows();
    DocumentWindowController* documentWindowController() const { return m_documentWindowController; }
    DocumentWindowController* viewableContentWindowController() const { return m_viewableContentWindowController; }

    // Commands of the window's menus.
    void save();
    void saveAs();
    void revert();
    void showContentAction();
    void exportAsImage();
    void exportAgainAsImage();
    void copyAsImage();
    void printDocument();
    // Export again has a file to write to.
    bool validateExportAgain() const { return !m_lastUsedURL.isEmpty(); }
    // The path of the last export that was written; empty at first, kept in memory only.
    QString lastUsedURL() const { return m_lastUsedURL; }
    // Revert to Saved has a saved file and changes to drop.
    bool validateRevert() const { return !isUntitled() && isDocumentEdited(); }

    // Editor registration: an editor with an edit in progress registers itself between the begin
    // and the end of its edit; before every save and autosave each one still registered is asked to
    // commit it (its invokable commitEditing(), when it has one). An editor that goes away is
    // forgotten.
    void objectDidBeginEditing(QObject* editor);
    void objectDidEndEditing(QObject* editor);
    bool isEditing(const QObject* editor) const;

    // Asked before the main window closes: true when it may close now. Writes a titled
    // document's changes; asks whether a new document's changes are kept (a chosen save finishes
    // later and then closes the document itself).
    bool shouldClose();
    // Closes the windows after a last autosave and announces closed(). A new document whose
    // changes were deleted leaves no autosave file.
    void close();
    bool isClosed() const { return m_closed; }
    // The close question's save panel is open: the document closes once it is saved.
    bool isCloseDeferred() const { return m_closeDeferred; }

Q_SIGNALS:
    void modelChanged();
    void filePathChanged();
    void displayNameChanged();
    void documentEditedChanged();
    void lastUsedURLChanged();
    // After every write of the document's own file (a save or an autosave in place).
    void saved();
    void closed();
    // A close deferred to the save panel did not happen: the panel was cancelled or the save failed.
    void closeCancelled();

protected:
    void setDisplayedText(const QString& text) override;

private:
    void adoptModel(std::unique_ptr<Model> model);
    void watchExportSettings();
    void setFilePath(const QString& path);
    void countSteps(int steps);
    void resetChangeCount(bool edited);
    void changeCountDidChange();
    void autosaveTimerFired();
    void removeAutosaveFile();
    QString newAutosavePath() const;
    void showError(DocumentErrorCode code, const QString& details);
    void exportTo(const QString& path);
    void mainWindowDestroyed();
    void commitEditing();

    std::unique_ptr<Model> m_model;
    QMetaObject::Connection m_modelWatch;
    QList<QMetaObject::Connection> m_exportSettingsWatch;
    ExportSettings::Values m_exportValues;
    UndoManager* m_undoManager;
    OldProjectImporter m_importer;
    bool m_imported = false;
    QString m_filePath;
    int m_untitledNumber = 1;
    // Undo steps (undoing one counts back) and changes that are no undo step, now, at the last
    // save and at the last autosave.
    struct ChangeCount
    {
        int steps = 0;
        int otherChanges = 0;
        friend bool operator==(const ChangeCount&, const ChangeCount&) = default;
    };
    ChangeCount m_changeCount;
    ChangeCount m_savedChangeCount;
    ChangeCount m_autosavedChangeCount;
    QTimer m_autosaveTimer;
    QString m_autosaveFolder;
    QString m_autosavePath;
    bool m_autosaveFailureShown = false;
    DocumentWindowFactory* m_windowFactory = nullptr;
    QPointer<DocumentWindowController> m_documentWindowController;
    QPointer<DocumentWindowController> m_viewableContentWindowController;
    QString m_lastUsedURL;
    bool m_discardOnClose = false;
    bool m_closeDeferred = false;
    bool m_closed = false;
    std::vector<QPointer<QObject>> m_editors;
};

} // namespace wux
