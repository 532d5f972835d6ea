#pragma once

#include "EditorPaneRegistry.h"
#include "MenuBuilder.h"
#include "document/DocumentWindowController.h"

#include <functional>

namespace wux {

class Document;
class MainWindowController;
class SettingsStore;

// Makes the windows of every document: the main window bound to the document's model, its menus,
// its close question and its selected tab, kept across runs; and the window of the encoded text.
class ShellWindowFactory : public DocumentWindowFactory
{
public:
    // The application commands every window's menus offer.
    struct ApplicationCommands
    {
        MenuCommands::Command newDocument;
        MenuCommands::Command openDocument;
        MenuCommands::RecentDocuments recentDocuments;
        MenuCommands::Command quit;
        MenuCommands::Command about;
        MenuCommands::Command showPreferences;
        MenuCommands::Command rate;
        MenuCommands::Validation canRate;
        MenuCommands::Command emailSupport;
        MenuCommands::Command reportProblem;
    };

    // The windows' restorable state is kept in `settings`; null means the standard store.
    explicit ShellWindowFactory(ApplicationCommands commands = {}, SettingsStore* settings = nullptr);
    ~ShellWindowFactory() override;

    DocumentWindowController* makeMainWindowController(Document* document) override;
    DocumentWindowController* makeViewableContentWindowController(Document* document) override;
    // An application-modal alert.
    void presentError(const QString& message, const QString& details) override;

    // The menu commands of a document's window.
    MenuCommands menuCommands(Document* document) const;

    // The panes of the content tabs of windows made from now on; the standard ones unless set.
    void setEditorPanes(EditorPaneRegistry panes) { m_panes = std::move(panes); }

private:
    SettingsStore& settings() const;
    // Restores the window's size, position, split and selected tab kept for the document's file,
    // and keeps them again whenever they may be lost.
    void keepWindowState(MainWindowController* controller, Document* document) const;

    ApplicationCommands m_commands;
    SettingsStore* m_settings = nullptr;
    EditorPaneRegistry m_panes = EditorPaneRegistry::standard();
};

} // namespace wux
