#pragma once

#include "DialogFolders.h"
#include "MainWindow.h"
#include "MenuBuilder.h"
#include "document/DocumentWindowController.h"
#include "platform/SettingsStore.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

class QFileDialog;

namespace wux {

class Customization;
class DisplayedContent;
class ExportSettings;
class MainSplitViewController;
class QuickBar;
class TabToolbar;

// The main window of a document: menus, the content tabs and the preview. It owns its window and
// is deleted with it.
class MainWindowController : public DocumentWindowController
{
    Q_OBJECT

public:
    // What the window shows of its document.
    struct Content
    {
        QObject* model = nullptr;
        DisplayedContent* displayedContent = nullptr;
        Customization* customization = nullptr;
        ExportSettings* exportSettings = nullptr;
    };

    MainWindowController();
    ~MainWindowController() override;

    MainWindow* window() const { return m_window; }
    MainSplitViewController* splitViewController() const { return m_split; }

    // Hands the document's objects to both panes.
    void setContent(const Content& content);
    // Builds the window's menu bar for these commands.
    void setMenuCommands(const MenuCommands& commands);
    // Asked before the user closes the window; closeWindow() does not ask.
    void setCloseGuard(std::function<bool()> guard);
    // Where the save and export panels keep the folders they last went to (none starts them in
    // the working folder), the toolbar its items and the quick bar its arrangement and visibility.
    void setSettings(SettingsStore* settings);

    TabToolbar* toolbar() const { return m_toolbar; }
    QuickBar* quickBar() const { return m_quickBar; }

    // Selects the tab the sender names (a toolbar action, a menu action, a button); an identifier
    // that no tab has, or no identifier, changes nothing.
    void toolbarSelectTabAction(QObject* sender);

    // The identifier of the selected tab's pane; nothing when no tab is selected.
    std::optional<QString> selectedTabIdentifier() const;

    // DocumentWindowController.
    void showWindow() override;
    void closeWindow() override;
    PreviewCommands* previewCommands() const override;
    void runExportPanel(const QString& suggestedName, ExportSettings* settings,
                        std::function<void(const QString& path)> done) override;
    void showError(const QString& message, const QString& details) override;
    // A question on the window: Save, Delete or Cancel.
    KeepChoice askToKeepNewDocument(const QString& documentName) override;
    // A question on the window: Revert or Cancel.
    bool askToRevert(const QString& documentName) override;
    void runSavePanel(const QString& suggestedName, std::function<void(const QString& path)> done) override;

    // Test seam: answers askToKeepNewDocument without showing the question.
    void setKeepChoiceAnswer(std::function<KeepChoice(const QString& documentName)> answer)
    {
        m_keepChoiceAnswer = std::move(answer);
    }
    // Test seam: answers askToRevert without showing the question.
    void setRevertAnswer(std::function<bool(const QString& documentName)> answer)
    {
        m_revertAnswer = std::move(answer);
    }

Q_SIGNALS:
    // Once when the tabs are made and after every change of the selected tab: for the toolbar.
    void selectedTabChanged(const QString& identifier);

private:
    void observeSelectedTab();
    // Starts the panel in the kind's last folder, names the file and remembers the folder chosen.
    void runFilePanel(QFileDialog* panel, DialogFolders::Kind kind, const QString& suggestedName,
                      std::function<void(const QString& path)> done);

    QPointer<MainWindow> m_window;
    QPointer<SettingsStore> m_settings;
    MainSplitViewController* m_split = nullptr;
    TabToolbar* m_toolbar = nullptr;
    QuickBar* m_quickBar = nullptr;
    QMetaObject::Connection m_selectedTabToken;
    QMetaObject::Connection m_quickBarSettingToken;
    std::function<KeepChoice(const QString&)> m_keepChoiceAnswer;
    std::function<bool(const QString&)> m_revertAnswer;
};

} // namespace wux
