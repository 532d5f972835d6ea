/*
 * Holds the fixed tables behind the quick bar and the payment tabs, and checks stored item lists
 * against known identifiers. Each table is a function-local static, built at the first call and
 * handed out by reference afterwards. The lookup and the default list walk the quick-bar table
 * from top to bottom, so reordering the table also reorders the defaults. The list check does not
 * read the tables: its caller passes the known and the default identifiers.
 */
#include "TabItems.h"

#include <QtGlobal>

namespace wux {

using namespace Qt::StringLiterals;

const QStringList& paymentTabIdentifiers()
{
    static const QStringList identifiers {u"Paypal"_s, u"SEPA"_s, u"Crypto"_s};
    return identifiers;
}

QString quickBarItemIdentifier(const QString& kind)
{
    return u"com.vantrelo.Wux.touchbar.item."_s + kind;
}

const std::vector<QuickBarItem>& quickBarItems()
{
    using P = QuickBarItem::Priority;
    // QT_TRANSLATE_NOOP only marks a label for translation, so whoever shows it must translate it
    // in the context "QuickBar". The last field need not match the identifier or the label:
    // "event" selects "Calendar", and the item labelled "Bitcoin" selects "Crypto".
    static const std::vector<QuickBarItem> items {
        {quickBarItemIdentifier(u"phone"_s), u"toolbar-phone"_s, QT_TRANSLATE_NOOP("QuickBar", "Phone"), P::Low,
         u"Phone"_s},
        {quickBarItemIdentifier(u"sms"_s), u"toolbar-messages"_s, QT_TRANSLATE_NOOP("QuickBar", "SMS"), P::Low,
         u"SMS"_s},
        {quickBarItemIdentifier(u"email"_s), u"toolbar-email"_s, QT_TRANSLATE_NOOP("QuickBar", "Email"), P::Low,
         u"Email"_s},
        {quickBarItemIdentifier(u"location"_s), u"toolbar-maps"_s, QT_TRANSLATE_NOOP("QuickBar", "Location"), P::Low,
         u"Location"_s},
        {quickBarItemIdentifier(u"www"_s), u"toolbar-website"_s, QT_TRANSLATE_NOOP("QuickBar", "WWW"), P::High,
         u"WWW"_s},
        {quickBarItemIdentifier(u"contact"_s), u"toolbar-contact"_s, QT_TRANSLATE_NOOP("QuickBar", "Contact"), P::High,
         u"Contact"_s},
        {quickBarItemIdentifier(u"event"_s), u"toolbar-calendar"_s, QT_TRANSLATE_NOOP("QuickBar", "Event"), P::Normal,
         u"Calendar"_s},
        {quickBarItemIdentifier(u"sepa"_s), u"toolbar-sepa"_s, QT_TRANSLATE_NOOP("QuickBar", "SEPA"), P::Low,
         u"SEPA"_s},
        {quickBarItemIdentifier(u"paypal"_s), u"toolbar-paypal"_s, QT_TRANSLATE_NOOP("QuickBar", "Paypal"), P::Low,
         u"Paypal"_s},
        {quickBarItemIdentifier(u"crypto"_s), u"toolbar-bitcoin"_s, QT_TRANSLATE_NOOP("QuickBar", "Bitcoin"), P::Low,
         u"Crypto"_s},
        {quickBarItemIdentifier(u"wifi"_s), u"toolbar-wifi"_s, QT_TRANSLATE_NOOP("QuickBar", "Wifi"), P::Low,
         u"Wifi"_s},
        {quickBarItemIdentifier(u"text"_s), u"toolbar-text"_s, QT_TRANSLATE_NOOP("QuickBar", "Text"), P::Normal,
         u"Text"_s},
        {quickBarItemIdentifier(u"customize"_s), u"toolbar-customize"_s, QT_TRANSLATE_NOOP("QuickBar", "Customize"),
         P::High, u"Customize"_s},
    };
    return items;
}

const QuickBarItem* quickBarItem(const QString& identifier)
{
    for (const QuickBarItem& item : quickBarItems()) {
        // The full, case-sensitive identifier is compared, prefix included. The result points into
        // the static table and must not be deleted.
        if (item.identifier == identifier)
            return &item;
    }
    return nullptr;
}

QStringList defaultQuickBarItemIdentifiers()
{
    QStringList identifiers;
    for (const QuickBarItem& item : quickBarItems()) {
        if (item.tabIdentifier != u"Wifi"_s)
            identifiers << item.identifier;
    }
    return identifiers;
}

QStringList usableIdentifiers(const QVariant& stored, const QStringList& known, const QStringList& defaults)
{
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return defaults;
    const QVariantList values = stored.toList();
    QStringList usable;
    for (const QVariant& value : values) {
        // toString() would turn a number into text, so entries of other types are dropped before
        // it.
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString identifier = value.toString();
        if (known.contains(identifier) && !usable.contains(identifier))
            usable << identifier;
    }
    // An empty stored list is a valid choice and stays empty. With A and B known, [B, X, B] gives
    // [B], [X] gives the defaults and [] gives [].
    if (usable.isEmpty() && !values.isEmpty())
        return defaults;
    return usable;
}

} // namespace wux
