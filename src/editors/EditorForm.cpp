/*
 * Builds the captioned controls and folding parts that the form panes share. addTextField and
 * addTextView create a control and hand it to addCaption, which places the label and then the
 * control in the layout. The controls start without a parent and get one through the layout, once
 * that belongs to a widget.
 */
#include "EditorForm.h"

#include "FramedTextField.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

QVBoxLayout* makeFormColumn(QWidget* pane)
{
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(6);
    return column;
}

QLabel* addCaption(QBoxLayout* layout, const QString& caption, QWidget* buddy, int stretch)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    // The extra gap goes only between entries, so the first caption starts right at the column's
    // edge.
    if (layout->count() > 0)
        layout->addSpacing(6);
    layout->addWidget(label);
    layout->addWidget(buddy, stretch);
    return label;
}

FramedTextField* addTextField(QBoxLayout* layout, const QString& caption, const QString& placeholder)
{
    auto* field = new FramedTextField;
    field->setPlaceholderText(placeholder);
    addCaption(layout, caption, field);
    return field;
}

QPlainTextEdit* addTextView(QBoxLayout* layout, const QString& caption)
{
    auto* view = new QPlainTextEdit;
    view->setTabChangesFocus(true);
    view->setMinimumHeight(100);
    addCaption(layout, caption, view, 1);
    return view;
}

Binder::Options textViewBinding()
{
    Binder::Options options;
    options.viewSignal = "textChanged()";
    return options;
}

QPushButton* makeFoldButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 2px 0; text-align: left; color: palette(link); }"));
    return button;
}

QWidget* makeFoldingGroup(QVBoxLayout*& groupLayout)
{
    auto* group = new QWidget;
    // The caller's pointer is overwritten with the new layout, ready to take the group's fields.
    // The caller still has to add the returned group to its own column.
    groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(6);
    return group;
}

} // namespace wux
