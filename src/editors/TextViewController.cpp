/*
 * Builds the free-text form, binds its text to the model's plain item and warns when the text
 * outgrows a QR code. Each edit, and each time the program shows the pane, runs checkCapacity(),
 * which writes the exceeded limit into the warning and sets a property. The warning row follows
 * that property's change signal instead of being shown or hidden directly. The help button opens
 * the address kept in the settings.
 */
#include "TextViewController.h"

#include "EditorForm.h"
#include "TextCapacity.h"
#include "content/Plain.h"
#include "document/Model.h"
#include "platform/DefaultsSettings.h"
#include "platform/UrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

TextViewController::TextViewController(QWidget* parent)
    : BaseViewController(parent)
{
    QVBoxLayout* column = makeFormColumn(this);
    m_textView = addTextView(column, tr("&Text:"));

    m_warningView = new QWidget(this);
    auto* row = new QHBoxLayout(m_warningView);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(m_warningView);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    row->addWidget(icon);
    row->addWidget(new QLabel(tr("At most"), m_warningView));
    m_maximumNumberOfCharactersTextField = new QLabel(m_warningView);
    QFont bold = m_maximumNumberOfCharactersTextField->font();
    bold.setBold(true);
    m_maximumNumberOfCharactersTextField->setFont(bold);
    row->addWidget(m_maximumNumberOfCharactersTextField);
    row->addWidget(new QLabel(tr("characters fit in a QR code."), m_warningView));
    m_helpButton = new QToolButton(m_warningView);
    m_helpButton->setText(u"?"_s);
    m_helpButton->setToolTip(tr("How much a QR code holds"));
    row->addStretch(1);
    row->addWidget(m_helpButton);
    column->addWidget(m_warningView);
    m_warningView->setVisible(false);

    binder().bind(m_textView, "plainText", u"plain.text"_s, textViewBinding());
    connect(m_textView, &QPlainTextEdit::textChanged, this, &TextViewController::checkCapacity);
    // Visibility hangs on the signal, so the row also follows when the property is set from
    // outside checkCapacity().
    connect(this, &TextViewController::shouldShowMaximumCharactersWarningChanged, this,
            [this] { m_warningView->setVisible(m_shouldShowMaximumCharactersWarning); });
    connect(m_helpButton, &QToolButton::clicked, this, &TextViewController::helpMaximumCapacityAction);
}

TextViewController::~TextViewController() = default;

Plain* TextViewController::plain() const
{
    return model() ? model()->plain() : nullptr;
}

ContentItem* TextViewController::contentItem() const
{
    return plain();
}

void TextViewController::setShouldShowMaximumCharactersWarning(bool show)
{
    m_shouldShowMaximumCharactersWarning = show;
    // Emitted on every call, even when the value stays the same, so receivers must accept repeats;
    // while typing, that is once per text change.
    Q_EMIT shouldShowMaximumCharactersWarningChanged();
}

void TextViewController::checkCapacity()
{
    const std::optional<int> limit = exceededCapacityLimit(m_textView->toPlainText());
    if (!limit) {
        setShouldShowMaximumCharactersWarning(false);
        return;
    }
    // The number is written before the warning is shown, so the row does not appear with an
    // earlier limit. The limit can change during editing: a text of digits is held to 7089, but
    // one lower-case letter brings it down to 2953.
    m_maximumNumberOfCharactersTextField->setText(QString::number(*limit));
    setShouldShowMaximumCharactersWarning(true);
}

void TextViewController::helpMaximumCapacityAction()
{
    UrlOpener::open(defaults::capacityHelpAddress.stringValue(), UrlOpener::Kind::Web);
}

void TextViewController::showEvent(QShowEvent* event)
{
    BaseViewController::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored, and the text has not changed through them. Other show events check a text that was
    // in place before the pane appeared.
    if (!event->spontaneous())
        checkCapacity();
}

} // namespace wux
