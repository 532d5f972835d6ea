/*
 * Drives the contact pane as a user would: cards are dropped on its button, fields and pop-ups are
 * operated, and the results are read back from the contact, the preview text and the undo manager.
 * Several tests build a ContactWindow on the fixture's settings; those about a replaced model, a
 * missing document or pop-up values use a bare pane with a Model instead. Undo counts and focus
 * are read after the event-loop turn has ended. The last test needs neither window nor settings
 * and checks the phone label pop-up alone.
 */
#include "ContactEditorSupport.h"
#include "editors/ContactPhoneLabelPopupButton.h"
#include "editors/ContactsDragDropButton.h"
#include "editors/FoldGroup.h"
#include "editors/FramedTextField.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

class ContactEditorTest : public test::ContactSettingsFixture
{
protected:
    // Drops vCard data on the window's drop button, as a drag from an address book does.
    static void dropCard(const test::ContactWindow& window, const QByteArray& data)
    {
        // The ASSERTs below return from this helper, not from the test that called it, so a
        // refused drop is reported but the test body goes on.
        auto* button = window.control<ContactsDragDropButton>("dragDropButton");
        QMimeData mime;
        mime.setData(u"text/vcard"_s, data);
        // The enter comes before the drop, as in a real drag. Both events point to mime on the
        // stack, which is enough because sendEvent returns only after the button has handled the
        // event.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &drop);
        ASSERT_TRUE(drop.isAccepted());
    }

    // The controls that only a vCard carries.
    static std::vector<QWidget*> vCardOnly(const test::ContactWindow& window)
    {
        std::vector<QWidget*> controls;
        for (const char* name : {"namePrefixTextField", "nameSuffixTextField", "jobTitleTextField", "companyTextField",
                                 "phoneLabelPopuButton1", "phoneLabelPopuButton2", "socialServicePopUpButton",
                                 "socialNetwork1TextField"})
            controls.push_back(window.control<QWidget>(name));
        return controls;
    }

    // Compares the pane's flag and the controls in one go, so a flag that changes without reaching
    // a control is noticed, with the name of that control in the message.
    static void expectVCardOnlyEnabled(const test::ContactWindow& window, bool enabled)
    {
        EXPECT_EQ(window.pane->allowsAdvancedContactProperties(), enabled);
        for (QWidget* control : vCardOnly(window))
            EXPECT_EQ(control->isEnabled(), enabled) << control->objectName().toStdString();
    }
};

// Follows the format through an import, the pop-up's keys and an erase, checking the flag, the
// enabled controls and the preview as it changes.
TEST_F(ContactEditorTest, AnImportedCardTakesThePreferredFormatAndTheFlagFollows)
{
    test::ContactWindow window(dir.path());
    window.controller->showWindow();
    EXPECT_EQ(window.contact()->formatType(), 0);
    expectVCardOnlyEnabled(window, false);
    // Disabled, a vCard-only field says why.
    EXPECT_TRUE(window.control<FramedTextField>("jobTitleTextField")->isVCardOnly());
    EXPECT_FALSE(window.control<FramedTextField>("middleNameTextField")->isVCardOnly());

    // Set only after the checks on the fresh contact, which has type 0, so the step to type 1 must
    // come from the import.
    preferFormat(1);
    ContactPhoneLabelPopupButton* label = window.control<ContactPhoneLabelPopupButton>("phoneLabelPopuButton2");
    dropCard(window, card("contact-v30-groups.vcf"));
    EXPECT_EQ(window.contact()->formatType(), 1);
    expectVCardOnlyEnabled(window, true);
    EXPECT_EQ(window.control<QComboBox>("formatPopUpButton")->currentIndex(), 1);
    EXPECT_EQ(window.control<QLineEdit>("givenNameTextField")->text(), u"Johnny"_s);
    EXPECT_EQ(window.control<QLineEdit>("companyTextField")->text(), u"Acme, Inc."_s);
    EXPECT_EQ(window.control<QLineEdit>("cityTextField")->text(), u"Cupertino"_s);
    EXPECT_EQ(label->currentIndex(), 2); // CELL
    EXPECT_EQ(window.displayed(), window.contact()->makeVCard());

    // The format pop-up edits the card and keeps the choice for new cards.
    auto* format = window.control<QComboBox>("formatPopUpButton");
    format->setFocus();
    // A key press rather than setCurrentIndex, so the change reaches the combo box as the user's
    // own. Up goes from row 1 to row 0, and the row number is also the format type stored in the
    // contact and the settings.
    QTest::keyClick(format, Qt::Key_Up);
    EXPECT_EQ(window.contact()->formatType(), 0);
    EXPECT_EQ(store.value(u"contactPreferredFormat"_s), QVariant(qint64(0)));
    expectVCardOnlyEnabled(window, false);
    // Type 0 previews as MECARD text, where type 1 above gave a vCard.
    EXPECT_EQ(window.displayed(), window.contact()->makeMECARD());
    // Brings the preference back to 1, which the erase below relies on: with 0 stored, the new
    // card would not be expected to keep the vCard fields enabled.
    QTest::keyClick(format, Qt::Key_Down);
    EXPECT_EQ(store.value(u"contactPreferredFormat"_s), QVariant(qint64(1)));

    // Erase makes a card of the preferred format, so the vCard fields stay enabled.
    window.pane->eraseContactAction();
    EXPECT_EQ(window.contact()->formatType(), 1);
    EXPECT_EQ(window.control<QLineEdit>("givenNameTextField")->text(), QString());
    expectVCardOnlyEnabled(window, true);
}

// Walks one card through the states before, imported and empty, then back again by undo. Whole
// Values are compared, so a field that an undo forgets would show.
TEST_F(ContactEditorTest, ImportAndEraseAreOneNamedUndoStepEachAndShowInThePreview)
{
    test::ContactWindow window(dir.path());
    window.controller->showWindow();
    UndoManager* undo = window.document.undoManager();
    window.contact()->nameComponents()->setGivenName(u"Before"_s);
    // Ends the turn so that the name edit is a finished step of its own before the baseline count
    // is taken. The import then has to add exactly one step and the erase one more, giving steps +
    // 1 and steps + 2.
    test::endEventLoopTurn();
    const Contact::Values before = window.contact()->values();
    const int steps = undo->undoCount();

    dropCard(window, card("contact-v21.vcf"));
    test::endEventLoopTurn();
    const Contact::Values imported = window.contact()->values();
    EXPECT_EQ(imported.nameComponents.givenName, u"Jürgen"_s);
    EXPECT_EQ(undo->undoCount(), steps + 1);
    EXPECT_EQ(undo->undoMenuItemTitle(), u"Undo "_s + ContactViewController::importActionName());
    EXPECT_EQ(window.displayed(), window.contact()->qrString());

    window.control<QAbstractButton>("eraseButton")->click();
    test::endEventLoopTurn();
    // No format is preferred in this test, so the erased card equals default-built values, and the
    // preview below is an empty MECARD.
    EXPECT_EQ(window.contact()->values(), Contact::Values {});
    EXPECT_EQ(undo->undoCount(), steps + 2);
    EXPECT_EQ(undo->undoMenuItemTitle(), u"Undo "_s + ContactViewController::eraseActionName());
    // The preview shows the empty card at once.
    EXPECT_EQ(window.displayed(), u"MECARD:;"_s);

    // The first undo takes back the erase, the second the import. The text field is checked too,
    // since it must follow the contact when undo changes it.
    undo->undo();
    EXPECT_EQ(window.contact()->values(), imported);
    EXPECT_EQ(window.control<QLineEdit>("givenNameTextField")->text(), u"Jürgen"_s);
    undo->undo();
    EXPECT_EQ(window.contact()->values(), before);
    EXPECT_EQ(window.displayed(), window.contact()->qrString());
    EXPECT_EQ(window.control<QLineEdit>("givenNameTextField")->text(), u"Before"_s);
}

TEST_F(ContactEditorTest, UnreadableDataKeepsTheCardAndSaysWhyWithoutItsContent)
{
    test::ContactWindow window(dir.path());
    // Gives the card some content, so that an import that cleared it before failing would be
    // caught by the comparison with before.
    window.contact()->setJobTitle(u"Keep"_s);
    test::endEventLoopTurn();
    const Contact::Values before = window.contact()->values();
    const int steps = window.document.undoManager()->undoCount();
    const QString undoTitle = window.document.undoManager()->undoMenuItemTitle();

    // Three kinds of bad input: a card that never ends, a fixture file and a line that is no card.
    // dropCard asserts that the drop is accepted, so the button takes the data by its type and the
    // refusal comes afterwards.
    for (const QByteArray& data : {QByteArray("BEGIN:VCARD\nN:Secret;Person\n"), card("contact-unreadable.vcf"),
                                   QByteArray("Secret\r\n")}) {
        // Started and collected within each pass, because GoogleTest allows one stdout capture at
        // a time. Each drop must write a single line, and that line must not repeat the word
        // Secret from the card.
        testing::internal::CaptureStdout();
        dropCard(window, data);
        const std::string written = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
        EXPECT_EQ(written.find("Secret"), std::string::npos) << written;
    }
    // A change still waiting for the end of the turn would otherwise escape the undo count below.
    test::endEventLoopTurn();
    EXPECT_EQ(window.contact()->values(), before);
    EXPECT_EQ(window.document.undoManager()->undoCount(), steps);
    EXPECT_EQ(window.document.undoManager()->undoMenuItemTitle(), undoTitle);
}

// The pane has a model but was never put in a document window, so both actions must leave the
// model as it is. The company is the value that an erase would blank.
TEST_F(ContactEditorTest, WithoutADocumentImportAndEraseDoNothing)
{
    // Declared before the pane, so the model outlives the pane that points to it.
    Model model;
    model.contact()->setCompany(u"Keep"_s);
    ContactViewController pane;
    pane.setRepresentedObject(&model);
    pane.importContact(card("contact-v21.vcf"));
    pane.eraseContactAction();
    EXPECT_EQ(model.contact()->company(), u"Keep"_s);
}

TEST_F(ContactEditorTest, TheFlagAndTheFieldsFollowAReplacedContactAndModel)
{
    Model first;
    Model second;
    ContactViewController pane;
    pane.setRepresentedObject(&first);
    // Connected after the first model is set, so the reports counted are those of later changes.
    QSignalSpy flag(&pane, &ContactViewController::allowsAdvancedContactPropertiesChanged);
    first.contact()->setFormatType(1);
    EXPECT_TRUE(pane.allowsAdvancedContactProperties());

    // A new contact object: the flag and the bound fields move to it.
    auto replacement = std::make_unique<Contact>();
    replacement->nameComponents()->setGivenName(u"New"_s);
    // setContact takes the unique_ptr, so a plain pointer is kept to change the contact
    // afterwards. It is last used before first gets yet another contact.
    Contact* const added = replacement.get();
    first.setContact(std::move(replacement));
    // The replacement starts with format type 0, so the flag must fall although the contact it
    // replaced had type 1.
    EXPECT_FALSE(pane.allowsAdvancedContactProperties());
    EXPECT_EQ(pane.findChild<QLineEdit*>(u"givenNameTextField"_s)->text(), u"New"_s);
    added->setFormatType(1);
    EXPECT_TRUE(pane.allowsAdvancedContactProperties());

    // Another model: the old one no longer moves the flag.
    pane.setRepresentedObject(&second);
    EXPECT_FALSE(pane.allowsAdvancedContactProperties());
    // Read after the switch to the second model, so a report caused by the switch itself is not
    // counted against the old contact. That contact then goes from 1 to 0 and back and is finally
    // replaced, and the count must stay the same.
    const int reports = int(flag.count());
    added->setFormatType(0);
    added->setFormatType(1);
    first.setContact(std::make_unique<Contact>());
    EXPECT_FALSE(pane.allowsAdvancedContactProperties());
    EXPECT_EQ(flag.count(), reports);
    second.contact()->setFormatType(1);
    EXPECT_TRUE(pane.allowsAdvancedContactProperties());

    // Without a model the flag keeps its value.
    pane.setRepresentedObject(nullptr);
    EXPECT_TRUE(pane.allowsAdvancedContactProperties());
}

// Checks both directions: a stored number selects a row, or row 0 when the pop-up has no such row,
// and a chosen row is written back to the contact.
TEST_F(ContactEditorTest, PopUpsShowOnlyValuesTheyHave)
{
    Model model;
    ContactViewController pane;
    pane.setRepresentedObject(&model);
    auto* format = pane.findChild<QComboBox*>(u"formatPopUpButton"_s);
    auto* label = pane.findChild<QComboBox*>(u"phoneLabelPopuButton1"_s);
    auto* service = pane.findChild<QComboBox*>(u"socialServicePopUpButton"_s);
    EXPECT_EQ(service->count(), 14);

    const struct
    {
        qint64 stored;
        int format;
        int label;
        int service;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {5, 0, 5, 5}, {13, 0, 0, 13}, {14, 0, 0, 0}, {-1, 0, 0, 0}};
    // The same contact serves all cases, so 14 coming after 13 also shows that a pop-up returns to
    // row 0 instead of keeping its last valid row.
    for (const auto& c : cases) {
        model.contact()->setFormatType(c.stored);
        model.contact()->phoneNumbers()->setLabel1Type(c.stored);
        model.contact()->social()->setServiceType(c.stored);
        EXPECT_EQ(format->currentIndex(), c.format) << c.stored;
        EXPECT_EQ(label->currentIndex(), c.label) << c.stored;
        EXPECT_EQ(service->currentIndex(), c.service) << c.stored;
    }
    // The last case left both pop-ups at row 0, so these choices are real changes that the pop-ups
    // report.
    label->setCurrentIndex(4);
    EXPECT_EQ(model.contact()->phoneNumbers()->label1Type(), 4);
    service->setCurrentIndex(3);
    EXPECT_EQ(model.contact()->social()->serviceType(), 3);
}

TEST_F(ContactEditorTest, ThreeGroupsStartFoldedAndToggle)
{
    test::ContactWindow window(dir.path());
    window.controller->showWindow();
    window.stack->setCurrentWidget(window.pane);
    const struct
    {
        const char* group;
        const char* button;
        QString title;
    } groups[] = {
        {"nameExtendedPropertiesStackView", "toggleNameButton", u"Add title, middle name, company…"_s},
        {"additionalPhoneStackView", "togglePhonesButton", u"Add more phone numbers…"_s},
        {"noteStackView", "toggleNoteButton", u"Add note…"_s},
    };
    for (const auto& g : groups) {
        auto* group = window.control<QWidget>(g.group);
        auto* button = window.control<QAbstractButton>(g.button);
        // isHidden() tells whether the group itself was hidden, whatever its parents do, which is
        // the state that folding sets.
        EXPECT_TRUE(group->isHidden()) << g.group;
        EXPECT_EQ(button->text(), g.title);
        button->click();
        EXPECT_FALSE(group->isHidden()) << g.group;
        EXPECT_EQ(button->text(), FoldGroup::hideTitle());
        // A second click must bring back both the folded state and the group's own title.
        button->click();
        EXPECT_TRUE(group->isHidden()) << g.group;
        EXPECT_EQ(button->text(), g.title);
    }
}

// Separates three starting points for the focus: none yet, the format pop-up, and another field of
// the pane.
TEST_F(ContactEditorTest, ShowingThePaneFocusesTheGivenNameOnlyFromTheFormatOrFromNowhere)
{
    test::ContactWindow window(dir.path());
    window.controller->showWindow();
    window.controller->window->activateWindow();
    // A widget reports focus only in the active window, so without this wait the checks below
    // would fail for a reason that has nothing to do with the pane.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.controller->window));
    auto* given = window.control<QLineEdit>("givenNameTextField");
    auto* family = window.control<QLineEdit>("familyNameTextField");
    auto* format = window.control<QComboBox>("formatPopUpButton");
    // Leaves the pane and returns to it, then ends the turn before the focus is read.
    const auto showPaneAgain = [&window] {
        window.stack->setCurrentWidget(window.other);
        window.stack->setCurrentWidget(window.pane);
        test::endEventLoopTurn();
    };

    // From nowhere: the window has no focus yet.
    window.stack->setCurrentWidget(window.pane);
    test::endEventLoopTurn();
    EXPECT_TRUE(given->hasFocus());

    format->setFocus();
    showPaneAgain();
    EXPECT_TRUE(given->hasFocus());

    // A field the user was working in must keep the focus over the round trip, so here the given
    // name must not take it.
    family->setFocus();
    window.stack->setCurrentWidget(window.other);
    family->setFocus(); // the focus a hidden pane keeps for its return
    window.stack->setCurrentWidget(window.pane);
    test::endEventLoopTurn();
    EXPECT_TRUE(family->hasFocus());
}

TEST(ContactPhoneLabelPopupButton, HoldsTheSixLabelsWithTheWordInBold)
{
    using Title = ContactPhoneLabelPopupButton::LabelTitle;
    // The title is cut at its first space once spaces at the ends are gone. In the two-word French
    // label the later space therefore stays inside the second piece, and a leading space does not
    // produce an empty word.
    const struct
    {
        QString title;
        Title pieces;
    } cases[] = {
        {u"Phone (Work)"_s, {u"Phone"_s, u"(Work)"_s}},
        {u"Téléphone (bureau principal)"_s, {u"Téléphone"_s, u"(bureau principal)"_s}},
        {u"Telefon"_s, {u"Telefon"_s, {}}}, // without a space the title is the word
        {u"Phone "_s, {u"Phone"_s, {}}},
        {u" (Work)"_s, {u"(Work)"_s, {}}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactPhoneLabelPopupButton::labelTitle(c.title), c.pieces) << c.title.toStdString();

    ContactPhoneLabelPopupButton button;
    // An extra row put in by hand: a rebuild that only appended would end with more than six rows.
    button.addItem(u"left over"_s);
    button.rebuildLabelMenu();
    ASSERT_EQ(button.count(), 6);
    const QStringList titles {u"Phone"_s,        u"Phone (Work)"_s, u"Phone (Mobile)"_s,
                              u"Phone (Home)"_s, u"Phone (Fax)"_s,  u"Phone (Other)"_s};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(button.itemText(i), titles[i]);
        // The word Phone and the space after it are six characters, so sliced(6) turns the title
        // for row 4 into (Fax).
        const QStringList pieces = button.itemData(i, ContactPhoneLabelPopupButton::labelPiecesRole).toStringList();
        if (i == 0)
            EXPECT_TRUE(pieces.isEmpty()); // the plain label keeps its plain title
        else
            EXPECT_EQ(pieces, (QStringList {u"Phone"_s, titles[i].sliced(6)}));
    }
    const QFont base = button.font();
    EXPECT_TRUE(ContactPhoneLabelPopupButton::wordFont(base).bold());
    EXPECT_TRUE(ContactPhoneLabelPopupButton::qualifierFont(base).bold());
    EXPECT_LT(ContactPhoneLabelPopupButton::qualifierFont(base).pointSizeF(), base.pointSizeF());

    // Both pieces fit the closed pop-up.
    button.setCurrentIndex(2);
    // Gives the button the size it asks for with row 2 chosen; grab() then paints it, which runs
    // the drawing of both pieces.
    button.resize(button.sizeHint());
    EXPECT_FALSE(button.grab().toImage().isNull());
}

} // namespace
} // namespace wux
