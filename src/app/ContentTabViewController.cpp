/*
 * Keeps one pane per content kind in a stacked widget and uses each pane's object name as its tab
 * identifier. The tabs start as placeholders built from the kind list; replacePane swaps in a real
 * editor at the same index, and setModel offers the model to the panes present at that time. A
 * change of selection emits both the index signal and the one that invalidates the restorable
 * state, which holds just the index.
 */
#include "ContentTabViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

const QString selectionKey = u"tabViewSelectionKey"_s;

// Shows the kind's name until the kind has an editor of its own.
class PlaceholderPane : public QLabel
{
public:
    explicit PlaceholderPane(const QString& title)
        : QLabel(title)
    {
        setAlignment(Qt::AlignCenter);
        QFont big = font();
        big.setPointSizeF(big.pointSizeF() * 1.6);
        setFont(big);
    }
};

} // namespace

const std::vector<ContentTabKind>& contentTabKinds()
{
    static const std::vector<ContentTabKind> kinds {
        {u"Phone"_s, u"toolbar-phone"_s, QT_TRANSLATE_NOOP("ContentTab", "Phone")},
        {u"SMS"_s, u"toolbar-messages"_s, QT_TRANSLATE_NOOP("ContentTab", "SMS")},
        {u"Email"_s, u"toolbar-email"_s, QT_TRANSLATE_NOOP("ContentTab", "Email")},
        {u"Location"_s, u"toolbar-maps"_s, QT_TRANSLATE_NOOP("ContentTab", "Location")},
        {u"WWW"_s, u"toolbar-website"_s, QT_TRANSLATE_NOOP("ContentTab", "Web Link")},
        {u"Contact"_s, u"toolbar-contact"_s, QT_TRANSLATE_NOOP("ContentTab", "Contact")},
        {u"Calendar"_s, u"toolbar-calendar"_s, QT_TRANSLATE_NOOP("ContentTab", "Calendar")},
        {u"SEPA"_s, u"toolbar-sepa"_s, QT_TRANSLATE_NOOP("ContentTab", "SEPA Transfer")},
        {u"Paypal"_s, u"toolbar-paypal"_s, QT_TRANSLATE_NOOP("ContentTab", "PayPal")},
        {u"Crypto"_s, u"toolbar-bitcoin"_s, QT_TRANSLATE_NOOP("ContentTab", "Cryptocurrency")},
        {u"Wifi"_s, u"toolbar-wifi"_s, QT_TRANSLATE_NOOP("ContentTab", "Wi-Fi")},
        {u"Text"_s, u"toolbar-text"_s, QT_TRANSLATE_NOOP("ContentTab", "Text")},
        {u"Customize"_s, u"toolbar-customize"_s, QT_TRANSLATE_NOOP("ContentTab", "Customize")},
    };
    return kinds;
}

bool setPaneRepresentedObject(QObject* pane, QObject* representedObject)
{
    // The method is found by its signature at run time, so a pane has to declare it as a slot or
    // Q_INVOKABLE taking QObject*. Looking first lets panes without it, such as the placeholders,
    // be passed over without a warning from Qt. The direct call finishes before this returns.
    if (!pane || pane->metaObject()->indexOfMethod("setRepresentedObject(QObject*)") < 0)
        return false;
    return QMetaObject::invokeMethod(pane, "setRepresentedObject", Qt::DirectConnection,
                                     Q_ARG(QObject*, representedObject));
}

ContentTabViewController::ContentTabViewController(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
{
    setObjectName(u"ContentTabViewController"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    for (const ContentTabKind& kind : contentTabKinds())
        addTab(kind.identifier, new PlaceholderPane(QCoreApplication::translate("ContentTab", kind.title)));
    // Connected after the tabs are added, because the first widget put into an empty stack becomes
    // current and would already emit both signals.
    connect(m_stack, &QStackedWidget::currentChanged, this, [this] {
        Q_EMIT selectedTabViewItemIndexChanged();
        Q_EMIT restorableStateInvalidated();
    });
}

ContentTabViewController::~ContentTabViewController() = default;

int ContentTabViewController::count() const
{
    return m_stack->count();
}

std::optional<QString> ContentTabViewController::identifierAt(int index) const
{
    if (index < 0 || index >= m_stack->count())
        return std::nullopt;
    return m_stack->widget(index)->objectName();
}

QWidget* ContentTabViewController::paneAt(int index) const
{
    // QStackedWidget returns null for an index out of range, so no check is needed.
    return m_stack->widget(index);
}

std::optional<int> ContentTabViewController::indexOfTabViewItem(const std::optional<QString>& identifier) const
{
    if (!identifier)
        return std::nullopt;
    for (int i = 0; i < m_stack->count(); ++i) {
        if (m_stack->widget(i)->objectName() == *identifier)
            return i;
    }
    return std::nullopt;
}

void ContentTabViewController::addTab(const QString& identifier, QWidget* pane)
{
    // The identifier lookups read this name, so a pane mustn't change its object name later. With
    // duplicates, the first one is found.
    pane->setObjectName(identifier);
    m_stack->addWidget(pane);
}

bool ContentTabViewController::replacePane(const QString& identifier, QWidget* pane)
{
    const std::optional<int> index = indexOfTabViewItem(identifier);
    if (!index)
        return false;
    const bool wasSelected = *index == m_stack->currentIndex();
    QWidget* old = m_stack->widget(*index);
    pane->setObjectName(identifier);
    {
        // Inserting and removing shift the current index for a moment. Replacing the selected tab
        // 2 pushes the old pane to 3, its removal selects some remaining pane, and
        // setCurrentIndex(2) then selects the new one. The selected index ends where it began, so
        // listeners aren't told of the steps between.
        const QSignalBlocker blocker(m_stack);
        m_stack->insertWidget(*index, pane);
        m_stack->removeWidget(old);
        if (wasSelected)
            m_stack->setCurrentIndex(*index);
    }
    // removeWidget only takes the pane out of the layout and doesn't delete it. The new pane
    // therefore has to be a different widget from the old one.
    delete old;
    return true;
}

int ContentTabViewController::selectedTabViewItemIndex() const
{
    return m_stack->currentIndex();
}

void ContentTabViewController::setSelectedTabViewItemIndex(int index)
{
    // An index out of range leaves the selection as it is, which also covers a restored index
    // beyond the last tab.
    if (index < 0 || index >= m_stack->count())
        return;
    m_stack->setCurrentIndex(index);
}

void ContentTabViewController::setModel(QObject* model)
{
    // A null model is ignored: the previous one stays set, here and in the panes.
    if (!model)
        return;
    m_model = model;
    for (int i = 0; i < m_stack->count(); ++i)
        setPaneRepresentedObject(m_stack->widget(i), model);
}

QVariantMap ContentTabViewController::encodeRestorableState() const
{
    return {{selectionKey, selectedTabViewItemIndex()}};
}

void ContentTabViewController::restoreState(const QVariantMap& state)
{
    // A missing or non-numeric value becomes 0 and selects the first tab.
    setSelectedTabViewItemIndex(state.value(selectionKey, 0).toInt());
}

} // namespace wux
