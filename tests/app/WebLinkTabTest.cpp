#include "app/ContentTabViewController.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/ShellWindowFactory.h"
#include "batch/WWWBatchProcessingViewController.h"
#include "content/Web.h"
#include "document/DisplayedContent.h"
#include "document/Document.h"
#include "document/Model.h"
#include "editors/WWWViewController.h"
#include "editors/WebAddressTextView.h"
#include "shortening/WWWShorteningViewController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// The web-link tab holds its editor with the shortening and batch panes, all with the document's model.
TEST(WebLinkTab, HoldsTheEditorWithItsShorteningAndBatchPanes)
{
    QTemporaryDir autosave;
    ShellWindowFactory factory;
    Document document;
    document.setAutosaveFolder(autosave.path());
    document.setWindowFactory(&factory);
    document.model()->web()->setAddress(u"example.com"_s);
    document.makeWindowControllers();
    auto* controller = qobject_cast<MainWindowController*>(document.documentWindowController());
    ASSERT_NE(controller, nullptr);
    QPointer<MainWindow> window = controller->window();
    controller->showWindow();
    ContentTabViewController* tabs = controller->splitViewController()->contentTabViewController();
    const std::optional<int> index = tabs->indexOfTabViewItem(u"WWW"_s);
    ASSERT_TRUE(index);
    auto* editor = qobject_cast<WWWViewController*>(tabs->paneAt(*index));
    ASSERT_NE(editor, nullptr);
    auto* shortening = qobject_cast<WWWShorteningViewController*>(editor->shorteningViewController());
    auto* batch = qobject_cast<WWWBatchProcessingViewController*>(editor->batchProcessingViewController());
    ASSERT_NE(shortening, nullptr);
    ASSERT_NE(batch, nullptr);
    for (BaseViewController* pane :
         {static_cast<BaseViewController*>(shortening), static_cast<BaseViewController*>(batch)}) {
        EXPECT_TRUE(editor->isAncestorOf(pane));
        EXPECT_EQ(pane->representedObject(), document.model());
        EXPECT_EQ(pane->document(), &document);
    }
    EXPECT_EQ(shortening->urlTextView(), editor->urlTextView());
    EXPECT_NE(shortening->delegate(), nullptr);
    EXPECT_EQ(editor->urlTextView()->toPlainText(), u"example.com"_s);

    tabs->setSelectedTabViewItemIndex(*index);
    test::endEventLoopTurn();
    EXPECT_EQ(document.model()->displayedContent()->text(), u"https://example.com"_s);
    delete window;
}

} // namespace
} // namespace wux
