/*
 * Assembles a document window from toolbar, split view and quick bar, and runs its panels and
 * questions. Choosing a tab is a loop: a request from a bar or the menu ends in
 * toolbarSelectTabAction, which sets the index of the tabs, and their change signal returns as
 * selectedTabChanged to mark the item in both bars. The export and save panels share runFilePanel,
 * which keeps the folder last used and reports the path. The controller is a child of its window
 * and is deleted with it.
 */
#include "MainWindowController.h"

#include "ContentTabViewController.h"
#include "ImageViewController.h"
#include "MainSplitViewController.h"
#include "MainWindow.h"
#include "ExportPanel.h"
#include "QuickBar.h"
#include "SaveAccessoryView.h"
#include "TabSelection.h"
#include "TabToolbar.h"
#include "platform/DefaultsSettings.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

MainWindowController::MainWindowController()
    : m_window(new MainWindow)
    , m_split(new MainSplitViewController(m_window))
{
    setObjectName(u"MainWindowController"_s);
    // Deleted with the window it controls.
    setParent(m_window);
    // The content, with the quick bar under it.
    auto* content = new QWidget(m_window);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_split, 1);
    m_quickBar = new QuickBar(content);
    m_quickBar->hide();
    layout->addWidget(m_quickBar);
    m_window->setCentralWidget(content);

    m_toolbar = new TabToolbar(m_window);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_toolbar, &TabToolbar::tabRequested, this, &MainWindowController::toolbarSelectTabAction);
    connect(m_quickBar, &QuickBar::tabRequested, this, &MainWindowController::toolbarSelectTabAction);
    connect(this, &MainWindowController::selectedTabChanged, m_toolbar,
            [this](const QString& identifier) { m_toolbar->selectItem(identifier); });
    connect(this, &MainWindowController::selectedTabChanged, m_quickBar,
            [this](const QString& identifier) { m_quickBar->selectItem(identifier); });
    // Comes last because it reports the current tab at once, and both bars must be connected by
    // then to show it.
    observeSelectedTab();
}

void MainWindowController::setSettings(SettingsStore* settings)
{
    m_settings = settings;
    m_toolbar->setSettings(settings);
    m_quickBar->setSettings(settings);
    // Cuts the connection to the store set before, whose changes must no longer move the quick
    // bar. With null settings no new one is made, and follow hides the bar.
    disconnect(m_quickBarSettingToken);
    const auto follow = [this] { m_quickBar->setVisible(m_settings && defaults::showQuickBar.boolValue(*m_settings)); };
    if (settings) {
        m_quickBarSettingToken = connect(settings, &SettingsStore::valueChanged, this, [follow](const QString& key) {
            if (key == defaults::showQuickBar.key)
                follow();
        });
    }
    // The signal tells only of later changes, so the present value is applied here.
    follow();
}

MainWindowController::~MainWindowController()
{
    // Cut while the members still exist; QObject's own destructor would do it only after they are
    // gone.
    disconnect(m_selectedTabToken);
}

void MainWindowController::setContent(const Content& content)
{
    m_split->setModelObjects(content.model, content.displayedContent, content.customization, content.exportSettings);
}

void MainWindowController::setMenuCommands(const MenuCommands& commands)
{
    MenuCommands own = commands;
    // A handler supplied by the caller wins. The default one holds a guarded pointer, so it does
    // nothing once the controller is gone.
    if (!own.selectTab) {
        QPointer<MainWindowController> self(this);
        own.selectTab = [self](QObject* sender) {
            if (self)
                self->toolbarSelectTabAction(sender);
        };
    }
    // The window deletes a previous menu bar.
    m_window->setMenuBar(MenuBuilder::build(m_window, own));
}

void MainWindowController::setCloseGuard(std::function<bool()> guard)
{
    m_window->setCloseGuard(std::move(guard));
}

void MainWindowController::observeSelectedTab()
{
    ContentTabViewController* tabs = m_split->contentTabViewController();
    if (!tabs)
        return;
    // Nothing is sent while the selected index has no identifier, so receivers can rely on getting
    // one.
    const auto report = [this] {
        if (const std::optional<QString> identifier = selectedTabIdentifier())
            Q_EMIT selectedTabChanged(*identifier);
    };
    m_selectedTabToken = connect(tabs, &ContentTabViewController::selectedTabViewItemIndexChanged, this, report);
    report();
}

std::optional<QString> MainWindowController::selectedTabIdentifier() const
{
    ContentTabViewController* tabs = m_split->contentTabViewController();
    return tabs ? tabs->identifierAt(tabs->selectedTabViewItemIndex()) : std::nullopt;
}

void MainWindowController::toolbarSelectTabAction(QObject* sender)
{
    // A sender that names no tab, or a tab the view does not have, leaves the selection as it is.
    const std::optional<QString> identifier = tabIdentifierForSender(sender);
    if (!identifier)
        return;
    ContentTabViewController* tabs = m_split->contentTabViewController();
    if (!tabs)
        return;
    if (const std::optional<int> index = tabs->indexOfTabViewItem(identifier))
        tabs->setSelectedTabViewItemIndex(*index);
}

void MainWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MainWindowController::closeWindow()
{
    // The close guard is not asked on this way, so anything to be settled with the user has to be
    // settled before the call.
    if (m_window)
        m_window->closeWithoutAsking();
}

PreviewCommands* MainWindowController::previewCommands() const
{
    return m_split->imageViewController();
}

void MainWindowController::runExportPanel(const QString& suggestedName, ExportSettings* settings,
                                          std::function<void(const QString& path)> done)
{
    auto* panel = new ExportPanel(m_window, settings);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    runFilePanel(panel, DialogFolders::Kind::Export, suggestedName, std::move(done));
}

void MainWindowController::runFilePanel(QFileDialog* panel, DialogFolders::Kind kind, const QString& suggestedName,
                                        std::function<void(const QString& path)> done)
{
    // The callback captures this pointer, so an open panel stays with the store it started with
    // even if setSettings is called meanwhile; that store must outlive the panel.
    SettingsStore* settings = m_settings;
    if (settings)
        panel->setDirectory(DialogFolders(*settings).folder(kind));
    // The bare name is taken relative to the panel's directory, so the folder is set first.
    panel->selectFile(suggestedName);
    // The panel is a child of the window: a closed window takes it and its callback along.
    connect(panel, &QFileDialog::fileSelected, panel, [done, settings, kind](const QString& path) {
        // The folder is remembered before the caller is told, so it is stored by the time done
        // acts on the path.
        if (settings)
            DialogFolders(*settings).remember(kind, path);
        done(path);
    });
    // Cancelling answers with an empty path, which callers must treat as "no file".
    connect(panel, &QDialog::rejected, panel, [done] { done(QString()); });
    panel->open();
}

DocumentWindowController::KeepChoice MainWindowController::askToKeepNewDocument(const QString& documentName)
{
    // A preset answer takes the place of the question, and no box is shown.
    if (m_keepChoiceAnswer)
        return m_keepChoiceAnswer(documentName);
    QMessageBox box(QMessageBox::Question, tr("Keep this document?"),
                    tr("Do you want to keep the new document \"%1\"?").arg(documentName), QMessageBox::NoButton,
                    m_window);
    box.setInformativeText(tr("You can save it, or delete it and its changes."));
    QPushButton* save = box.addButton(tr("Save…"), QMessageBox::AcceptRole);
    QPushButton* remove = box.addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.setWindowModality(Qt::WindowModal);
    // Runs its own event loop and returns only when the box is closed, so other events are handled
    // in the meantime.
    box.exec();
    if (box.clickedButton() == save)
        return KeepChoice::Save;
    if (box.clickedButton() == remove)
        return KeepChoice::Delete;
    // Escape and closing the box end here as well, so only an explicit click saves or deletes.
    return KeepChoice::Cancel;
}

bool MainWindowController::askToRevert(const QString& documentName)
{
    if (m_revertAnswer)
        return m_revertAnswer(documentName);
    QMessageBox box(QMessageBox::Warning, tr("Revert to Saved"),
                    tr("Do you want to revert “%1” to the version last saved?").arg(documentName),
                    QMessageBox::NoButton, m_window);
    box.setObjectName(u"revertQuestion"_s);
    box.setInformativeText(tr("Your current changes will be lost."));
    QPushButton* revert = box.addButton(tr("Revert"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Return picks Cancel, so the changes are not lost by a stray key press.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == revert;
}

void MainWindowController::runSavePanel(const QString& suggestedName, std::function<void(const QString& path)> done)
{
    auto* panel = new QFileDialog(m_window, tr("Save"));
    panel->setObjectName(u"savePanel"_s);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setWindowModality(Qt::WindowModal);
    panel->setNameFilter(tr("Wux document (*.wux)"));
    // A name typed without a suffix gets this one: "Draft" becomes "Draft.wux".
    panel->setDefaultSuffix(u"wux"_s);
    runFilePanel(panel, DialogFolders::Kind::Save, suggestedName, std::move(done));
}

void MainWindowController::showError(const QString& message, const QString& details)
{
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, m_window);
    box->setObjectName(u"errorAlert"_s);
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // open returns at once, unlike exec, so the caller does not wait for the answer; the box is on
    // the heap for that reason and deletes itself when closed.
    box->open();
}

} // namespace wux
