/*
 * Checks when a pane makes its content item the document's displayed text, and how a represented
 * object reaches bindings and child panes. The fixture stacks two panes that have an item and one
 * plain pane inside a test window, so switching the stack shows one pane and hides another. The
 * panes get the model in SetUp(), while each test decides when the window gets the document. A
 * refresh needs the model, the document and a fresh show together. The tests at the end use bare
 * panes without a window.
 */
#include "EditorTestSupport.h"
#include "document/Model.h"
#include "editors/BaseViewController.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// An editor pane of one content kind, as the editors declare them.
template <auto Member> class ItemPane : public BaseViewController
{
public:
    // model() is null without a represented object and also with one that is not a Model, so the
    // member pointer may only be applied after this check.
    ContentItem* contentItem() const override { return model() ? (model()->*Member)() : nullptr; }
};
using EmailPane = ItemPane<&Model::email>;
using SmsPane = ItemPane<&Model::sms>;

// Counts the messages written while it lives, but for the offscreen platform's own notes.
class MessageCounter
{
public:
    // A message handler is a plain function without a context argument, so the count has to be
    // static. It restarts at zero here, and two counters alive at once would share it.
    MessageCounter() { s_count = 0, m_previous = qInstallMessageHandler(&count); }
    ~MessageCounter() { qInstallMessageHandler(m_previous); }
    int messages() const { return s_count; }

private:
    static void count(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        // Messages are not passed on to the previous handler, so they stay out of the test output
        // while a counter lives.
        if (!message.contains(u"propagateSizeHints"_s))
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous;
};

// A document window with the three panes in a stack, as the content tabs hold them.
class PaneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.setAutosaveFolder(autosave.path());
        windowController = new test::TestDocumentWindow;
        stack = new QStackedWidget;
        windowController->layout->addWidget(stack);
        // The casts give the list one element type. The first widget added becomes the stack's
        // current one, so email is current until a test switches.
        for (BaseViewController* pane :
             {static_cast<BaseViewController*>(email), static_cast<BaseViewController*>(sms), customize}) {
            stack->addWidget(pane);
            pane->setRepresentedObject(document.model());
        }
        Model* model = document.model();
        model->email()->setRecepient(u"ada@example.com"_s);
        model->sms()->setNumber(u"+4930123"_s);
        model->sms()->setText(u"Hello"_s);
        // Comes after the item edits, so whatever they did to the displayed text is overwritten
        // and "initial" means that no pane has refreshed it.
        model->displayedContent()->setText(u"initial"_s);
    }

    void TearDown() override { windowController->destroy(); }

    QString displayed() const { return document.model()->displayedContent()->text(); }

    // Declared before the document, so the folder is removed only after the document is gone.
    QTemporaryDir autosave;
    Document document;
    test::TestDocumentWindow* windowController = nullptr;
    QStackedWidget* stack = nullptr;
    // The panes are created without a parent; addWidget() in SetUp() hands them to the stack,
    // which then owns them.
    EmailPane* email = new EmailPane;
    SmsPane* sms = new SmsPane;
    BaseViewController* customize = new BaseViewController;
};

TEST_F(PaneFixture, ShowingAPaneMakesItsItemTheDisplayedTextAndTheCustomisationPaneKeepsIt)
{
    windowController->setDocument(&document);
    // Switches away from email before the window shows, since otherwise its item would replace
    // "initial" at once.
    stack->setCurrentWidget(customize);
    windowController->showWindow();
    EXPECT_EQ(displayed(), u"initial"_s);

    stack->setCurrentWidget(email);
    EXPECT_EQ(displayed(), document.model()->email()->qrString());
    stack->setCurrentWidget(sms);
    EXPECT_EQ(displayed(), document.model()->sms()->qrString());
    stack->setCurrentWidget(customize);
    EXPECT_EQ(displayed(), document.model()->sms()->qrString());
}

TEST_F(PaneFixture, AShowBeforeTheDocumentIsAttachedChangesNothingAndTheNextRefreshes)
{
    const MessageCounter counter;
    windowController->showWindow();
    stack->setCurrentWidget(sms);
    EXPECT_EQ(displayed(), u"initial"_s);
    EXPECT_EQ(email->document(), nullptr);

    windowController->setDocument(&document);
    EXPECT_EQ(sms->document(), &document);
    // Attaching the document does not refresh the pane already on screen. The text is still
    // "initial" after this switch, and sms has to be shown again to change it.
    stack->setCurrentWidget(customize);
    EXPECT_EQ(displayed(), u"initial"_s);
    stack->setCurrentWidget(sms);
    EXPECT_EQ(displayed(), document.model()->sms()->qrString());
    EXPECT_EQ(counter.messages(), 0);
}

TEST_F(PaneFixture, APaneWithoutModelOrOutsideAWindowRefreshesNothing)
{
    const MessageCounter counter;
    windowController->setDocument(&document);
    stack->setCurrentWidget(customize);
    windowController->showWindow();
    sms->setRepresentedObject(nullptr);
    stack->setCurrentWidget(sms);
    EXPECT_EQ(sms->contentItem(), nullptr);
    EXPECT_EQ(displayed(), u"initial"_s);

    QObject notAModel;
    sms->setRepresentedObject(&notAModel);
    // sms is already the current pane, so it must be left and entered again to get another show.
    stack->setCurrentWidget(customize);
    stack->setCurrentWidget(sms);
    EXPECT_EQ(displayed(), u"initial"_s);

    // Has a model but no document window around it, so document() is null and showing it must
    // leave the text alone.
    SmsPane alone;
    alone.setRepresentedObject(document.model());
    alone.show();
    EXPECT_EQ(alone.document(), nullptr);
    EXPECT_EQ(displayed(), u"initial"_s);
    EXPECT_EQ(counter.messages(), 0);
}

TEST(BaseViewController, TheRepresentedObjectReachesTheChildrenAddedSoFar)
{
    Model model;
    BaseViewController parent;
    BaseViewController first;
    BaseViewController second;
    parent.addChildViewController(&first);
    parent.addChildViewController(&second);

    parent.setRepresentedObject(&model);
    EXPECT_EQ(first.representedObject(), &model);
    EXPECT_EQ(second.representedObject(), &model);
    parent.setRepresentedObject(nullptr);
    EXPECT_EQ(first.representedObject(), nullptr);
    EXPECT_EQ(second.representedObject(), nullptr);

    parent.setRepresentedObject(&model);
    BaseViewController later;
    parent.addChildViewController(&later);
    EXPECT_EQ(later.representedObject(), nullptr);
    EXPECT_EQ(parent.childViewControllers().size(), 3u);
    // The parent already holds this model, yet the call must still go through to the children.
    // Returning early on an unchanged object would leave the late child at null.
    parent.setRepresentedObject(&model);
    EXPECT_EQ(later.representedObject(), &model);
}

TEST(BaseViewController, TheBindingsFollowTheRepresentedObject)
{
    Model first;
    first.plain()->setText(u"one"_s);
    Model second;
    second.plain()->setText(u"two"_s);
    BaseViewController pane;
    QLineEdit field;
    pane.binder().bind(&field, "text", u"plain.text"_s);
    pane.setRepresentedObject(&first);
    EXPECT_EQ(pane.model(), &first);
    EXPECT_EQ(field.text(), u"one"_s);
    pane.setRepresentedObject(&second);
    EXPECT_EQ(field.text(), u"two"_s);
    QObject other;
    // An object that is not a Model has nothing at "plain.text", so the field is blanked instead
    // of keeping "two".
    pane.setRepresentedObject(&other);
    EXPECT_EQ(pane.model(), nullptr);
    EXPECT_EQ(field.text(), QString());
}

} // namespace
} // namespace wux
