#pragma once

#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QString>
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

// Types the text one key event per event-loop turn, as a user does.
inline void typeSlowly(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClicks(widget, QString(c));
        endEventLoopTurn();
    }
}

} // namespace wux::test
