/*
 * Turns a list of item identifiers into a row of checkable buttons and keeps it in step with the
 * settings store. A change of the arrangement's key leads through readStoredArrangement to
 * setArrangement, which rebuilds the buttons, restores the checked one and lays them out. A resize
 * repeats just the layout, which hides what doesn't fit. Clicks are passed on as tabRequested; the
 * checked button follows selectItem, not the click.
 */
#include "QuickBar.h"

#include "TabItems.h"
#include "platform/ResourceImages.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QToolButton>

#include <algorithm>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

constexpr int kSpacing = 6;
constexpr int kMargin = 6;

QStringList knownItemIdentifiers()
{
    QStringList identifiers;
    for (const QuickBarItem& item : quickBarItems())
        identifiers << item.identifier;
    return identifiers;
}

} // namespace

QStringList storedQuickBarArrangement(const SettingsStore& settings)
{
    const QVariant stored = settings.value(quickBarCustomizationIdentifier);
    // A key that was never set gives the defaults directly; a stored value is first matched
    // against the known identifiers.
    if (!stored.isValid())
        return defaultQuickBarItemIdentifiers();
    return usableIdentifiers(stored, knownItemIdentifiers(), defaultQuickBarItemIdentifiers());
}

void storeQuickBarArrangement(SettingsStore& settings, const QStringList& identifiers)
{
    // Unknown identifiers and repeats are dropped and the first occurrence keeps its place, so A,
    // B, A is stored as A, B. An empty result is stored as an empty list.
    QStringList usable;
    for (const QString& identifier : identifiers) {
        if (quickBarItem(identifier) && !usable.contains(identifier))
            usable << identifier;
    }
    settings.setValue(quickBarCustomizationIdentifier, usable);
}

QuickBar::QuickBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"QuickBar"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setArrangement(defaultQuickBarItemIdentifiers());
}

QuickBar::~QuickBar() = default;

void QuickBar::setSettings(SettingsStore* settings)
{
    // The old store must be let go first, or its changes would still rebuild this bar. Passing
    // null ends here with the default arrangement.
    disconnect(m_settingsConnection);
    m_settings = settings;
    if (settings) {
        m_settingsConnection = connect(settings, &SettingsStore::valueChanged, this, [this](const QString& key) {
            if (key == quickBarCustomizationIdentifier)
                readStoredArrangement();
        });
    }
    readStoredArrangement();
}

void QuickBar::readStoredArrangement()
{
    setArrangement(m_settings ? storedQuickBarArrangement(*m_settings) : defaultQuickBarItemIdentifiers());
}

void QuickBar::setArrangement(const QStringList& identifiers)
{
    // Deletion is deferred because a rebuild may be set off while one of these buttons is still
    // handling its click.
    for (QToolButton* button : m_buttons)
        button->deleteLater();
    m_buttons.clear();
    m_arrangement = identifiers;
    for (const QString& identifier : identifiers) {
        const QuickBarItem* item = quickBarItem(identifier);
        auto* button = new QToolButton(this);
        // button() and selectItem() find a button by this name, while shownItems() reads the item
        // identifier from the property below.
        button->setObjectName(item->tabIdentifier);
        button->setProperty("quickBarItemIdentifier", item->identifier);
        button->setIcon(resources::image(item->imageName));
        button->setIconSize(QSize(buttonSide - 6, buttonSide - 6));
        button->setFixedSize(buttonSide, buttonSide);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        const QString label = QCoreApplication::translate("QuickBar", item->label);
        button->setToolTip(label);
        button->setAccessibleName(label);
        connect(button, &QToolButton::clicked, this, [this, button] {
            Q_EMIT tabRequested(button);
            // A checkable button toggles itself when clicked. This puts the check back on the
            // selected tab, which is the clicked one only if selectItem was called for it while
            // the signal was handled.
            selectItem(m_selectedTab);
        });
        m_buttons.push_back(button);
    }
    // New buttons start unchecked, so the remembered selection is applied to them again.
    selectItem(m_selectedTab);
    layOut();
    updateGeometry();
}

QStringList QuickBar::shownItems() const
{
    QStringList shown;
    for (const QToolButton* button : m_buttons) {
        // isHidden() tells whether the layout hid the button; isVisible() would also be false
        // while the bar itself is not on screen.
        if (!button->isHidden())
            shown << button->property("quickBarItemIdentifier").toString();
    }
    return shown;
}

QToolButton* QuickBar::button(const QString& tabIdentifier) const
{
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                                    [&](const QToolButton* b) { return b->objectName() == tabIdentifier; });
    return found == m_buttons.end() ? nullptr : *found;
}

void QuickBar::selectItem(const std::optional<QString>& tabIdentifier)
{
    // No tab means no change: the previous selection stays checked.
    if (!tabIdentifier)
        return;
    m_selectedTab = *tabIdentifier;
    for (QToolButton* button : m_buttons)
        button->setChecked(button->objectName() == m_selectedTab);
}

QSize QuickBar::sizeHint() const
{
    const int count = int(m_buttons.size());
    // Five buttons need 2 * 6 + 5 * 30 + 4 * 6 = 186 pixels. The max keeps an empty bar from
    // counting a negative gap.
    const int width = 2 * kMargin + count * buttonSide + std::max(0, count - 1) * kSpacing;
    return {width, buttonSide + 2 * kMargin};
}

QSize QuickBar::minimumSizeHint() const
{
    // The zero width lets the window become narrower than the buttons; layOut then hides some of
    // them.
    return {0, buttonSide + 2 * kMargin};
}

void QuickBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// The buttons that fit, chosen by priority: all high ones before any normal one, normal ones before
// low ones, and within one priority the earlier ones first. They keep their order, centred.
void QuickBar::layOut()
{
    const int available = width() - 2 * kMargin;
    // There is one gap fewer than buttons, so one gap is added before dividing. A width of 200
    // leaves 188, and (188 + 6) / 36 gives 5 buttons.
    const int fitting = std::max(0, (available + kSpacing) / (buttonSide + kSpacing));
    std::vector<std::size_t> byPriority(m_buttons.size());
    for (std::size_t i = 0; i < byPriority.size(); ++i)
        byPriority[i] = i;
    // Positions are sorted instead of buttons, since m_buttons and m_arrangement share their
    // indices and the display order must survive. The stable sort keeps earlier items first within
    // a priority.
    std::stable_sort(byPriority.begin(), byPriority.end(), [this](std::size_t a, std::size_t b) {
        return quickBarItem(m_arrangement[qsizetype(a)])->priority >
            quickBarItem(m_arrangement[qsizetype(b)])->priority;
    });
    std::vector<bool> shown(m_buttons.size(), false);
    for (std::size_t i = 0; i < byPriority.size() && int(i) < fitting; ++i)
        shown[byPriority[i]] = true;
    const int count = int(std::count(shown.begin(), shown.end(), true));
    // With a width of 200 and five buttons taking 174, the first starts at x = 13 and the next at
    // 49.
    int x = (width() - (count * buttonSide + std::max(0, count - 1) * kSpacing)) / 2;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // This also shows freshly made buttons, which stay hidden when added to a parent already
        // on screen.
        m_buttons[i]->setVisible(shown[i]);
        if (shown[i]) {
            m_buttons[i]->move(x, kMargin);
            x += buttonSide + kSpacing;
        }
    }
}

} // namespace wux
