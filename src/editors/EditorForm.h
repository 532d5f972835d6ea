#pragma once

#include "platform/Binder.h"

#include <QString>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace wux {

class FramedTextField;

// The pieces the form panes are built from, so every form looks the same: a column of captions,
// each above its control, in the order the Tab key follows.

// The pane's column: margins and spacing. A form without a text view ends it with a stretch.
QVBoxLayout* makeFormColumn(QWidget* pane);
// A caption above a control; the caption's mnemonic focuses the control.
QLabel* addCaption(QBoxLayout* layout, const QString& caption, QWidget* buddy, int stretch = 0);
// A captioned one-line field.
FramedTextField* addTextField(QBoxLayout* layout, const QString& caption, const QString& placeholder = {});
// A captioned text of several lines that takes the column's free height; Tab moves on to the
// next control.
QPlainTextEdit* addTextView(QBoxLayout* layout, const QString& caption);
// How a text view's plain text is bound: QPlainTextEdit announces its changes without NOTIFY.
Binder::Options textViewBinding();
// A flat button that reads like a link, for the fold toggles.
QPushButton* makeFoldButton(QWidget* parent);
// A group that folds: a column without margins of its own.
QWidget* makeFoldingGroup(QVBoxLayout*& groupLayout);

} // namespace wux
