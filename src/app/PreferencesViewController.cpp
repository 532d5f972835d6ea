/*
 * Builds the preferences form as a two-column grid, with titles on the left and controls on the
 * right. The checkboxes are bound to keys of the settings store, and the warning row takes its
 * visibility from the store, not from its checkbox. A reset therefore only has to change the
 * store, and the form follows.
 */
#include "PreferencesViewController.h"

#include "Preferences.h"
#include "SettingBinding.h"
#include "platform/DefaultsSettings.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Titles are centred on their row by default; a row with tall content passes AlignTop so that the
// title sits beside its first line.
QLabel* rowTitle(const QString& text, QWidget* parent, Qt::Alignment vertical = Qt::AlignVCenter)
{
    auto* title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignRight | vertical);
    return title;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Keeps Qt from guessing the format: text that looks like markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

PreferencesViewController::PreferencesViewController(SettingsStore& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(u"PreferencesViewController"_s);
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // Counts the grid rows. Each title is added with row and its control with row++, so the title
    // has to come first.
    int row = 0;

    m_passwordInQuotes = new QCheckBox(tr("Enclose the password in double quotes"), this);
    m_passwordInQuotes->setObjectName(u"enclosePasswordInDoubleQuotesCheckBox"_s);
    bindCheckable(m_passwordInQuotes.data(), defaults::enclosePasswordInDoubleQuotes, m_settings);
    grid->addWidget(rowTitle(tr("Wi-Fi:"), this), row, 0);
    grid->addWidget(m_passwordInQuotes, row++, 1);

    m_advancedProperties = new QCheckBox(tr("Show advanced contact properties"), this);
    m_advancedProperties->setObjectName(u"showsAdvancedContactPropertiesCheckBox"_s);
    bindCheckable(m_advancedProperties.data(), defaults::showsAdvancedContactProperties, m_settings);
    connect(m_advancedProperties, &QCheckBox::clicked, this, &PreferencesViewController::showAdvancedPropertiesAction);
    grid->addWidget(rowTitle(tr("Contacts:"), this), row, 0);
    grid->addWidget(m_advancedProperties, row++, 1);

    // Icon and text share one widget, so a single setVisible call hides or shows the whole row.
    m_warningLabelGridRow = new QWidget(this);
    m_warningLabelGridRow->setObjectName(u"warningLabelGridRow"_s);
    auto* warning = new QHBoxLayout(m_warningLabelGridRow);
    warning->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(m_warningLabelGridRow);
    const int iconSide = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSide, iconSide));
    icon->setAlignment(Qt::AlignTop);
    warning->addWidget(icon);
    auto* warningText = new QLabel(tr("Not every scanner app reads these properties: a code that carries them "
                                      "may show less on some phones."),
                                   m_warningLabelGridRow);
    warningText->setObjectName(u"warningLabel"_s);
    warningText->setWordWrap(true);
    warning->addWidget(warningText, 1);
    grid->addWidget(m_warningLabelGridRow, row++, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, row++, 0, 1, 2);

    m_resetButton = new QPushButton(tr("Reset All Settings"), this);
    m_resetButton->setObjectName(u"resetDefaultsButton"_s);
    // In a dialog, an auto-default button can be pressed by Enter; switching that off keeps a
    // stray Enter from resetting everything.
    m_resetButton->setAutoDefault(false);
    connect(m_resetButton, &QPushButton::clicked, this, &PreferencesViewController::resetDefaultsAction);
    auto* reset = new QVBoxLayout;
    reset->setSpacing(4);
    reset->addWidget(m_resetButton, 0, Qt::AlignLeft);
    reset->addWidget(note(tr("Every setting returns to its default at once. The recent documents and the "
                             "windows' places stay."),
                          this));
    grid->addWidget(rowTitle(tr("Settings:"), this, Qt::AlignTop), row, 0);
    grid->addLayout(reset, row++, 1);
    // Five rows were filled, 0 to 4, so row is 5 here: an empty row that takes the spare height
    // and keeps the others together at the top.
    grid->setRowStretch(row, 1);

    // The row follows the setting however it changes, the reset included.
    followSetting(m_settings, defaults::showsAdvancedContactProperties.key, this,
                  [this] { showAdvancedPropertiesAction(); });
    // Sets the starting state, as the connections above act only on later changes.
    showAdvancedPropertiesAction();
}

PreferencesViewController::~PreferencesViewController() = default;

void PreferencesViewController::showAdvancedPropertiesAction()
{
    // Reads the store each time and keeps no state, so it does no harm that one click may lead
    // here twice.
    m_warningLabelGridRow->setVisible(defaults::showsAdvancedContactProperties.boolValue(m_settings));
}

void PreferencesViewController::resetDefaultsAction()
{
    // Touches no widget itself: the warning row is updated through followSetting.
    Preferences::resetDefaults(m_settings);
}

} // namespace wux
