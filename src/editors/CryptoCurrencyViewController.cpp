/*
 * Builds the payment form and binds its controls by key path to the crypto-currency item of the
 * model. The pane keeps no pointer to the item: it is looked up through the model on each call,
 * and is null while there is no model.
 */
#include "CryptoCurrencyViewController.h"

#include "AquaPopUpButton.h"
#include "EditorForm.h"
#include "FramedTextField.h"
#include "content/CryptoCurrency.h"
#include "document/Model.h"

#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

CryptoCurrencyViewController::CryptoCurrencyViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_schemePopupButton(new AquaPopUpButton)
{
    QVBoxLayout* column = makeFormColumn(this);
    // In the order of the item's scheme types.
    m_schemePopupButton->addItems({tr("Bitcoin"), tr("Bitcoin Cash (bitcoincash:)"), tr("Bitcoin Cash (bitcoin-cash:)"),
                                   tr("Bitcoin SV"), tr("Ethereum"), tr("Monero"), tr("Ripple"), tr("Litecoin"),
                                   tr("Dash"), tr("Zcash"), tr("Dogecoin")});
    addCaption(column, tr("&Currency:"), m_schemePopupButton);
    // Left alignment keeps the pop-up at its own width; without it the column would stretch it
    // from edge to edge.
    column->setAlignment(m_schemePopupButton, Qt::AlignLeft);
    m_receiverTextField = addTextField(column, tr("&Receiving address:"));
    m_amountTextField = addTextField(column, tr("&Amount:"), tr("Optional"));
    m_messageTextField = addTextField(column, tr("&Message:"), tr("Optional"));
    column->addStretch(1);

    // The index itself is the stored scheme type, so an entry's position is its meaning: Bitcoin
    // is 0, Ethereum 4 and Dogecoin 10. Sorting the list or inserting an entry without the same
    // change in the item would select another currency.
    binder().bind(m_schemePopupButton, "currentIndex", u"cryptoCurrency.schemeType"_s);
    binder().bind(m_receiverTextField, "text", u"cryptoCurrency.receiver"_s);
    binder().bind(m_amountTextField, "text", u"cryptoCurrency.amount"_s);
    binder().bind(m_messageTextField, "text", u"cryptoCurrency.message"_s);
}

CryptoCurrencyViewController::~CryptoCurrencyViewController() = default;

CryptoCurrency* CryptoCurrencyViewController::cryptoCurrency() const
{
    return model() ? model()->cryptoCurrency() : nullptr;
}

ContentItem* CryptoCurrencyViewController::contentItem() const
{
    return cryptoCurrency();
}

} // namespace wux
