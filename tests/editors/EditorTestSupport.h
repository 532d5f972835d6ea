#pragma once

#include "document/Document.h"
#include "document/DisplayedContent.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"
#include "platform/UrlOpener.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace wux::test {

// A top-level window with its document window controller, as the shell makes them: the
// controller is a direct child of the window. The window owns the controller.
class TestDocumentWindow : public DocumentWindowController
{
public:
    TestDocumentWindow()
        : window(new QWidget(nullptr, Qt::Window))
        , layout(new QVBoxLayout(window))
    {
        setParent(window);
    }

    void showWindow() override { window->show(); }
    void closeWindow() override { window->deleteLater(); }
    void showError(const QString&, const QString&) override { }

    // Deletes the window, and this controller with it.
    void destroy() { delete window.data(); }

    QPointer<QWidget> window;
    QVBoxLayout* layout;
};

// A pane of one editor class in a shown, active document window, with the document's model.
template <typename Pane> class PaneWindow
{
public:
    PaneWindow()
        : windowController(new TestDocumentWindow)
        , pane(new Pane)
    {
        document.setAutosaveFolder(autosave.path());
        windowController->layout->addWidget(pane);
        pane->setFoldAnimationDuration(0);
        pane->setRepresentedObject(document.model());
        windowController->setDocument(&document);
        windowController->window->resize(420, 640);
        windowController->window->show();
        windowController->window->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(windowController->window));
    }
    ~PaneWindow() { windowController->destroy(); }

    QString displayed() const { return document.model()->displayedContent()->text(); }

    QTemporaryDir autosave;
    Document document;
    TestDocumentWindow* windowController;
    Pane* pane;
};

// Types the text one key event per event-loop turn, as a user does.
inline void typeSlowly(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClicks(widget, QString(c));
        endEventLoopTurn();
    }
}

// The default locale for the length of a test.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Records the links opened instead of starting the browser or a viewer.
class OpenedLinks
{
public:
    OpenedLinks()
        : m_previous(UrlOpener::setHandler([this](const QUrl& url) {
            urls << url.toString();
            return true;
        }))
    {
    }
    ~OpenedLinks() { UrlOpener::setHandler(m_previous); }

    QStringList urls;

private:
    UrlOpener::Handler m_previous;
};

} // namespace wux::test
