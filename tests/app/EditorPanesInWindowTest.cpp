/*
 * Loads a stored document, opens its window through a window factory and checks two things: that
 * the form tabs hold the expected editor types, and that walking through the tabs leaves the
 * content alone. The document is compared as JSON before and after the walk, with the fields that
 * follow the display taken out first. The coordinates are the one expected difference, so they are
 * checked on their own and then dropped from both sides.
 */
#include "app/ContentTabViewController.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/ShellWindowFactory.h"
#include "document/Document.h"
#include "editors/CryptoCurrencyViewController.h"
#include "editors/EmailViewController.h"
#include "editors/PaypalViewController.h"
#include "editors/PhoneViewController.h"
#include "editors/SEPAViewController.h"
#include "editors/SMSViewController.h"
#include "editors/TextViewController.h"
#include "document/DocumentWindowController.h"
#include "platform/UndoManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// The document file without what the window itself changes.
QJsonObject contentOf(const Document& document)
{
    // A failed write gives an empty object here instead of an error. The test would still notice,
    // because an empty object has no coordinates to match.
    QJsonObject file = QJsonDocument::fromJson(document.write().value_or(QByteArray())).object();
    file.remove(u"displayedContent"_s);
    file.remove(u"exportSettings"_s);
    return file;
}

// True only if the tab exists and its pane really is a Pane; a missing identifier and a pane of
// another type both give false.
template <typename Pane> bool holds(ContentTabViewController* tabs, const QString& identifier)
{
    const std::optional<int> index = tabs->indexOfTabViewItem(identifier);
    return index && qobject_cast<Pane*>(tabs->paneAt(*index));
}

// The form editors are in their tabs, and showing each one writes nothing into the document.
TEST(EditorPanesInWindowTest, TheFormTabsHoldTheirEditorsAndShowingThemChangesNothing)
{
    QTemporaryDir autosave;
    ShellWindowFactory factory;
    Document document;
    document.setAutosaveFolder(autosave.path());
    document.setWindowFactory(&factory);
    ASSERT_TRUE(document.read(test::readFixture(u"documents/shuffled.wux"_s)));
    document.makeWindowControllers();
    auto* controller = qobject_cast<MainWindowController*>(document.documentWindowController());
    ASSERT_NE(controller, nullptr);
    QPointer<MainWindow> window = controller->window();
    controller->showWindow();
    ContentTabViewController* tabs = controller->splitViewController()->contentTabViewController();
    EXPECT_TRUE(holds<PhoneViewController>(tabs, u"Phone"_s));
    EXPECT_TRUE(holds<SMSViewController>(tabs, u"SMS"_s));
    EXPECT_TRUE(holds<EmailViewController>(tabs, u"Email"_s));
    EXPECT_TRUE(holds<SEPAViewController>(tabs, u"SEPA"_s));
    EXPECT_TRUE(holds<PaypalViewController>(tabs, u"Paypal"_s));
    EXPECT_TRUE(holds<CryptoCurrencyViewController>(tabs, u"Crypto"_s));
    EXPECT_TRUE(holds<TextViewController>(tabs, u"Text"_s));
    // Taken after the window is shown, so what opening the window does to the content already
    // counts as the starting state.
    const QJsonObject before = contentOf(document);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setSelectedTabViewItemIndex(i);
        test::endEventLoopTurn();
    }
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.undoManager()->canUndo());
    // The document holds no location yet: the location tab gives it the place its map shows.
    QJsonObject after = contentOf(document);
    // take() also removes the key from `after`. The same key is removed from `expected` below, so
    // the final comparison covers the remaining content.
    EXPECT_EQ(after.take(u"coordinates"_s).toObject().value(u"coordinate"_s).toArray(), QJsonArray({50.0, 10.0}));
    QJsonObject expected = before;
    expected.remove(u"coordinates"_s);
    // Only the displayed text (and the preview's size in the export settings) follow the tabs.
    EXPECT_EQ(after, expected);
    // The QPointer is null if the window has already been destroyed, and deleting null does
    // nothing.
    delete window;
}

} // namespace
} // namespace wux
