/*
 * Shows the text of a DisplayedContent in a read-only view and copies it on command.
 * setDisplayedContent() moves the connection to the new content and fills the view at once; after
 * that each textChanged fills it again. The truncation label also serves as state:
 * copyTextAction() takes the text from the view while the label is hidden and from the content
 * otherwise, so the label must change together with the text.
 */
#include "ViewableContentViewController.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

ViewableContentViewController::ViewableContentViewController(QWidget* parent)
    : QWidget(parent)
    , m_textView(new QPlainTextEdit(this))
    , m_truncationLabel(new QLabel(this))
{
    setObjectName(u"ViewableContentViewController"_s);
    m_textView->setObjectName(u"textView"_s);
    m_textView->setReadOnly(true);
    // setReadOnly() chooses interaction flags of its own, so these must be set after it.
    m_textView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono(u"monospace"_s);
    // The hint asks for a typewriter-like font where no family called "monospace" exists.
    mono.setStyleHint(QFont::TypeWriter);
    m_textView->setFont(mono);
    m_truncationLabel->setObjectName(u"truncationLabel"_s);
    m_truncationLabel->setWordWrap(true);
    m_truncationLabel->hide();
    auto* copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName(u"copyTextButton"_s);
    connect(copy, &QPushButton::clicked, this, &ViewableContentViewController::copyTextAction);
    // The same command from the keyboard, wherever the focus is in the window.
    auto* copyShortcut = new QAction(tr("Copy"), this);
    copyShortcut->setObjectName(u"copyTextAction"_s);
    copyShortcut->setShortcut(QKeySequence::Copy);
    copyShortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyShortcut, &QAction::triggered, this, &ViewableContentViewController::copyTextAction);
    // The shortcut works only once the action has been added to a widget.
    addAction(copyShortcut);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textView, 1);
    layout->addWidget(m_truncationLabel);
    layout->addWidget(copy, 0, Qt::AlignRight);
}

ViewableContentViewController::~ViewableContentViewController() = default;

void ViewableContentViewController::setDisplayedContent(DisplayedContent* displayedContent)
{
    // Otherwise the previous content would still refill the view when its text changes.
    disconnect(m_observation);
    m_displayedContent = displayedContent;
    if (displayedContent)
        m_observation = connect(displayedContent, &DisplayedContent::textChanged, this,
                                &ViewableContentViewController::displayedTextChanged);
    displayedTextChanged();
}

void ViewableContentViewController::displayedTextChanged()
{
    const QString text = m_displayedContent ? m_displayedContent->text() : QString();
    if (text.size() <= largestShownText) {
        m_textView->setPlainText(text);
        m_truncationLabel->hide();
        return;
    }
    // A view laying out megabytes of text would take the window down with it.
    qsizetype shown = largestShownText;
    // Sizes count UTF-16 units, and a character outside the basic plane takes two. If the unit at
    // index 7088 is the first half of such a pair, the cut moves back to 7088 units and the label
    // reports that number.
    if (text.at(shown - 1).isHighSurrogate())
        --shown;
    m_textView->setPlainText(text.left(shown));
    const QLocale locale;
    m_truncationLabel->setText(tr("Showing the first %1 of %2 characters; Copy takes all of them.")
                                   .arg(locale.toString(shown), locale.toString(text.size())));
    m_truncationLabel->show();
}

void ViewableContentViewController::copyTextAction()
{
    m_textView->selectAll();
    // isHidden() reads the label's own flag, so it is right even while the window is not on
    // screen. With an empty text nothing is selected, and copy() leaves the clipboard as it was.
    if (m_truncationLabel->isHidden()) {
        m_textView->copy();
        return;
    }
    // The view holds only the beginning here, so copying from it would lose the rest.
    QGuiApplication::clipboard()->setText(m_displayedContent ? m_displayedContent->text() : QString());
}

} // namespace wux
