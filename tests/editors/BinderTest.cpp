/*
 * Exercises a Binder that ties widget properties to dotted paths below a root object, in both
 * directions. A test binds a view, sets the root and edits either side: a model change is pushed
 * to the view, and an edit in the view goes along the path into the item and is recorded by the
 * document's undo manager. Keys typed in a row into a text field share one undo step until
 * something ends the run, while a change of a number is a step by itself. Views may be bound
 * before or after the root is set.
 */
#include "EditorTestSupport.h"
#include "document/Model.h"
#include "platform/Binder.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::endEventLoopTurn;
using test::typeSlowly;

class BinderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.setAutosaveFolder(autosave.path());
        model = document.model();
    }

    UndoManager& undo() { return *document.undoManager(); }

    QTemporaryDir autosave;
    Document document;
    Model* model = nullptr;
    // Declared last and so destroyed first, while the model it may have as root still exists. The
    // widgets local to a test go even earlier, which ends their bindings.
    Binder binder;
};

TEST_F(BinderFixture, ShowsTheModelValueAtOnceAndFollowsIt)
{
    model->plain()->setText(u"first"_s);
    QLineEdit field;
    binder.bind(&field, "text", u"plain.text"_s);
    EXPECT_EQ(field.text(), QString()) << "no root yet";
    binder.setRoot(model);
    EXPECT_EQ(field.text(), u"first"_s);
    model->plain()->setText(u"second"_s);
    EXPECT_EQ(field.text(), u"second"_s);

    QCheckBox hidden;
    QComboBox format;
    format.addItems({u"MECARD"_s, u"vCard"_s});
    // The root is in place by now, so these two bindings work without another setRoot().
    binder.bind(&hidden, "checked", u"wifi.isHidden"_s);
    binder.bind(&format, "currentIndex", u"contact.formatType"_s);
    model->wifi()->setIsHidden(true);
    model->contact()->setFormatType(1);
    EXPECT_TRUE(hidden.isChecked());
    EXPECT_EQ(format.currentIndex(), 1);
    hidden.setChecked(false);
    format.setCurrentIndex(0);
    EXPECT_FALSE(model->wifi()->isHidden());
    EXPECT_EQ(model->contact()->formatType(), 0);
}

TEST_F(BinderFixture, TypingUpdatesTheItemAndTheDisplayedTextOnEveryKey)
{
    QLineEdit field;
    binder.bind(&field, "text", u"plain.text"_s);
    binder.setRoot(model);
    QStringList seen;
    QObject::connect(model->displayedContent(), &DisplayedContent::textChanged,
                     [&] { seen << model->displayedContent()->text(); });
    typeSlowly(&field, u"Hi!"_s);
    EXPECT_EQ(model->plain()->text(), u"Hi!"_s);
    // One entry for each key shows that the item is written during typing, and that a key changes
    // the displayed text exactly once.
    EXPECT_EQ(seen, (QStringList {u"H"_s, u"Hi"_s, u"Hi!"_s}));
}

TEST_F(BinderFixture, APushNeverWritesBack)
{
    {
        // Values made before the window, without undo steps.
        undo().disableUndoRegistration();
        model->contact()->nameComponents()->setGivenName(u"Ada"_s);
        // Registration must be on again before the fields are bound. Otherwise a wrong write-back
        // would leave no undo step, and the canUndo() check below could not notice it.
        undo().enableUndoRegistration();
    }
    QLineEdit given;
    QLineEdit again;
    binder.bind(&given, "text", u"contact.nameComponents.givenName"_s);
    binder.bind(&again, "text", u"contact.nameComponents.givenName"_s);
    binder.setRoot(model);
    // Clearing the root pushes an empty text into both fields. If that push were written back,
    // "Ada" would be gone from the model when the root returns.
    binder.setRoot(nullptr);
    EXPECT_EQ(given.text(), QString());
    binder.setRoot(model);
    // Gives anything deferred to the event loop the chance to happen before the checks.
    endEventLoopTurn();
    EXPECT_EQ(given.text(), u"Ada"_s);
    EXPECT_EQ(model->contact()->nameComponents()->givenName(), u"Ada"_s);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(document.isDocumentEdited());

    // Typing in one field shows in the other, which writes nothing of its own.
    typeSlowly(&given, u"!"_s);
    EXPECT_EQ(again.text(), u"Ada!"_s);
    EXPECT_EQ(undo().undoCount(), 1);
    undo().undo();
    EXPECT_EQ(given.text(), u"Ada"_s);
    EXPECT_EQ(again.text(), u"Ada"_s);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(BinderFixture, APathIsResolvedAgainWhenAnObjectOnItIsReplaced)
{
    QLineEdit given;
    binder.bind(&given, "text", u"contact.nameComponents.givenName"_s);
    binder.setRoot(model);
    ContactNameComponents* former = model->contact()->nameComponents();

    auto replacement = std::make_unique<Contact>();
    replacement->nameComponents()->setGivenName(u"Grace"_s);
    // Taken before the move, after which replacement is null.
    Contact* contact = replacement.get();
    model->setContact(std::move(replacement));
    contact->setDocument(&document);
    contact->propagateDocument();
    EXPECT_EQ(given.text(), u"Grace"_s);

    typeSlowly(&given, u"!"_s);
    EXPECT_EQ(contact->nameComponents()->givenName(), u"Grace!"_s);
    // The former contact never had a name, so any text here would mean that the field still writes
    // to the object it was first resolved to.
    EXPECT_EQ(former->givenName(), QString());
    EXPECT_TRUE(model->displayedContent()->text().contains(u"Grace!"_s));

    // A part replaced inside the contact is followed too.
    auto names = std::make_unique<ContactNameComponents>();
    names->setGivenName(u"Hedy"_s);
    // setNameComponents() takes a raw pointer, so release() stops the test from deleting the
    // object itself.
    contact->setNameComponents(names.release());
    EXPECT_EQ(given.text(), u"Hedy"_s);
}

TEST_F(BinderFixture, ARunOfTypingIsOneUndoStep)
{
    QWidget window;
    auto* given = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    binder.bind(given, "text", u"contact.nameComponents.givenName"_s);
    binder.bind(other, "text", u"contact.nameComponents.familyName"_s);
    binder.setRoot(model);
    window.show();
    // The test relies on a change of focus to end a run of typing, and focus only really moves
    // between fields in a window that is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    given->setFocus();

    typeSlowly(given, u"Ada"_s);
    EXPECT_EQ(undo().undoCount(), 1);
    undo().undo();
    EXPECT_EQ(model->contact()->nameComponents()->givenName(), QString());
    EXPECT_EQ(given->text(), QString());
    undo().redo();
    EXPECT_EQ(given->text(), u"Ada"_s);

    // Typing after the redo, after a change of field, and after the file was written: new steps.
    typeSlowly(given, u" L"_s);
    other->setFocus();
    typeSlowly(other, u"Lovelace"_s);
    // The steps are "Ada", brought back by the redo, then " L", and then "Lovelace" in the other
    // field.
    EXPECT_EQ(undo().undoCount(), 3);
    ASSERT_TRUE(document.saveToFile(autosave.filePath(u"contact.wux"_s)));
    EXPECT_FALSE(document.isDocumentEdited());
    typeSlowly(other, u"!"_s);
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_EQ(undo().undoCount(), 4);

    // Undoing the fourth step lands exactly on the saved state, so the document counts as unedited
    // again. Had "!" joined the run of "Lovelace", no step would end at that state.
    undo().undo();
    EXPECT_EQ(other->text(), u"Lovelace"_s);
    EXPECT_FALSE(document.isDocumentEdited());
    undo().undo();
    EXPECT_EQ(other->text(), QString());
    undo().undo();
    EXPECT_EQ(given->text(), u"Ada"_s);
}

TEST_F(BinderFixture, EveryChangeOfANonTextPropertyIsAStepOfItsOwn)
{
    QSpinBox angle;
    angle.setRange(-1000, 1000);
    binder.bind(&angle, "value", u"customization.pixelFill.angle"_s);
    binder.setRoot(model);
    // These values are kept by the model as they are, unlike the 20 in the next test, so each turn
    // makes one real change and a single undo leads from 45 back to 30.
    for (const int value : {15, 30, 45}) {
        angle.setValue(value);
        endEventLoopTurn();
    }
    EXPECT_EQ(undo().undoCount(), 3);
    undo().undo();
    EXPECT_EQ(angle.value(), 30);
}

TEST_F(BinderFixture, ANormalisedValueIsShownAtOnceOrWhenTypingEnds)
{
    QSpinBox angle;
    // Wider than the values used, so that an adjusted angle can only come from the model and not
    // from the limits of the spin box.
    angle.setRange(-1000, 1000);
    binder.bind(&angle, "value", u"customization.pixelFill.angle"_s);
    QLineEdit size;
    binder.bind(&size, "text", u"customization.pixelSize"_s);
    binder.setRoot(model);

    angle.setValue(20);
    EXPECT_EQ(model->customization()->pixelFill()->angle(), 15);
    EXPECT_EQ(angle.value(), 15);

    // The field starts with the model's pixel size, and without clearing it the 7 would be added
    // to those digits.
    size.clear();
    typeSlowly(&size, u"7"_s);
    // The model already holds 6 while the field still reads 7, because pushing 6 back during the
    // run would change the text under the user's cursor. Ending the run brings the two together.
    EXPECT_EQ(model->customization()->pixelSize(), 6);
    EXPECT_EQ(size.text(), u"7"_s) << "the field keeps what is typed while the run lasts";
    binder.endEditRuns();
    EXPECT_EQ(size.text(), u"6"_s);
}

TEST_F(BinderFixture, ConvertersTranslateBothWaysAndAnInvalidValueWritesNothing)
{
    QLineEdit dpi;
    Binder::Options options;
    options.toView = [](const QVariant& v) { return QVariant(v.toString() + u" dpi"_s); };
    // Strips the unit and parses the rest: "300" and "300 dpi" both give 300. For "three hundred"
    // the parse fails and an invalid QVariant is returned, which tells the binder to write
    // nothing, so the model stays at 300.
    options.toModel = [](const QVariant& v) {
        bool ok = false;
        const qint64 number = v.toString().remove(u" dpi"_s).toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    };
    binder.bind(&dpi, "text", u"exportSettings.dpi"_s, options);
    binder.setRoot(model);
    EXPECT_EQ(dpi.text(), u"72 dpi"_s);

    dpi.setText(u"300"_s);
    EXPECT_EQ(model->exportSettings()->dpi(), 300);
    dpi.setText(u"three hundred"_s);
    EXPECT_EQ(model->exportSettings()->dpi(), 300);
    // A change in the model still reaches the field after a refused edit and replaces the rejected
    // text.
    model->exportSettings()->setDpi(150);
    EXPECT_EQ(dpi.text(), u"150 dpi"_s);
}

TEST_F(BinderFixture, WithoutAResolvablePathTheViewShowsNothingAndEditsGoNowhere)
{
    model->plain()->setText(u"kept"_s);
    QLineEdit field;
    QSpinBox number;
    binder.bind(&field, "text", u"plain.text"_s);
    // A path whose last part does not exist acts like a missing root: the spin box shows 0, and
    // the value 3 set below goes nowhere.
    binder.bind(&number, "value", u"plain.noSuchProperty"_s);
    binder.setRoot(model);
    EXPECT_EQ(field.text(), u"kept"_s);
    EXPECT_EQ(number.value(), 0);

    QObject notAModel;
    binder.setRoot(&notAModel);
    EXPECT_EQ(field.text(), QString());
    typeSlowly(&field, u"x"_s);
    number.setValue(3);
    EXPECT_EQ(model->plain()->text(), u"kept"_s);

    {
        auto root = std::make_unique<Model>();
        root->plain()->setText(u"gone soon"_s);
        binder.setRoot(root.get());
        EXPECT_EQ(field.text(), u"gone soon"_s);
    }
    // The model was destroyed at the end of the block without a setRoot(nullptr). The binder has
    // to notice this itself, drop the root and blank the field.
    EXPECT_EQ(binder.root(), nullptr);
    EXPECT_EQ(field.text(), QString());
}

TEST_F(BinderFixture, ABindingEndsWithItsView)
{
    binder.setRoot(model);
    {
        QLineEdit field;
        binder.bind(&field, "text", u"plain.text"_s);
        EXPECT_EQ(binder.count(), 1);
    }
    EXPECT_EQ(binder.count(), 0);
    // The field is destroyed by now, so this change must not be pushed to it. unbindAll() must
    // also cope with having nothing left to unbind.
    model->plain()->setText(u"no view"_s);
    binder.unbindAll();
    EXPECT_EQ(binder.count(), 0);
}

} // namespace
} // namespace wux
