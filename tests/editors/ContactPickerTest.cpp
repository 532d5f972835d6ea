/*
 * Tests picking a person from a folder of card files, from the consent pages through the list to
 * the contact pane that receives the card. The fixture keeps the folder and the consent in the
 * test's own settings store. The list loads asynchronously, so the tests wait for isLoading() to
 * end before they count rows or click. Clicks go to the list view itself, and a pick travels as
 * the card's bytes to a signal or, through the shared picker, to the pane that opened it last.
 */
#include "ContactEditorSupport.h"
#include "editors/ContactListModel.h"
#include "editors/ContactPicker.h"
#include "editors/ContactPickerViewController.h"
#include "editors/PeoplePickerViewController.h"
#include "platform/ContactSource.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

class ContactPickerTest : public test::ContactSettingsFixture
{
protected:
    // The base fixture is complete by now, so dir and the installed store can be used. The folder
    // starts empty, and consent is not given here.
    ContactPickerTest()
    {
        QDir().mkpath(folder());
        store.setValue(u"ContactsFolder"_s, folder());
    }

    QString folder() const { return dir.filePath(u"contacts"_s); }

    // Returns the data it was given, so a test can write a file and keep the expected bytes in one
    // step. The file closes on return, before a reload can read it.
    QByteArray writeCard(const QString& name, const QByteArray& data)
    {
        QFile file(folder() + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return data;
    }

    void allow() { ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus::Authorized, store); }

    static bool waitForLoad(const PeoplePickerViewController* people)
    {
        // Gives false when the load is not over after ten seconds. The event loop runs during the
        // wait, so the load can report its end.
        return QTest::qWaitFor([people] { return !people->isLoading(); }, 10000);
    }

    // Clicks the row showing the name, as the user picks a person; a held modifier extends the
    // selection.
    static void clickPerson(PeoplePickerViewController* people, const QString& name,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListView* view = people->peoplePickerView();
        // Asks for one hit at most: a missing name fails the ASSERT, while of two people with the
        // same name the first row would be clicked.
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                           Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The row must be in view before its rectangle is taken, because the click needs a point
        // inside the viewport.
        view->scrollTo(found.front());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(found.front()).center());
    }
};

// Takes one picker through the consent states, partly by its own buttons and partly by writing the
// setting behind its back.
TEST_F(ContactPickerTest, ThePageFollowsTheConsent)
{
    ContactPickerViewController picker;
    picker.updateSelectedTab();
    EXPECT_EQ(picker.selectedIdentifier(), ContactPickerViewController::requestAccessItem);
    EXPECT_EQ(picker.tabCount(), 2);
    // The people page does not exist before consent, which is why there are two tabs here and
    // three afterwards.
    EXPECT_EQ(picker.peoplePicker(), nullptr);

    // Allowed: the people page is added once and shown.
    picker.findChild<QPushButton*>(u"allowAccessButton"_s)->click();
    EXPECT_EQ(ContactSource::authorizationStatus(store), ContactsAuthorizationStatus::Authorized);
    EXPECT_EQ(picker.selectedIdentifier(), ContactPickerViewController::peoplePickerItem);
    ASSERT_NE(picker.peoplePicker(), nullptr);
    picker.updateSelectedTab();
    EXPECT_EQ(picker.tabCount(), 3);

    // Refused elsewhere: the refusal page, whose button asks again.
    ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus::Denied, store);
    // The status was written straight to the store, so the picker has to be told to look again.
    // The button clicks need no such call.
    picker.updateSelectedTab();
    EXPECT_EQ(picker.selectedIdentifier(), ContactPickerViewController::noAccessItem);
    picker.findChild<QPushButton*>(u"askAgainButton"_s)->click();
    EXPECT_EQ(picker.selectedIdentifier(), ContactPickerViewController::requestAccessItem);
    EXPECT_EQ(ContactSource::authorizationStatus(store), ContactsAuthorizationStatus::NotDetermined);
    picker.findChild<QPushButton*>(u"denyAccessButton"_s)->click();
    EXPECT_EQ(picker.selectedIdentifier(), ContactPickerViewController::noAccessItem);
    EXPECT_EQ(ContactSource::authorizationStatus(store), ContactsAuthorizationStatus::Denied);

    // Neither number is taken as consent or refusal, so the page falls back to asking.
    for (const qint64 value : {qint64(1), qint64(9)}) {
        store.setValue(u"ContactsAuthorizationStatus"_s, value);
        picker.updateSelectedTab();
        EXPECT_EQ(picker.selectedIdentifier(), ContactPickerViewController::requestAccessItem) << value;
    }
    // The people page stays once made, though other pages have been shown since.
    EXPECT_EQ(picker.tabCount(), 3);
    EXPECT_FALSE(picker.indexOfTabViewItem(u"Elsewhere"_s).has_value());
    // Lets a load that is still running finish before the picker and the temporary folder go.
    waitForLoad(picker.peoplePicker());
}

TEST_F(ContactPickerTest, EachSelectionDeliversTheFirstPersonsExactBytesOnce)
{
    // The byte-order mark makes the file differ from the fixture card, so a delivery that cleaned
    // up or rewrote the text would not match.
    const QByteArray johnny = writeCard(u"johnny.vcf"_s, "\xEF\xBB\xBF" + card("contact-v30-groups.vcf"));
    writeCard(u"several.vcf"_s, card("several.vcf"));
    PeoplePickerViewController people;
    QSignalSpy picked(&people, &PeoplePickerViewController::picked);
    people.resize(320, 400);
    people.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&people));
    people.reload();
    ASSERT_TRUE(waitForLoad(&people));
    // One card from johnny.vcf and three from several.vcf.
    ASSERT_EQ(people.filter()->rowCount(), 4);
    EXPECT_EQ(picked.count(), 0); // loading picks nobody

    clickPerson(&people, u"Mr. Johnny Appleseed"_s);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toByteArray(), johnny); // the file as it is, mark included
    clickPerson(&people, u"First One"_s);
    ASSERT_EQ(picked.count(), 2);
    // Lower-case keywords and bare line feeds stay as they are in several.vcf: the card is cut out
    // of the file, not written anew.
    const QByteArray first = "begin:vcard\nversion:3.0\nn:One;First;;;\ntel;type=home:1\nend:vcard\n";
    EXPECT_EQ(picked.at(1).at(0).toByteArray(), first);
    // A second person joins the selection: the first one is delivered again.
    clickPerson(&people, u"Third Three"_s, Qt::ControlModifier);
    ASSERT_EQ(picked.count(), 3);
    EXPECT_EQ(picked.at(2).at(0).toByteArray(), first);

    // Searching and reloading change the list, not the pick.
    QTest::keyClicks(people.searchField(), u"thi"_s);
    EXPECT_EQ(people.filter()->rowCount(), 1);
    people.searchField()->clear();
    people.reload();
    ASSERT_TRUE(waitForLoad(&people));
    EXPECT_EQ(people.filter()->rowCount(), 4);
    EXPECT_EQ(picked.count(), 3);
}

// Reuses one list for three states of the folder: empty, partly readable and absent.
TEST_F(ContactPickerTest, SearchAndEmptyOrUnreadableFoldersSaySo)
{
    PeoplePickerViewController people;
    people.reload();
    ASSERT_TRUE(waitForLoad(&people));
    EXPECT_TRUE(people.statusText().contains(u"no contact cards"_s)) << people.statusText().toStdString();

    writeCard(u"a.vcf"_s, card("contact-v21.vcf"));
    writeCard(u"b.vcf"_s, card("contact-v40-two-cards.vcf"));
    // A card without an end adds no row but is counted in the status text. The rows are one from
    // a.vcf and two from b.vcf, so 3.
    writeCard(u"broken.vcf"_s, "BEGIN:VCARD\n");
    people.reload();
    ASSERT_TRUE(waitForLoad(&people));
    EXPECT_EQ(people.filter()->rowCount(), 3); // two cards in one file
    EXPECT_TRUE(people.statusText().contains(u"1 card file"_s)) << people.statusText().toStdString();
    // Typed in lower case to show that the search ignores case.
    people.searchField()->setText(u"jane doe"_s);
    ASSERT_EQ(people.filter()->rowCount(), 1);
    EXPECT_EQ(people.filter()->index(0, 0).data().toString(), u"Jane Doe"_s);
    people.searchField()->setText(u"nobody"_s);
    EXPECT_EQ(people.filter()->rowCount(), 0);
    EXPECT_EQ(people.statusText(), u"No contact matches."_s);

    // Changing the setting is enough: the same list must use the new folder at its next reload.
    store.setValue(u"ContactsFolder"_s, dir.filePath(u"nowhere"_s));
    people.reload();
    ASSERT_TRUE(waitForLoad(&people));
    EXPECT_EQ(people.people()->rowCount(), 0);
    EXPECT_TRUE(people.statusText().contains(u"cannot be read"_s)) << people.statusText().toStdString();
}

TEST_F(ContactPickerTest, APickFillsThePaneThatOpenedThePickerLastWhileItLives)
{
    writeCard(u"johnny.vcf"_s, card("contact-v30-groups.vcf"));
    writeCard(u"juergen.vcf"_s, card("contact-v21.vcf"));
    // Consent must be there before the picker opens, or the people page asked for below would not
    // exist.
    allow();
    // On the heap so that it can be closed in the middle of the test, while the second window
    // lives on.
    auto first = std::make_unique<test::ContactWindow>(dir.filePath(u"autosave"_s));
    test::ContactWindow second(dir.filePath(u"autosave"_s));
    first->contact()->setCompany(u"First"_s);
    second.contact()->setCompany(u"Second"_s);

    // Both panes open the picker; the second does so last and must get the pick, while the first
    // keeps its company.
    first->pane->showContactPickerAction();
    second.pane->showContactPickerAction();
    ContactPickerWindowController* window = ContactPicker::shared().windowController();
    EXPECT_TRUE(window->isVisible());
    PeoplePickerViewController* people = window->contentViewController()->peoplePicker();
    ASSERT_NE(people, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(waitForLoad(people));

    clickPerson(people, u"Mr. Johnny Appleseed"_s);
    EXPECT_EQ(second.contact()->nameComponents()->givenName(), u"Johnny"_s);
    EXPECT_EQ(first->contact()->company(), u"First"_s);
    EXPECT_TRUE(window->isVisible()); // a pick does not close the picker

    first->pane->showContactPickerAction();
    EXPECT_EQ(ContactPicker::shared().windowController(), window); // one window per process
    // Opening the picker again may load the list again, so wait before clicking a row.
    ASSERT_TRUE(waitForLoad(people));
    clickPerson(people, u"Dr. Jürgen Karl Müller MBA"_s);
    EXPECT_EQ(first->contact()->nameComponents()->givenName(), u"Jürgen"_s);
    EXPECT_EQ(second.contact()->nameComponents()->givenName(), u"Johnny"_s);

    // The opener's window closes: later picks go nowhere.
    first.reset();
    test::endEventLoopTurn();
    // Johnny was not the last person picked, so this click is a new selection and not a repeat.
    clickPerson(people, u"Mr. Johnny Appleseed"_s);
    EXPECT_EQ(second.contact()->nameComponents()->givenName(), u"Johnny"_s);
    EXPECT_EQ(second.contact()->company(), u"Acme, Inc."_s);
    // The picker window is shared by the whole process, so it is hidden here instead of staying on
    // screen after the test.
    window->hide();
}

} // namespace
} // namespace wux
