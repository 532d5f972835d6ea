/*
 * Puts a flag button inside a text field and keeps it in step with the number typed. A text change
 * goes to the formatter, whose recognised region becomes its default region; the signal of that
 * setter, not the text change itself, refreshes the flag. No layout manages the button, so new
 * flag text, a resize and a font change each place it again.
 */
#include "PhoneNumberTextField.h"

#include "PhoneNumberFormatter.h"

#include <QEvent>
#include <QList>
#include <QToolButton>

namespace wux {

PhoneNumberTextField::PhoneNumberTextField(QWidget* parent)
    : FramedTextField(parent)
    , m_formatter(new PhoneNumberFormatter(QLocale(), this))
    , m_flagButton(new QToolButton(this))
{
    // Room for the flag.
    setContentInsets({35, 5, 5, 5});

    m_flagButton->setAutoRaise(true);
    m_flagButton->setFocusPolicy(Qt::NoFocus);
    m_flagButton->setFont(font());
    m_flagButton->setCursor(Qt::ArrowCursor);
    m_flagButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));

    connect(m_formatter, &PhoneNumberFormatter::defaultRegionChanged, this, &PhoneNumberTextField::updateFlag);
    connect(this, &QLineEdit::textChanged, this, &PhoneNumberTextField::numberDidChange);
    // No signal has come yet, so the flag of the starting region is set here.
    updateFlag();
}

PhoneNumberTextField::~PhoneNumberTextField() = default;

QString PhoneNumberTextField::flagTitle(const QString& region)
{
    // "A" + 0x1F1A5 is U+1F1E6, the regional indicator symbol letter A.
    constexpr char32_t kRegionalIndicatorOffset = 0x1F1A5;
    QString title;
    for (const char32_t c : QStringView(region.toUpper()).toUcs4()) {
        // "G" (0x47) becomes U+1F1EC and "B" (0x42) becomes U+1F1E7; fonts with flags draw the
        // pair as one. The offset fits capitals only, hence toUpper above.
        const char32_t scalar = c + kRegionalIndicatorOffset;
        if (scalar < 0xD800 || (scalar >= 0xE000 && scalar <= 0x10FFFF))
            title.append(QString::fromUcs4(&scalar, 1));
    }
    return title + u' ';
}

// recognizeRegion stores the current region before setDefaultRegion signals, so updateFlag already
// reads the new one.
void PhoneNumberTextField::numberDidChange()
{
    // The region recognised in the number reads the next change too, and shows as the flag.
    m_formatter->setDefaultRegion(m_formatter->recognizeRegion(text()));
}

void PhoneNumberTextField::updateFlag()
{
    m_flagButton->setText(flagTitle(m_formatter->currentRegion()));
    m_flagButton->adjustSize();
    placeFlagButton();
}

void PhoneNumberTextField::placeFlagButton()
{
    const QSize size = m_flagButton->sizeHint();
    // Centred vertically: a hint 20 high in a field 30 high starts at y = 5.
    m_flagButton->setGeometry(int(flagInset), (height() - size.height()) / 2, size.width(), size.height());
}

void PhoneNumberTextField::resizeEvent(QResizeEvent* event)
{
    FramedTextField::resizeEvent(event);
    placeFlagButton();
}

void PhoneNumberTextField::changeEvent(QEvent* event)
{
    FramedTextField::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_flagButton->setFont(font());
        placeFlagButton();
    }
}

} // namespace wux
