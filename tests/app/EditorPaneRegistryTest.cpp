/*
 * Checks how panes registered under tab names reach the tabs of a document's main window. The
 * registry is filled and given to the window factory before the document builds its windows;
 * switching tabs then shows which content item the document displays.
 */
#include "app/ContentTabViewController.h"
#include "app/EditorPaneRegistry.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindowController.h"
#include "app/ShellWindowFactory.h"
#include "document/Document.h"
#include "document/Model.h"
#include "editors/BaseViewController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Ties its tab to the model's plain item, and answers null as long as no model has been set.
class PlainPane : public BaseViewController
{
public:
    ContentItem* contentItem() const override { return model() ? model()->plain() : nullptr; }
};

TEST(EditorPaneRegistry, RegisteredPanesTakeTheirTabsAndGetTheModelAndTheDocument)
{
    QTemporaryDir autosave;
    ShellWindowFactory factory;
    // Stays null until the registered function runs, so the later check proves that the pane was
    // really built.
    PlainPane* made = nullptr;
    EditorPaneRegistry panes;
    panes.add(u"Text"_s, [] { return new QLabel(u"replaced by the next entry"_s); });
    // The same name again replaces the entry above, so four calls leave three entries.
    panes.add(u"Text"_s, [&made] { return made = new PlainPane; });
    // An unknown name stays in the registry but adds no tab: the count below is still 13.
    panes.add(u"NoSuchTab"_s, [] { return new QLabel(u"never placed"_s); });
    panes.add(u"Customize"_s, [] { return new BaseViewController; });
    factory.setEditorPanes(panes);
    ASSERT_EQ(panes.entries().size(), 3u);

    Document document;
    document.setAutosaveFolder(autosave.path());
    document.setWindowFactory(&factory);
    document.makeWindowControllers();
    auto* controller = qobject_cast<MainWindowController*>(document.documentWindowController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->document(), &document);
    ContentTabViewController* tabs = controller->splitViewController()->contentTabViewController();

    const int text = *tabs->indexOfTabViewItem(u"Text"_s);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tabs->paneAt(text), made);
    EXPECT_EQ(made->representedObject(), document.model());
    EXPECT_EQ(made->document(), &document);
    EXPECT_NE(qobject_cast<QLabel*>(tabs->paneAt(*tabs->indexOfTabViewItem(u"Phone"_s))), nullptr)
        << "a kind without a pane keeps its placeholder";
    EXPECT_EQ(tabs->count(), 13);

    document.model()->plain()->setText(u"typed"_s);
    // This must land in another item than the plain one, or "typed" would be overwritten and the
    // last text check would fail.
    document.model()->displayedContent()->setText(u"other"_s);
    // This pane is a bare BaseViewController, so choosing its tab leaves the displayed content as
    // it was. Choosing Text afterwards switches it to the plain item.
    tabs->setSelectedTabViewItemIndex(*tabs->indexOfTabViewItem(u"Customize"_s));
    document.showWindows();
    EXPECT_EQ(document.model()->displayedContent()->text(), u"other"_s);
    tabs->setSelectedTabViewItemIndex(text);
    EXPECT_EQ(document.model()->displayedContent()->text(), u"typed"_s);

    document.showContentAction();
    ASSERT_NE(document.viewableContentWindowController(), nullptr);
    EXPECT_EQ(document.viewableContentWindowController()->document(), &document);
    // Deleted by hand while the document, the factory and the autosave folder still exist.
    delete controller->window();
}

} // namespace
} // namespace wux
