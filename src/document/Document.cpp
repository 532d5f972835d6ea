/*
 * Implements the life of one document: turning bytes into a model and back, writing files,
 * counting changes, autosaving, and answering the commands of its windows. Bytes are decoded or
 * imported into a new model, which is linked to the document before it replaces the old one. Undo
 * signals and export settings feed one change count; its copies from the last save and the last
 * autosave decide whether the document is edited and whether the timer starts. Both saving and
 * autosaving first let open editors commit, then write through writeToFile(). The windows are held
 * by guarded pointers, and callbacks from panels and exports check that the document still exists.
 */
#include "Document.h"

#include "DisplayedContent.h"
#include "DocumentWindowController.h"
#include "ExportSettings.h"
#include "Model.h"
#include "content/ContentItem.h"
#include "platform/JsonRecord.h"
#include "platform/UndoManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace wux {

namespace {
// In milliseconds; the timer starts afresh with each change that needs an autosave, so this is the
// quiet time after the last change.
constexpr int kDefaultAutosaveDelay = 5000;

// Why the bytes are no document file; names the fault, never the content.
QString decodingFailure(const QByteArray& data, std::unique_ptr<Model>& model)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("the data is not valid JSON (%1 at offset %2)")
            .arg(parseError.errorString())
            .arg(parseError.offset);
    if (!json.isObject())
        return QStringLiteral("the top-level value is not a record");
    // Model::decode() yields no model when the record does not fit, and the reason is then taken
    // from the record.
    JsonRecord record(json.object());
    model = Model::decode(record);
    // The caller goes by the model, not by this text: on each earlier return the model is still
    // null, and here it is null only when decoding failed.
    return model ? QString() : record.error();
}
} // namespace

Document::Document(QObject* parent)
    : DocumentInterface(parent)
    , m_undoManager(new UndoManager(this))
    , m_importer(importOldProject)
{
    // The undo manager is already made in the initializer list, so a model that asks its document
    // for it while being linked gets a valid one.
    adoptModel(std::make_unique<Model>());

    m_autosaveTimer.setSingleShot(true);
    m_autosaveTimer.setInterval(kDefaultAutosaveDelay);
    connect(&m_autosaveTimer, &QTimer::timeout, this, &Document::autosaveTimerFired);

    // Closing a group and redoing count up, undoing counts down, so undoing a step and redoing it
    // brings back the same count.
    connect(m_undoManager, &UndoManager::didCloseUndoGroup, this, [this] { countSteps(+1); });
    connect(m_undoManager, &UndoManager::didUndoChange, this, [this] { countSteps(-1); });
    connect(m_undoManager, &UndoManager::didRedoChange, this, [this] { countSteps(+1); });
}

Document::~Document()
{
    // The windows belong to the shell; a document that goes away takes them with it.
    if (m_viewableContentWindowController)
        m_viewableContentWindowController->closeWindow();
    if (m_documentWindowController) {
        // Closing the window may destroy it; without this its destroyed signal would call
        // mainWindowDestroyed() on a document that is itself being destroyed.
        disconnect(m_documentWindowController, nullptr, this, nullptr);
        m_documentWindowController->closeWindow();
    }
}

QString Document::errorMessage(DocumentErrorCode code, const QString& documentName)
{
    switch (code) {
    case DocumentErrorCode::CannotRead:
        return tr("The document “%1” could not be opened because it is not a Wux document or it is damaged.")
            .arg(documentName);
    case DocumentErrorCode::CannotWrite:
        return tr("The document “%1” could not be saved.").arg(documentName);
    case DocumentErrorCode::NoPermission:
        return tr("The document “%1” could not be opened because you don’t have permission to view it.")
            .arg(documentName);
    case DocumentErrorCode::NoSuchFile:
        return tr("The document “%1” could not be opened because there is no such file.").arg(documentName);
    }
    // Reached only by a value outside the enumeration. As the switch has no default case,
    // compilers can warn when a new code gets no text.
    return {};
}

QString Document::defaultAutosaveFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Autosave");
}

void Document::setModel(std::unique_ptr<Model> model)
{
    // A null model is ignored, so m_model is never empty once the constructor has adopted the
    // first one.
    if (!model)
        return;
    // The old model is kept alive until modelChanged has been handled, because listeners may still
    // hold pointers into it while they switch over.
    std::unique_ptr<Model> previous = std::exchange(m_model, std::move(model));
    disconnect(m_modelWatch);
    // A model can swap its settings object without being replaced itself; the watch then has to
    // move to the new object.
    m_modelWatch = connect(m_model.get(), &Model::exportSettingsChanged, this, &Document::watchExportSettings);
    watchExportSettings();
    Q_EMIT modelChanged();
    // Deletion waits for the event loop, so a call still running inside the old model can return
    // first.
    if (previous)
        previous.release()->deleteLater();
}

void Document::watchExportSettings()
{
    // The old connections go first; otherwise a second call for the same settings object would
    // connect it twice, and a replaced one could still mark the document edited.
    for (const QMetaObject::Connection& connection : std::as_const(m_exportSettingsWatch))
        disconnect(connection);
    m_exportSettingsWatch.clear();
    ExportSettings* settings = m_model->exportSettings();
    if (!settings)
        return;
    // The values held now are the baseline, so settings that come with a model do not count as a
    // change.
    m_exportValues = settings->values();
    // The settings take no part in undo, but what the user chose in the save panel is kept: a real
    // change of a value marks the document edited (each setter announces every call, changed or not).
    const auto changed = [this, settings] {
        const ExportSettings::Values now = settings->values();
        if (now == m_exportValues)
            return;
        // The baseline moves even when the change is not counted. Values set while the settings
        // follow the drawn size therefore do not show up later as a change made by the user.
        m_exportValues = now;
        if (!settings->isFollowingDrawnSize())
            noteChangeWithoutUndo();
    };
    m_exportSettingsWatch << connect(settings, &ExportSettings::fileTypeTagTypeChanged, this, changed)
                          << connect(settings, &ExportSettings::dpiChanged, this, changed)
                          << connect(settings, &ExportSettings::resolutionChanged, this, changed)
                          << connect(settings, &ExportSettings::transparentBackgroundChanged, this, changed);
}

void Document::adoptModel(std::unique_ptr<Model> model)
{
    // Linking comes before setModel() because that emits modelChanged, and listeners should find
    // the model already attached to this document. The model must not be null here.
    model->setDocument(this);
    model->propagateDocument();
    setModel(std::move(model));
}

void Document::setDisplayedText(const QString& text)
{
    m_model->displayedContent()->setText(text);
}

// Tries the JSON format first and the importer second. The current model, the import flag and the
// undo steps are touched only once a new model exists, which is why a failure leaves the document
// as it was. File path and change counts are left to readFromFile().
bool Document::read(const QByteArray& data, DocumentError* error)
{
    std::unique_ptr<Model> model;
    const QString failure = decodingFailure(data, model);
    bool imported = false;
    if (!model) {
        // The decoding reason goes to the diagnostic output even if the import then succeeds; the
        // caller's error carries only the code.
        writeDiagnosticLine(QStringLiteral("Decoding error: ") + failure);
        // The importer may be unset, in which case data that is not a JSON document simply fails.
        model = m_importer ? m_importer(data) : nullptr;
        if (!model) {
            if (error)
                *error = {DocumentErrorCode::CannotRead, {}};
            return false;
        }
        imported = true;
    }
    adoptModel(std::move(model));
    m_imported = imported;
    // The steps of the model replaced can no longer be undone.
    m_undoManager->removeAllActions();
    return true;
}

std::optional<QByteArray> Document::write(DocumentError* error) const
{
    QByteArray out;
    QString reason;
    // The reason for an encoding failure is written to the diagnostic output only; the details
    // returned to the user stay empty.
    if (!json::writePretty(json::Value(m_model->encode()), out, &reason)) {
        writeDiagnosticLine(QStringLiteral("Encoding error: ") + reason);
        if (error)
            *error = {DocumentErrorCode::CannotWrite, {}};
        return std::nullopt;
    }
    // A file the program would refuse to open again must never replace a good one.
    if (out.size() > maximumFileSize) {
        if (error)
            *error = {DocumentErrorCode::CannotWrite,
                      tr("The document would be larger than %1 MiB, more than can be opened again. Use a "
                         "smaller logo.")
                          .arg(maximumFileSize / (1024 * 1024))};
        return std::nullopt;
    }
    return out;
}

bool Document::readFromFile(const QString& path, DocumentError* error)
{
    const auto fail = [error](const QString& details) {
        if (error)
            *error = {DocumentErrorCode::CannotRead, details};
        return false;
    };
    QFile file(path);
    // The cause is looked up only after opening has failed. A directory is reported as a missing
    // file, and an error that fits neither case is passed on with the system's own message.
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is gone or may not be read is said to be so, not to be damaged.
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            if (error)
                *error = {DocumentErrorCode::NoSuchFile, {}};
            return false;
        }
        if (file.error() == QFileDevice::PermissionsError || !info.isReadable()) {
            if (error)
                *error = {DocumentErrorCode::NoPermission, {}};
            return false;
        }
        return fail(file.errorString());
    }
    if (file.size() > maximumFileSize)
        return fail(tr("The file is too large."));
    // The size was checked before, but a file can grow in between or report no true size. Asking
    // for one byte more than the limit shows an oversized file without reading all of it.
    const QByteArray data = file.read(maximumFileSize + 1);
    if (data.size() > maximumFileSize)
        return fail(tr("The file is too large."));
    if (!read(data, error))
        return false;

    if (m_imported) {
        // An older project is converted: it stays untitled so its own file is never overwritten.
        setFilePath(QString());
        // One step against a saved count of zero makes the import count as edited. The autosaved
        // count is zero as well, so the next autosave() writes the converted project to an
        // autosave file.
        m_changeCount = {1, 0};
        m_savedChangeCount = {};
        m_autosavedChangeCount = {};
        Q_EMIT documentEditedChanged();
    } else {
        // Stored as an absolute path, so later saves do not depend on the working directory.
        setFilePath(QFileInfo(path).absoluteFilePath());
        resetChangeCount(false);
    }
    return true;
}

bool Document::writeToFile(const QString& path, DocumentError* error) const
{
    const auto fail = [error](const QString& details) {
        if (error)
            *error = {DocumentErrorCode::CannotWrite, details};
        return false;
    };
    const std::optional<QByteArray> data = write(error);
    if (!data)
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the existing file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(*data) != data->size()) {
        // Taken before cancelWriting(), which sets an error of its own and would hide the real
        // reason.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    // What is typed after a write is a change again, also in the middle of a run of typing.
    m_undoManager->breakCoalescing();
    return true;
}

// Path, counts and flags change only after the write has succeeded, so after a failure the
// document still belongs to its former file and still counts as edited.
bool Document::saveToFile(const QString& path, DocumentError* error)
{
    commitEditing();
    if (!writeToFile(path, error))
        return false;
    // Must be asked before the path is set: afterwards the document is no longer untitled and its
    // autosave file would stay behind.
    if (isUntitled())
        removeAutosaveFile();
    m_imported = false;
    setFilePath(QFileInfo(path).absoluteFilePath());
    // Both copies take the current count, so the document is unedited and no autosave is due. A
    // save at {3, 1} followed by one undo gives {2, 1}, which counts as edited; redoing returns to
    // {3, 1}.
    m_savedChangeCount = m_changeCount;
    m_autosavedChangeCount = m_changeCount;
    m_autosaveTimer.stop();
    Q_EMIT documentEditedChanged();
    Q_EMIT saved();
    return true;
}

bool Document::revertToSaved(DocumentError* error)
{
    if (isUntitled()) {
        if (error)
            *error = {DocumentErrorCode::CannotRead, tr("The document has not been saved yet.")};
        return false;
    }
    // A copy, because readFromFile() takes a reference and assigns m_filePath while it runs.
    const QString path = m_filePath;
    if (!readFromFile(path, error))
        return false;
    m_autosaveTimer.stop();
    return true;
}

void Document::setFilePath(const QString& path)
{
    m_filePath = path;
    Q_EMIT filePathChanged();
    Q_EMIT displayNameChanged();
}

// Only the last extension is dropped, so "logo.v2.wux" shows as "logo.v2". The first untitled
// document has no number; number 2 shows as "Untitled 2".
QString Document::displayName() const
{
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).completeBaseName();
    if (m_untitledNumber > 1)
        return tr("Untitled %1").arg(m_untitledNumber);
    return tr("Untitled");
}

void Document::setUntitledNumber(int number)
{
    m_untitledNumber = number;
    Q_EMIT displayNameChanged();
}

void Document::countSteps(int steps)
{
    m_changeCount.steps += steps;
    changeCountDidChange();
}

void Document::noteChangeWithoutUndo()
{
    // Counted apart from the undo steps, so undoing cannot cancel it out: {2, 0} becomes {2, 1},
    // and two undos lead to {0, 1}, which still differs from a saved {0, 0}.
    ++m_changeCount.otherChanges;
    changeCountDidChange();
}

// Starts counting afresh for content that was just loaded or adopted. With `edited` the count is
// {1, 0} against a saved {0, 0}, so the document is edited; the autosaved count equals the current
// one, so nothing is due to be written.
void Document::resetChangeCount(bool edited)
{
    m_changeCount = {edited ? 1 : 0, 0};
    m_savedChangeCount = {};
    m_autosavedChangeCount = m_changeCount;
    m_autosaveTimer.stop();
    Q_EMIT documentEditedChanged();
}

void Document::changeCountDidChange()
{
    Q_EMIT documentEditedChanged();
    // Starting a running timer restarts it, which puts off the write while changes keep coming. If
    // the count returns to the autosaved one, a timer already running is left alone and autosave()
    // finds nothing to write. A closed document starts no timer, even when a last commit changes
    // it.
    if (!m_closed && m_changeCount != m_autosavedChangeCount)
        m_autosaveTimer.start();
}

// Takes over the path only; the content is not read here. Later autosaves write to this same file
// rather than to a new one.
void Document::adoptAutosaveFile(const QString& path)
{
    m_autosavePath = path;
    resetChangeCount(true);
}

bool Document::autosave(DocumentError* error)
{
    // Comes before the checks for changes, since committing an open edit can be what makes the
    // document edited.
    commitEditing();
    if (!isUntitled()) {
        if (!isDocumentEdited())
            return true;
        if (!writeToFile(m_filePath, error))
            return false;
        // For a document with a file an autosave is a full save, so both counts move together and
        // saved() is announced.
        m_savedChangeCount = m_changeCount;
        m_autosavedChangeCount = m_changeCount;
        Q_EMIT documentEditedChanged();
        Q_EMIT saved();
        return true;
    }
    if (!isDocumentEdited()) {
        // Back to a new document's state: there is nothing to offer again.
        removeAutosaveFile();
        m_autosavedChangeCount = m_changeCount;
        return true;
    }
    // The file is checked as well as the count: if it was deleted from outside, it is written
    // again even though nothing changed.
    if (m_changeCount == m_autosavedChangeCount && !m_autosavePath.isEmpty() && QFile::exists(m_autosavePath))
        return true;
    const QString path = m_autosavePath.isEmpty() ? newAutosavePath() : m_autosavePath;
    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeToFile(path, error))
        return false;
    // Kept only after a successful write, so a failed first attempt leaves no path behind. The
    // saved count is not touched: an untitled document stays edited, and closing it still asks
    // whether to keep it.
    m_autosavePath = path;
    m_autosavedChangeCount = m_changeCount;
    return true;
}

void Document::autosaveTimerFired()
{
    DocumentError error;
    if (autosave(&error)) {
        m_autosaveFailureShown = false;
        return;
    }
    // One alert per run of failures, not one per change.
    if (!m_autosaveFailureShown) {
        // Reset by the next timed autosave that succeeds, so a later run of failures is reported
        // again.
        m_autosaveFailureShown = true;
        showError(error.code, error.details);
    }
}

void Document::removeAutosaveFile()
{
    if (m_autosavePath.isEmpty())
        return;
    QFile::remove(m_autosavePath);
    // With the path forgotten, a later autosave of this document picks a new name.
    m_autosavePath.clear();
}

QString Document::newAutosavePath() const
{
    const QString folder = m_autosaveFolder.isEmpty() ? defaultAutosaveFolder() : m_autosaveFolder;
    // A random name keeps several untitled documents in the same folder from overwriting one
    // another.
    return folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wux");
}

void Document::showError(DocumentErrorCode code, const QString& details)
{
    const QString message = errorMessage(code, displayName());
    if (m_documentWindowController) {
        m_documentWindowController->showError(message, details);
        return;
    }
    // Without a main window the error goes to the document's own factory, else the shared one, and
    // as a last resort to the diagnostic output.
    DocumentWindowFactory* factory = m_windowFactory ? m_windowFactory : DocumentWindowFactory::shared();
    if (factory)
        factory->presentError(message, details);
    else
        writeDiagnosticLine(message + QLatin1Char(' ') + details);
}

void Document::makeWindowControllers()
{
    DocumentWindowFactory* factory = m_windowFactory ? m_windowFactory : DocumentWindowFactory::shared();
    if (!factory || m_documentWindowController)
        return;
    m_documentWindowController = factory->makeMainWindowController(this);
    if (m_documentWindowController) {
        m_documentWindowController->setDocument(this);
        // A window can go away without shouldClose() being asked; the document then closes itself
        // and makes its last autosave.
        connect(m_documentWindowController, &QObject::destroyed, this, &Document::mainWindowDestroyed);
    }
}

void Document::showWindows()
{
    if (m_documentWindowController)
        m_documentWindowController->showWindow();
}

void Document::mainWindowDestroyed()
{
    if (!m_closed)
        close();
}

void Document::save()
{
    if (isUntitled()) {
        saveAs();
        return;
    }
    DocumentError error;
    if (!saveToFile(m_filePath, &error))
        showError(error.code, error.details);
}

void Document::saveAs()
{
    if (!m_documentWindowController)
        return;
    // The answer may come after the document is gone, hence the guarded pointer. An empty path
    // means that no file was chosen.
    m_documentWindowController->runSavePanel(displayName(), [self = QPointer<Document>(this)](const QString& path) {
        if (!self || path.isEmpty())
            return;
        DocumentError error;
        if (!self->saveToFile(path, &error))
            self->showError(error.code, error.details);
    });
}

void Document::revert()
{
    if (isUntitled())
        return;
    // Dropping the changes cannot be undone: the user is asked first.
    if (!m_documentWindowController || !m_documentWindowController->askToRevert(displayName()))
        return;
    DocumentError error;
    if (!revertToSaved(&error))
        showError(error.code, error.details);
}

void Document::showContentAction()
{
    if (!m_viewableContentWindowController) {
        DocumentWindowFactory* factory = m_windowFactory ? m_windowFactory : DocumentWindowFactory::shared();
        if (!factory)
            return;
        // Made on first use and reused while it exists. When the window is destroyed the guarded
        // pointer becomes null, and the next call makes another.
        m_viewableContentWindowController = factory->makeViewableContentWindowController(this);
        if (m_viewableContentWindowController)
            m_viewableContentWindowController->setDocument(this);
    }
    if (m_viewableContentWindowController)
        m_viewableContentWindowController->showWindow();
}

void Document::exportAsImage()
{
    if (!m_documentWindowController)
        return;
    // Only the file name of the last successful export is suggested, without its folder; before
    // the first one the suggestion is empty.
    const QString suggestedName = m_lastUsedURL.isEmpty() ? QString() : QFileInfo(m_lastUsedURL).fileName();
    m_documentWindowController->runExportPanel(suggestedName, m_model->exportSettings(),
                                               [self = QPointer<Document>(this)](const QString& path) {
                                                   if (self && !path.isEmpty())
                                                       self->exportTo(path);
                                               });
}

void Document::exportAgainAsImage()
{
    if (!m_lastUsedURL.isEmpty())
        exportTo(m_lastUsedURL);
}

void Document::exportTo(const QString& path)
{
    PreviewCommands* preview = m_documentWindowController ? m_documentWindowController->previewCommands() : nullptr;
    if (!preview)
        return;
    // The path is captured by value because the answer may come after the caller's string is gone.
    // An empty error text means success; a failed export leaves the previous path for exporting
    // again.
    preview->exportImage(path, [self = QPointer<Document>(this), path](const QString& error) {
        if (!self)
            return;
        if (error.isEmpty()) {
            // Export again writes only to a file that was written.
            self->m_lastUsedURL = path;
            Q_EMIT self->lastUsedURLChanged();
        } else if (self->m_documentWindowController) {
            self->m_documentWindowController->showError(
                tr("The code could not be exported to “%1”.").arg(QFileInfo(path).fileName()), error);
        }
    });
}

void Document::copyAsImage()
{
    if (PreviewCommands* preview = m_documentWindowController ? m_documentWindowController->previewCommands() : nullptr)
        preview->copyImage();
}

void Document::printDocument()
{
    if (PreviewCommands* preview = m_documentWindowController ? m_documentWindowController->previewCommands() : nullptr)
        preview->printImage();
}

bool Document::shouldClose()
{
    if (m_closed)
        return true;
    if (!isUntitled()) {
        DocumentError error;
        // A document with a file is not asked about: its changes are written, and it stays open if
        // that fails, so they are not lost.
        if (autosave(&error))
            return true;
        showError(error.code, error.details);
        return false;
    }
    if (!isDocumentEdited()) {
        // Tells close() to remove the autosave file, as there is nothing in it to offer again.
        m_discardOnClose = true;
        return true;
    }
    // With no window the question cannot be asked, so closing is refused rather than dropping the
    // changes.
    if (!m_documentWindowController)
        return false;
    switch (m_documentWindowController->askToKeepNewDocument(displayName())) {
    case DocumentWindowController::KeepChoice::Delete:
        m_discardOnClose = true;
        return true;
    case DocumentWindowController::KeepChoice::Cancel:
        return false;
    case DocumentWindowController::KeepChoice::Save:
        break;
    }
    // Set before the panel runs, as its callback clears the flag; set afterwards, it would stay on
    // if the callback had already run.
    m_closeDeferred = true;
    m_documentWindowController->runSavePanel(displayName(), [self = QPointer<Document>(this)](const QString& path) {
        if (!self)
            return;
        self->m_closeDeferred = false;
        DocumentError error;
        if (!path.isEmpty() && self->saveToFile(path, &error)) {
            // The document has its file now, so close() can go through without a question. The
            // caller of shouldClose() was told false and does not close it.
            self->close();
            return;
        }
        if (!path.isEmpty())
            self->showError(error.code, error.details);
        // Sent for a cancelled panel and for a failed save alike, so that whoever waits for the
        // close can give up.
        Q_EMIT self->closeCancelled();
    });
    return false;
}

void Document::objectDidBeginEditing(QObject* editor)
{
    // A null editor and one already registered are ignored, so each editor is asked to commit once
    // per save.
    if (editor && !isEditing(editor))
        m_editors.emplace_back(editor);
}

void Document::objectDidEndEditing(QObject* editor)
{
    std::erase_if(m_editors, [editor](const QPointer<QObject>& e) { return !e || e == editor; });
}

bool Document::isEditing(const QObject* editor) const
{
    // Null is ruled out first: it would compare equal to an entry whose editor has been destroyed.
    return editor && std::find(m_editors.begin(), m_editors.end(), editor) != m_editors.end();
}

void Document::commitEditing()
{
    std::erase_if(m_editors, [](const QPointer<QObject>& e) { return !e; });
    // A copy: an editor may end its edit while it commits.
    const std::vector<QPointer<QObject>> editors = m_editors;
    for (const QPointer<QObject>& editor : editors) {
        // Each pointer is checked again because committing one editor may destroy another. An
        // editor without the method is skipped, since invoking a missing method makes Qt print a
        // warning.
        if (editor && editor->metaObject()->indexOfMethod("commitEditing()") >= 0)
            QMetaObject::invokeMethod(editor, "commitEditing");
    }
}

void Document::close()
{
    if (m_closed)
        return;
    // Set before anything else: closing a window can lead back here, and a commit during the last
    // autosave must not restart the timer.
    m_closed = true;
    m_autosaveTimer.stop();
    // The choice to discard counts only while the document is untitled; one that has been given a
    // file goes through the last autosave instead.
    if (m_discardOnClose && isUntitled()) {
        removeAutosaveFile();
    } else {
        DocumentError error;
        // At this point the close is no longer stopped, so a failure is only logged; shouldClose()
        // is where a failed write can keep the document open.
        if (!autosave(&error))
            writeDiagnosticLine(errorMessage(error.code, displayName()) + QLatin1Char(' ') + error.details);
    }
    if (m_viewableContentWindowController)
        m_viewableContentWindowController->closeWindow();
    if (m_documentWindowController) {
        // The document is already closing, so the window's destroyed signal has nothing left to
        // tell it.
        disconnect(m_documentWindowController, nullptr, this, nullptr);
        m_documentWindowController->closeWindow();
    }
    Q_EMIT closed();
}

} // namespace wux
