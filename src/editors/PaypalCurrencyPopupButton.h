#pragma once

#include "AquaPopUpButton.h"

#include <QLocale>
#include <QString>

class QStringListModel;

namespace wux {

// The currency choice of the PayPal form: one item per PayPal currency in raw-value order, each
// titled with its code, " - " and the currency's name in the user's locale. The list is built
// once, when the button is made; the locale's own currency is selected when it is one of them.
class PaypalCurrencyPopupButton : public AquaPopUpButton
{
    Q_OBJECT

public:
    explicit PaypalCurrencyPopupButton(QWidget* parent = nullptr);
    PaypalCurrencyPopupButton(const QLocale& locale, QWidget* parent);
    ~PaypalCurrencyPopupButton() override;

    // "USD - US-Dollar" for "USD" under de_DE: the code, " - ", the name ICU gives the currency in
    // the locale, or nothing after " - " when it has none.
    static QString currencyTitle(const QString& code, const QLocale& locale);

    QStringListModel* currenciesController() const { return m_currenciesController; }

private:
    QStringListModel* m_currenciesController;
};

} // namespace wux
