/*
 * Builds the surroundings the contact tests share: a document window with the contact pane in a
 * widget stack, and a settings store in a temporary folder. ContactSettingsFixture installs its
 * store as the standard one before a test body runs, so it is in place when the test builds a
 * window or pane. ContactWindow then ties document, window and pane together.
 */
#pragma once

#include "EditorTestSupport.h"
#include "document/Model.h"
#include "editors/ContactViewController.h"
#include "platform/SettingsStore.h"

#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wux::test {

// A document window whose content stack holds the contact pane and another pane, as the
// content tabs hold them.
struct ContactWindow
{
    explicit ContactWindow(const QString& autosaveFolder)
    {
        document.setAutosaveFolder(autosaveFolder);
        controller->layout->addWidget(stack);
        stack->addWidget(other);
        stack->addWidget(pane);
        // The fold test checks visibility right after a click, so folding must take no time.
        pane->setFoldAnimationDuration(0);
        pane->setRepresentedObject(document.model());
        controller->setDocument(&document);
    }
    // Runs before the members go, so the document still exists while the window is torn down.
    ~ContactWindow() { controller->destroy(); }

    Contact* contact() const { return document.model()->contact(); }
    QString displayed() const { return document.model()->displayedContent()->text(); }
    template <typename T> T* control(const char* name) const
    {
        T* found = pane->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    Document document;
    TestDocumentWindow* controller = new TestDocumentWindow;
    QStackedWidget* stack = new QStackedWidget;
    QWidget* other = new QWidget;
    ContactViewController* pane = new ContactViewController;
};

// Settings of their own for each test, the preferred format among them.
class ContactSettingsFixture : public ::testing::Test
{
protected:
    ContactSettingsFixture() { SettingsStore::setStandard(&store); }
    ~ContactSettingsFixture() override { SettingsStore::setStandard(nullptr); }

    void preferFormat(qint64 format) { store.setValue(QStringLiteral("contactPreferredFormat"), format); }
    static QByteArray card(const char* name)
    {
        return readFixture(QStringLiteral("vcards/") + QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    // Declared after dir because its path comes from it; members go in reverse order, so the store
    // goes before its folder.
    SettingsStore store {dir.filePath(QStringLiteral("settings.json"))};
};

} // namespace wux::test
