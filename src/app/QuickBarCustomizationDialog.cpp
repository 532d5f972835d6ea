/*
 * Edits the quick bar's arrangement in a list whose row order is the order of the items and whose
 * check marks say which are included. The list is filled from the stored arrangement, and moving
 * rows, checking them or restoring the defaults changes just the list. Accepting reads the checked
 * rows and stores them; cancelling leaves the settings as they were.
 */
#include "QuickBarCustomizationDialog.h"

#include "QuickBar.h"
#include "TabItems.h"
#include "platform/ResourceImages.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

constexpr int kIdentifierRole = Qt::UserRole;

} // namespace

QuickBarCustomizationDialog::QuickBarCustomizationDialog(SettingsStore& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(u"QuickBarCustomizationDialog"_s);
    setWindowTitle(tr("Customize Quick Bar"));
    m_list = new QListWidget(this);
    m_list->setIconSize(QSize(24, 24));
    auto* up = new QPushButton(tr("Move Up"), this);
    auto* down = new QPushButton(tr("Move Down"), this);
    auto* reset = new QPushButton(tr("Restore Defaults"), this);
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(reset, &QPushButton::clicked, this, &QuickBarCustomizationDialog::restoreDefaults);
    auto* side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    side->addWidget(reset);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list);
    middle->addLayout(side);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addWidget(buttons);
    fill(storedQuickBarArrangement(settings));
}

void QuickBarCustomizationDialog::fill(const QStringList& arrangement)
{
    m_list->clear();
    // Items outside the arrangement are appended so that they can still be checked. With known
    // items A, B, C, D and the arrangement C, A, the rows are C, A, B, D, the first two checked.
    QStringList order = arrangement;
    for (const QuickBarItem& item : quickBarItems()) {
        if (!order.contains(item.identifier))
            order << item.identifier;
    }
    for (const QString& identifier : order) {
        const QuickBarItem* item = quickBarItem(identifier);
        // Passing the list to the constructor appends the row and gives the list its ownership.
        auto* row = new QListWidgetItem(resources::image(item->imageName),
                                        QCoreApplication::translate("QuickBar", item->label), m_list);
        // chosenItems() reads the identifier back from here, since the visible text is translated.
        row->setData(kIdentifierRole, identifier);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(arrangement.contains(identifier) ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setCurrentRow(0);
}

QStringList QuickBarCustomizationDialog::chosenItems() const
{
    QStringList chosen;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        if (item->checkState() == Qt::Checked)
            chosen << item->data(kIdentifierRole).toString();
    }
    return chosen;
}

void QuickBarCustomizationDialog::moveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    // A list without a current row reports -1. Moves past either end are ignored, so the rows
    // don't wrap round.
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // takeItem hands over ownership and insertItem gives it back. The target needs no correction
    // after the removal: moving row 2 of 5 down leaves four rows, and inserting at 3 puts it just
    // after its old neighbour.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    // The selection follows the moved row, so repeated clicks keep moving the same item.
    m_list->setCurrentRow(target);
}

void QuickBarCustomizationDialog::restoreDefaults()
{
    fill(defaultQuickBarItemIdentifiers());
}

void QuickBarCustomizationDialog::accept()
{
    // Both OK and a call from code come through this override, so the arrangement is stored before
    // the dialog reports that it was accepted.
    storeQuickBarArrangement(m_settings, chosenItems());
    QDialog::accept();
}

bool QuickBarCustomizationDialog::run(SettingsStore& settings, QWidget* parent)
{
    QuickBarCustomizationDialog dialog(settings, parent);
    // exec() blocks until the dialog is closed, which lets it live on the stack.
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace wux
