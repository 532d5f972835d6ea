#include "app/AppDelegate.h"
#include "app/DocumentController.h"
#include "app/ReviewScreenshot.h"
#include "app/ShellWindowFactory.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileDialog>
#include <QIcon>

#include <memory>

namespace {

// The non-native open panel; each chosen file opens in its own window.
void runOpenPanel(wux::WUXDocumentController* controller)
{
    auto* panel = new QFileDialog(nullptr, QApplication::translate("main", "Open"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilters(
        {QApplication::translate("main", "Wux document (*.wux)"), QApplication::translate("main", "All files (*)")});
    QObject::connect(panel, &QFileDialog::filesSelected, panel, [controller](const QStringList& paths) {
        for (const QString& path : paths)
            controller->openDocument(path);
    });
    panel->open();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wux"));
    QApplication::setApplicationDisplayName(QStringLiteral("Wux"));
    QApplication::setOrganizationName(QStringLiteral("vantrelo"));
    QApplication::setOrganizationDomain(QStringLiteral("vantrelo.com"));
    QApplication::setApplicationVersion(QStringLiteral(WUX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.vantrelo.Wux"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/wux.svg")));
    QApplication::setQuitOnLastWindowClosed(wux::AppDelegate::applicationShouldTerminateAfterLastWindowClosed());

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::translate("main", "Designs QR codes."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QApplication::translate("main", "Documents to open."),
                                 QStringLiteral("[files...]"));
    // The review screenshot of scripts/screenshot.
    QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("file"));
    QCommandLineOption screenshotDelay(QStringLiteral("screenshot-delay"), QString(), QStringLiteral("ms"),
                                       QStringLiteral("2500"));
    QCommandLineOption screenshotTab(QStringLiteral("screenshot-tab"), QString(), QStringLiteral("identifier"));
    for (QCommandLineOption* option : {&screenshot, &screenshotDelay, &screenshotTab}) {
        option->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(*option);
    }
    parser.process(app);
    const bool review = parser.isSet(screenshot);

    wux::SettingsStore& settings = wux::SettingsStore::standard();
    std::unique_ptr<wux::WUXDocumentController> documents;
    wux::ShellWindowFactory windows({
        [&documents] { documents->newDocument(); },
        [&documents] { runOpenPanel(documents.get()); },
        [] { QApplication::closeAllWindows(); },
    });
    wux::DocumentWindowFactory::setShared(&windows);

    wux::AppDelegate::Hooks hooks;
    hooks.makeDocumentController = [&] {
        if (!documents)
            documents = std::make_unique<wux::WUXDocumentController>(settings, &windows);
    };
    wux::AppDelegate delegate(settings, hooks);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&] {
        documents->prepareToQuit();
        delegate.applicationWillTerminate();
    });
    delegate.applicationWillFinishLaunching();

    const QStringList files = parser.positionalArguments();
    if (!review) {
        const auto role = documents->startSingleInstance(wux::WUXDocumentController::defaultServerName(), files);
        if (role == wux::WUXDocumentController::InstanceRole::Secondary)
            return 0;
    }
    for (const QString& file : files)
        documents->openDocument(file);
    if (files.isEmpty() && !review)
        documents->reopenAutosavedDocuments();
    if (documents->documents().isEmpty())
        documents->newDocument();

    delegate.applicationDidFinishLaunching();

    std::unique_ptr<wux::ReviewScreenshot> shot;
    if (review) {
        shot = std::make_unique<wux::ReviewScreenshot>(parser.value(screenshot), parser.value(screenshotDelay).toInt(),
                                                       parser.value(screenshotTab));
        shot->start();
    }
    const int result = QApplication::exec();
    wux::DocumentWindowFactory::setShared(nullptr);
    return result;
}
