/*
 * Builds the currency list once in the constructor: each PayPal currency becomes a title made by
 * currencyTitle(), the titles fill a string list model, and that model feeds the popup. The same
 * function then makes the title by which the locale's own currency is found and selected, so both
 * calls must use the same locale.
 */
#include "PaypalCurrencyPopupButton.h"

#include "content/Paypal.h"

#include <QStringList>
#include <QStringListModel>

#include <unicode/ucurr.h>

namespace wux {

PaypalCurrencyPopupButton::PaypalCurrencyPopupButton(QWidget* parent)
    : PaypalCurrencyPopupButton(QLocale(), parent)
{
}

PaypalCurrencyPopupButton::PaypalCurrencyPopupButton(const QLocale& locale, QWidget* parent)
    : AquaPopUpButton(parent)
    , m_currenciesController(new QStringListModel(this))
{
    QStringList titles;
    for (const PaypalCurrency currency : allPaypalCurrencies)
        titles << currencyTitle(paypalCurrencyCode(currency), locale);
    m_currenciesController->setStringList(titles);
    setModel(m_currenciesController);

    const QString localCode = locale.currencySymbol(QLocale::CurrencyIsoCode);
    // Index -1 leaves nothing selected when the locale has no currency.
    setCurrentIndex(localCode.isEmpty() ? -1 : findText(currencyTitle(localCode, locale)));
}

PaypalCurrencyPopupButton::~PaypalCurrencyPopupButton() = default;

QString PaypalCurrencyPopupButton::currencyTitle(const QString& code, const QLocale& locale)
{
    QString title = code + QStringLiteral(" - ");
    // ICU is asked only for three-character codes; "US" comes back as "US - ".
    if (code.size() != 3)
        return title;
    const std::u16string isoCode = code.toStdU16String();
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar* name = ucurr_getName(isoCode.c_str(), locale.name().toUtf8().constData(), UCURR_LONG_NAME,
                                      &isChoiceFormat, &length, &status);
    // Without a name ICU gives the code itself back.
    if (U_FAILURE(status) || !name || length <= 0)
        return title;
    const QString localized = QString::fromUtf16(name, length);
    // An unknown "XYZ" thus stays "XYZ - " instead of becoming "XYZ - XYZ".
    if (localized != code)
        title += localized;
    return title;
}

} // namespace wux
