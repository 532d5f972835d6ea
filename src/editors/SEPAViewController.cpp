/*
 * Builds the credit-transfer form and ties each text field to a key path of the model through the
 * binder. The amount alone is converted on its way there, so the item can hold another text than
 * the field shows. The accessors look the item up in the current model on each call and give null
 * while there is no model. Apart from this data flow, the button copies the PDF embedded in the
 * program to the cache folder and opens that copy.
 */
#include "SEPAViewController.h"

#include "EditorForm.h"
#include "FramedTextField.h"
#include "content/SEPA.h"
#include "document/Model.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

constexpr auto kPurposeCodeListResource = ":/documents/sepa-purpose-codes.pdf";

// Up to 999999999.99, the largest amount of a credit-transfer code, "." before the cents.
QValidator* makeAmountValidator(QObject* parent)
{
    // The validator matches the whole text, so "12.5", ".5" and the empty text pass while "1,5"
    // and "12.345" do not. A lone "." passes too; amountForText() turns it down.
    return new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}(\\.[0-9]{0,2})?"_s), parent);
}

} // namespace

SEPAViewController::SEPAViewController(QWidget* parent)
    : BaseViewController(parent)
{
    QVBoxLayout* column = makeFormColumn(this);
    m_receiverTextField = addTextField(column, tr("&Receiver:"), tr("Name of the account holder"));
    m_ibanTextField = addTextField(column, tr("&IBAN:"));
    m_bicTextField = addTextField(column, tr("&BIC:"), tr("Optional"));
    m_amountTextField = addTextField(column, tr("&Amount (EUR):"), u"0.00"_s);
    m_amountTextField->setValidator(makeAmountValidator(m_amountTextField));
    m_referenceTextField = addTextField(column, tr("R&eference:"), tr("Optional"));

    auto* purposeRow = new QHBoxLayout;
    purposeRow->setSpacing(8);
    m_purposeCodeTextField = new FramedTextField(this);
    m_purposeCodeTextField->setPlaceholderText(tr("Optional, four letters"));
    m_purposeCodeListButton = new QPushButton(tr("List of Codes…"), this);
    purposeRow->addWidget(m_purposeCodeTextField, 1);
    purposeRow->addWidget(m_purposeCodeListButton);
    column->addSpacing(6);
    auto* purposeCaption = new QLabel(tr("&Purpose code:"), this);
    purposeCaption->setBuddy(m_purposeCodeTextField);
    column->addWidget(purposeCaption);
    column->addLayout(purposeRow);
    column->addStretch(1);

    binder().bind(m_receiverTextField, "text", u"sepa.receiver"_s);
    binder().bind(m_ibanTextField, "text", u"sepa.iban"_s);
    binder().bind(m_bicTextField, "text", u"sepa.bic"_s);
    Binder::Options amountBinding;
    // An invalid QVariant marks a text that is no number, which keeps it apart from an empty
    // field, whose value is a valid, empty string.
    amountBinding.toModel = [](const QVariant& value) {
        const std::optional<QString> amount = amountForText(value.toString());
        return amount ? QVariant(*amount) : QVariant();
    };
    binder().bind(m_amountTextField, "text", u"sepa.amount"_s, amountBinding);
    binder().bind(m_referenceTextField, "text", u"sepa.reference"_s);
    binder().bind(m_purposeCodeTextField, "text", u"sepa.purposeCode"_s);
    connect(m_purposeCodeListButton, &QPushButton::clicked, this, &SEPAViewController::showPurposeCodeListAction);
}

SEPAViewController::~SEPAViewController() = default;

SEPA* SEPAViewController::sepa() const
{
    return model() ? model()->sepa() : nullptr;
}

ContentItem* SEPAViewController::contentItem() const
{
    return sepa();
}

std::optional<QString> SEPAViewController::amountForText(const QString& text)
{
    const QByteArray digits = text.trimmed().toLatin1();
    if (digits.isEmpty())
        return QString();
    double number = 0;
    // from_chars() ignores the locale, so "." is the separator everywhere. With the fixed format
    // "1e5" stops at the "e", and the comparison of `end` rejects such leftovers. "inf" and "nan"
    // do parse, hence the check for a finite number.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(number))
        return std::nullopt;
    return SEPA::amountText(QVariant(number));
}

QString SEPAViewController::purposeCodeListCachePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/sepa-purpose-codes.pdf"_s;
}

void SEPAViewController::showPurposeCodeListAction()
{
    QFile resource(QString::fromLatin1(kPurposeCodeListResource));
    if (!resource.open(QIODevice::ReadOnly))
        return;
    const QString path = purposeCodeListCachePath();
    // QSaveFile does not create missing folders, so the cache folder has to exist before the copy
    // is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile copy(path);
    // The data goes to a temporary file that replaces the target in commit(), so a failed or short
    // write leaves an earlier copy untouched. Opening comes after the commit, when the file is
    // complete.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(resource.readAll()) != resource.size() || !copy.commit())
        return;
    UrlOpener::open(QUrl::fromLocalFile(path), UrlOpener::Kind::OwnFile);
}

} // namespace wux
