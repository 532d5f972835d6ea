/*
 * Holds a maker function per content tab and uses it to swap the tab's pane for the real editor.
 * The standard set is built once and shared, but it stores makers rather than widgets, so each
 * install() call creates fresh panes for the tabs it is given. Panes made of several parts are put
 * together inside their maker, before the tabs see them.
 */
#include "EditorPaneRegistry.h"

#include "ContentTabViewController.h"
#include "CustomizeViewController.h"
#include "LogoViewController.h"
#include "batch/WWWBatchProcessingViewController.h"
#include "editors/CalendarViewController.h"
#include "editors/ContactViewController.h"
#include "editors/CryptoCurrencyViewController.h"
#include "editors/EmailViewController.h"
#include "editors/LocationViewController.h"
#include "editors/PaypalViewController.h"
#include "editors/PhoneViewController.h"
#include "editors/SEPAViewController.h"
#include "editors/SMSViewController.h"
#include "editors/TextViewController.h"
#include "editors/WWWViewController.h"
#include "editors/WifiViewController.h"
#include "shortening/WWWShorteningViewController.h"

#include <QWidget>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The web-link editor with the shortening and batch panes of their own libraries.
QWidget* makeWebLinkEditor()
{
    auto* editor = new WWWViewController;
    WWWShorteningViewController::embed(*editor);
    // The batch pane is handed over through the editor's segue call, under the identifier for that
    // embedded place.
    editor->prepareForSegue(WWWViewController::rawValue(WWWViewController::SegueIdentifier::embedBatchProcessing),
                            new WWWBatchProcessingViewController);
    return editor;
}

} // namespace

EditorPaneRegistry::EditorPaneRegistry(std::vector<Entry> entries)
{
    // Going through add() applies its replacement rule here too, so the last of two entries with
    // one identifier wins.
    for (Entry& entry : entries)
        add(entry.identifier, std::move(entry.make));
}

void EditorPaneRegistry::add(const QString& identifier, PaneMaker make)
{
    // The old entry is erased and the new one appended, so a replaced pane moves to the end of the
    // order in which install() works.
    std::erase_if(m_entries, [&identifier](const Entry& entry) { return entry.identifier == identifier; });
    m_entries.push_back({identifier, std::move(make)});
}

void EditorPaneRegistry::install(ContentTabViewController& tabs) const
{
    for (const Entry& entry : m_entries) {
        // The tab is looked up before the maker runs, so no widget is created that would have no
        // place to go.
        if (!entry.make || !tabs.indexOfTabViewItem(entry.identifier))
            continue;
        // A maker may return null; the tab then keeps the pane it has.
        if (QWidget* pane = entry.make())
            tabs.replacePane(entry.identifier, pane);
    }
}

const EditorPaneRegistry& EditorPaneRegistry::standard()
{
    // One line per pane: {u"<tab identifier>"_s, [] { return new <Pane>; }}.
    static const EditorPaneRegistry panes(std::vector<Entry> {
        {u"Customize"_s,
         [] {
             auto* pane = new CustomizeViewController;
             // The logo pane is set while the customize pane is being made, so it is already there
             // when install() places the pane.
             pane->setLogoPane(new LogoViewController);
             return pane;
         }},
        {u"Phone"_s, [] { return new PhoneViewController; }},
        {u"SMS"_s, [] { return new SMSViewController; }},
        {u"Email"_s, [] { return new EmailViewController; }},
        {u"Location"_s, [] { return new LocationViewController; }},
        {u"SEPA"_s, [] { return new SEPAViewController; }},
        {u"Paypal"_s, [] { return new PaypalViewController; }},
        {u"Crypto"_s, [] { return new CryptoCurrencyViewController; }},
        {u"Text"_s, [] { return new TextViewController; }},
        {u"Contact"_s, [] { return new ContactViewController; }},
        {u"Calendar"_s, [] { return new CalendarViewController; }},
        {u"Wifi"_s, [] { return new WifiViewController; }},
        {u"WWW"_s, makeWebLinkEditor},
    });
    return panes;
}

} // namespace wux
