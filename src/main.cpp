/*
 * Starts the application and runs its event loop. A plain request for help or version is answered
 * by a core application without a window. Otherwise the settings, the command table, the window
 * factory and the delegate are set up in that order, with the document controller created late,
 * through a hook given to the delegate. Then the named files, the autosaved documents or a new
 * document are opened, and a screenshot run is started if the command line asks for one.
 */
#include "app/AboutDialog.h"
#include "app/AppDelegate.h"
#include "app/DialogFolders.h"
#include "app/DocumentController.h"
#include "app/Feedback.h"
#include "app/Preferences.h"
#include "app/PreferencesWindowController.h"
#include "app/ReviewScreenshot.h"
#include "app/ShellWindowFactory.h"
#include "app/UpdatedVersionTrigger.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileDialog>
#include <QIcon>

#include <cstring>
#include <memory>

namespace {

// Both ways of starting share this. Qt derives default settings and data locations from these
// names, so main sets them before it asks for the settings store.
void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Wux"));
    QCoreApplication::setOrganizationName(QStringLiteral("vantrelo"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vantrelo.com"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WUX_VERSION));
}

// The command line: documents to open, the standard help and version options, and the hidden
// options of the review screenshot (scripts/screenshot).
struct CommandLine
{
    QCommandLineParser parser;
    QCommandLineOption screenshot {QStringLiteral("screenshot"), QString(), QStringLiteral("file")};
    // The one option with a default value; the others read as empty text when they are absent.
    QCommandLineOption screenshotDelay {QStringLiteral("screenshot-delay"), QString(), QStringLiteral("ms"),
                                        QStringLiteral("2500")};
    QCommandLineOption screenshotTab {QStringLiteral("screenshot-tab"), QString(), QStringLiteral("identifier")};
    QCommandLineOption screenshotClick {QStringLiteral("screenshot-click"), QString(), QStringLiteral("object")};
    QCommandLineOption screenshotBatchGrid {QStringLiteral("screenshot-batch-grid"), QString(), QStringLiteral("file")};
    QCommandLineOption screenshotPreferences {QStringLiteral("screenshot-preferences"), QString()};

    CommandLine()
    {
        parser.setApplicationDescription(QCoreApplication::translate("main", "Designs QR codes."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("files"), QCoreApplication::translate("main", "Documents to open."),
                                     QStringLiteral("[files...]"));
        // The parser stores a copy of each option, so the flag has to be set before addOption() or
        // the option would show up in the help.
        for (QCommandLineOption* option : {&screenshot, &screenshotDelay, &screenshotTab, &screenshotClick,
                                           &screenshotBatchGrid, &screenshotPreferences}) {
            option->setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(*option);
        }
    }
};

// Help and version need no window: they are answered before anything connects to a display.
bool asksOnlyForHelpOrVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // After "--" the parser takes everything as a file name, so "-- -v" is no request for the
        // version.
        if (std::strcmp(argument, "--") == 0)
            return false;
        // Only whole arguments match. A combined form such as "-vh" goes on to the full start,
        // where the parser deals with it.
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argument, option) == 0)
                return true;
        }
    }
    return false;
}

// The non-native open panel, in the folder last opened from; each chosen file opens in its own
// window.
void runOpenPanel(wux::WUXDocumentController* controller, wux::SettingsStore& settings)
{
    // open() returns at once, so the panel has to outlive this function. It lives on the heap
    // without a parent and deletes itself when closed.
    auto* panel = new QFileDialog(nullptr, QApplication::translate("main", "Open"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilters(
        {QApplication::translate("main", "Wux document (*.wux)"), QApplication::translate("main", "All files (*)")});
    panel->setDirectory(wux::DialogFolders(settings).folder(wux::DialogFolders::Kind::Open));
    // The panel is the context object, so the connection ends with it. The controller is held as a
    // bare pointer and settings by reference; both must outlive the panel.
    QObject::connect(panel, &QFileDialog::filesSelected, panel, [controller, &settings](const QStringList& paths) {
        if (!paths.isEmpty())
            wux::DialogFolders(settings).remember(wux::DialogFolders::Kind::Open, paths.constFirst());
        for (const QString& path : paths)
            controller->openDocument(path);
    });
    panel->open();
}

} // namespace

int main(int argc, char* argv[])
{
    if (asksOnlyForHelpOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        setApplicationIdentity();
        CommandLine commandLine;
        // Prints the text and ends the process.
        commandLine.parser.process(core);
        // process() ends the program itself for help, version and parse errors, so this covers the
        // case where it does return.
        return 0;
    }

    QApplication app(argc, argv);
    setApplicationIdentity();
    QApplication::setApplicationDisplayName(QStringLiteral("Wux"));
    QApplication::setDesktopFileName(QStringLiteral("com.vantrelo.Wux"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/wux.svg")));
    QApplication::setQuitOnLastWindowClosed(wux::AppDelegate::applicationShouldTerminateAfterLastWindowClosed());

    CommandLine commandLine;
    commandLine.parser.process(app);
    // A screenshot run skips the single-instance check and the reopening of autosaved documents
    // below, so neither another running instance nor earlier work changes the picture.
    const bool review = commandLine.parser.isSet(commandLine.screenshot);

    wux::SettingsStore& settings = wux::SettingsStore::standard();
    // Still null here. The lambdas capture the pointer variable by reference, not its value, so
    // they reach the controller created later; none of those using it may run before that.
    std::unique_ptr<wux::WUXDocumentController> documents;
    wux::ShellWindowFactory::ApplicationCommands commands;
    commands.newDocument = [&documents] { documents->newDocument(); };
    commands.openDocument = [&documents, &settings] { runOpenPanel(documents.get(), settings); };
    commands.recentDocuments.paths = [&documents] { return documents->recentDocumentPaths(); };
    commands.recentDocuments.open = [&documents](const QString& path) { documents->openRecentDocument(path); };
    commands.recentDocuments.clear = [&documents] { documents->clearRecentDocuments(); };
    commands.recentDocuments.watch = [&documents](QObject* context, std::function<void()> changed) {
        // When context is destroyed, Qt drops the connection, so changed isn't called after its
        // owner has gone.
        QObject::connect(documents.get(), &wux::WUXDocumentController::recentDocumentPathsChanged, context,
                         std::move(changed));
    };
    commands.quit = [&documents] { documents->requestQuit(); };
    commands.about = [] { wux::AboutDialog::showShared(); };
    commands.showPreferences = [] { wux::Preferences::shared().showPreferencesAction(); };
    commands.rate = [] { wux::Feedback::shared().rateOnAppStoreAction(); };
    commands.canRate = {[] { return wux::Feedback::shared().canRate(); },
                        [](QObject* context, std::function<void()> changed) {
                            wux::Feedback::shared().rateValidation().watch(context, std::move(changed));
                        }};
    commands.emailSupport = [] { wux::Feedback::shared().emailSupportAction(); };
    commands.reportProblem = [] { wux::Feedback::shared().reportBugAction(); };
    wux::ShellWindowFactory windows(commands);
    wux::DocumentWindowFactory::setShared(&windows);

    wux::AppDelegate::Hooks hooks;
    hooks.showWhatsNew = [] { wux::UpdatedVersionTrigger::shared().showWindow(); };
    hooks.preferences = [] { return &wux::Preferences::shared(); };
    hooks.feedback = [] { return &wux::Feedback::shared(); };
    hooks.makeDocumentController = [&] {
        // A repeated call keeps the first controller, and the documents it holds, instead of
        // replacing it.
        if (!documents)
            documents = std::make_unique<wux::WUXDocumentController>(settings, &windows);
    };
    wux::AppDelegate delegate(settings, hooks);
    // The signal comes as the event loop ends, while the locals of main still exist. The documents
    // are prepared before the delegate is told.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&] {
        documents->prepareToQuit();
        delegate.applicationWillTerminate();
    });
    // Has to come before the first direct use of documents below: the hook that creates the
    // controller is called nowhere in main itself.
    delegate.applicationWillFinishLaunching();

    const QStringList files = commandLine.parser.positionalArguments();
    if (!review) {
        // The file names go along with the call. A secondary instance ends here with exit code 0
        // and opens none of them itself.
        const auto role = documents->startSingleInstance(wux::WUXDocumentController::defaultServerName(), files);
        if (role == wux::WUXDocumentController::InstanceRole::Secondary)
            return 0;
    }
    for (const QString& file : files)
        documents->openDocument(file);
    // Naming a file on the command line leaves the autosaved documents alone.
    if (files.isEmpty() && !review)
        documents->reopenAutosavedDocuments();
    // Checked after both attempts, so it covers a start with nothing to reopen as well as one
    // where no named file could be opened.
    if (documents->documents().isEmpty())
        documents->newDocument();

    delegate.applicationDidFinishLaunching();

    // Declared outside the branch, so that the object lives until the event loop has ended.
    std::unique_ptr<wux::ReviewScreenshot> shot;
    if (review) {
        // A delay that is no number becomes 0, as toInt() gives for unreadable text; without the
        // option it is 2500.
        shot = std::make_unique<wux::ReviewScreenshot>(commandLine.parser.value(commandLine.screenshot),
                                                       commandLine.parser.value(commandLine.screenshotDelay).toInt(),
                                                       commandLine.parser.value(commandLine.screenshotTab));
        shot->setClickTarget(commandLine.parser.value(commandLine.screenshotClick));
        if (commandLine.parser.isSet(commandLine.screenshotBatchGrid)) {
            QFile grid(commandLine.parser.value(commandLine.screenshotBatchGrid));
            // If the file can't be opened, the run goes on without a grid text.
            if (grid.open(QIODevice::ReadOnly))
                shot->setBatchGridText(QString::fromUtf8(grid.readAll()));
        }
        if (commandLine.parser.isSet(commandLine.screenshotPreferences)) {
            wux::Preferences::shared().showPreferencesAction();
            shot->setWindow([] { return wux::Preferences::shared().windowController()->window(); });
        }
        shot->start();
    }
    const int result = QApplication::exec();
    // The factory is a local of main, so the shared pointer is cleared before the factory is
    // destroyed.
    wux::DocumentWindowFactory::setShared(nullptr);
    return result;
}
