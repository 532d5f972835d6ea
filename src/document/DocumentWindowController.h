#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace wux {

class Document;
class ExportSettings;

// The output commands of a document window's preview.
class PreviewCommands
{
public:
    virtual ~PreviewCommands();

    // Called once, on the main thread, when an export has ended: an empty error when the file was
    // written, else the reason why nothing was.
    using ExportDone = std::function<void(const QString& error)>;

    // Writes the current code to the path in the file type and with the export settings of the
    // document, at once or on a thread of its own; `done` reports the outcome.
    virtual void exportImage(const QString& path, ExportDone done) = 0;
    // Puts the current image on the clipboard; nothing without an image.
    virtual void copyImage() = 0;
    // Prints the current image, fitted to the page without margins.
    virtual void printImage() = 0;
};

// A window of a document, made by the application shell. The document holds it weakly; the shell
// owns the window it controls and deletes the controller with it. A controller is a direct child
// of the top-level window it controls, so whatever lies in that window finds it (forWindow).
class DocumentWindowController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DocumentWindowController() override;

    // The document whose window this is; set by the document when it makes the window.
    Document* document() const;
    void setDocument(Document* document);

    // The controller of that top-level window; null for none or no window.
    static DocumentWindowController* forWindow(const QObject* window);

    virtual void showWindow() = 0;
    virtual void closeWindow() = 0;

    // The preview of the window; null when the window has none.
    virtual PreviewCommands* previewCommands() const { return nullptr; }

    // Runs the export save panel on this window with its accessory bound to the settings and the
    // name field set to `suggestedName`. `done` receives the chosen path, or an empty text when the
    // panel was cancelled; it is not called when the window goes away first.
    virtual void runExportPanel(const QString& suggestedName, ExportSettings* settings,
                                std::function<void(const QString& path)> done)
    {
        Q_UNUSED(suggestedName);
        Q_UNUSED(settings);
        Q_UNUSED(done);
    }

    // Shows an error to the user, attached to this window.
    virtual void showError(const QString& message, const QString& details) = 0;

    // The answers to closing a new document that holds changes.
    enum class KeepChoice { Save, Delete, Cancel };
    // Asks whether the changes of the new document `documentName` are kept; the window stays open
    // while the question is shown.
    virtual KeepChoice askToKeepNewDocument(const QString& documentName)
    {
        Q_UNUSED(documentName);
        return KeepChoice::Cancel;
    }

    // Asks whether the changes of `documentName` are dropped for its saved file; false keeps them.
    virtual bool askToRevert(const QString& documentName)
    {
        Q_UNUSED(documentName);
        return false;
    }

    // Runs the document save panel on this window with the name field set to `suggestedName`.
    // `done` receives the chosen path, or an empty text when the panel was cancelled; it is not
    // called when the window goes away first.
    virtual void runSavePanel(const QString& suggestedName, std::function<void(const QString& path)> done)
    {
        Q_UNUSED(suggestedName);
        Q_UNUSED(done);
    }

private:
    // Held as a QObject so this header needs no document header.
    QPointer<QObject> m_document;
};

// Makes the windows of a document; the application shell installs one at start-up.
class DocumentWindowFactory
{
public:
    virtual ~DocumentWindowFactory();

    // The document's main window with the content tabs and the preview.
    virtual DocumentWindowController* makeMainWindowController(Document* document) = 0;
    // The window that shows the document's displayed text.
    virtual DocumentWindowController* makeViewableContentWindowController(Document* document) = 0;
    // Shows an error that belongs to no window (a document that could not be opened).
    virtual void presentError(const QString& message, const QString& details) = 0;

    static DocumentWindowFactory* shared();
    static void setShared(DocumentWindowFactory* factory);
};

} // namespace wux
