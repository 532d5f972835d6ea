#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace wux {

class Document;
class DocumentWindowFactory;
class SettingsStore;

// The application's document controller: makes, opens and tracks the documents, one window set
// per document, keeps the recent-files list, reopens the untitled documents autosaved by an
// earlier run, and keeps the application to one running instance.
class WUXDocumentController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList recentDocumentPaths READ recentDocumentPaths NOTIFY recentDocumentPathsChanged)

public:
    // The settings key of the recent-files list.
    static QString recentDocumentsKey();
    static constexpr int maximumRecentDocuments = 10;

    // The first controller made in the process becomes the shared one.
    WUXDocumentController(SettingsStore& settings, DocumentWindowFactory* windowFactory, QObject* parent = nullptr);
    ~WUXDocumentController() override;

    static WUXDocumentController* shared();

    // The controller offers no automatic Share menu.
    bool allowsAutomaticShareMenu() const { return false; }

    QString autosaveFolder() const { return m_autosaveFolder; }
    // Where untitled documents are autosaved; Document::defaultAutosaveFolder() unless set.
    void setAutosaveFolder(const QString& folder) { m_autosaveFolder = folder; }
    // The autosave delay of the documents made from now on.
    void setAutosaveDelay(int milliseconds) { m_autosaveDelay = milliseconds; }

    QList<Document*> documents() const;
    // The open document of that file; null when none.
    Document* documentForPath(const QString& path) const;

    // A new untitled document with its windows shown.
    Document* newDocument();
    // The document of the file with its windows shown: the open one when the file is open already.
    // The file is read before anything is made; when it cannot be read nothing opens, the error
    // is shown and null returned.
    Document* openDocument(const QString& path);
    // As openDocument; a file that is gone leaves the list.
    Document* openRecentDocument(const QString& path);

    // Newest first.
    QStringList recentDocumentPaths() const;
    void noteNewRecentDocument(const QString& path);
    void clearRecentDocuments();

    // Opens the untitled documents that an earlier run left in the autosave folder, oldest
    // first; a file that cannot be read stays where it is. The number opened.
    int reopenAutosavedDocuments();

    // Before the application quits: every document writes its changes (untitled ones to their
    // autosave files, which stay for the next launch). False when a write failed; it is shown.
    bool prepareToQuit();

    // The Quit command: closes every window, each document asking first where it must. A Save
    // chosen in such a question stops the closing until the save panel ends; after a successful
    // save the quit goes on, a cancelled one ends it. The application quits with its last window.
    void requestQuit();
    bool isQuitting() const { return m_quitting; }
    // Closes all windows, stopping at the first that refuses; QApplication::closeAllWindows
    // unless replaced.
    void setCloseAllWindows(std::function<void()> closeAll) { m_closeAllWindows = std::move(closeAll); }

    enum class InstanceRole {
        // This process serves the documents; files sent by later starts arrive here.
        Primary,
        // Another process serves them; the files were handed to it and this one should end.
        Secondary,
        // Neither listening nor reaching the other process worked.
        Unavailable,
    };
    // The name of the local server for the user's session.
    static QString defaultServerName();
    // Becomes the one running instance, or hands `files` to the one already running.
    InstanceRole startSingleInstance(const QString& serverName, const QStringList& files);

Q_SIGNALS:
    void documentOpened(wux::Document* document);
    void documentClosed(wux::Document* document);
    void recentDocumentPathsChanged();

private:
    Document* makeDocument();
    void addDocument(Document* document);
    int nextUntitledNumber() const;
    void presentError(const QString& message, const QString& details);
    void acceptConnection();
    void openForwardedFiles(const QByteArray& message);
    void continueQuit();

    SettingsStore& m_settings;
    DocumentWindowFactory* m_windowFactory;
    QString m_autosaveFolder;
    int m_autosaveDelay = -1;
    QList<QPointer<Document>> m_documents;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_closeAllWindows;
    bool m_quitting = false;
};

} // namespace wux
