#include "ViewableContentViewController.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

ViewableContentViewController::ViewableContentViewController(QWidget* parent)
    : QWidget(parent)
    , m_textView(new QPlainTextEdit(this))
{
    setObjectName(u"ViewableContentViewController"_s);
    m_textView->setObjectName(u"textView"_s);
    m_textView->setReadOnly(true);
    m_textView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono(u"monospace"_s);
    mono.setStyleHint(QFont::TypeWriter);
    m_textView->setFont(mono);
    auto* copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName(u"copyTextButton"_s);
    connect(copy, &QPushButton::clicked, this, &ViewableContentViewController::copyTextAction);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textView, 1);
    layout->addWidget(copy, 0, Qt::AlignRight);
}

ViewableContentViewController::~ViewableContentViewController() = default;

void ViewableContentViewController::setDisplayedContent(DisplayedContent* displayedContent)
{
    disconnect(m_observation);
    m_displayedContent = displayedContent;
    if (displayedContent)
        m_observation = connect(displayedContent, &DisplayedContent::textChanged, this,
                                &ViewableContentViewController::displayedTextChanged);
    displayedTextChanged();
}

void ViewableContentViewController::displayedTextChanged()
{
    m_textView->setPlainText(m_displayedContent ? m_displayedContent->text() : QString());
}

void ViewableContentViewController::copyTextAction()
{
    m_textView->selectAll();
    m_textView->copy();
}

} // namespace wux
