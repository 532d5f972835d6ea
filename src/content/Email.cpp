/*
 * Holds the fields of a mail and writes them as a link. Every setter stores, signals and refreshes
 * the document, even for an unchanged value, and registers no undo step. Trimming and line-break
 * conversion happen only while the link is built, so the getters and saved records keep the text
 * as typed.
 */
#include "Email.h"

#include "PercentEncoding.h"
#include "TextTrimming.h"

#include "platform/JsonRecord.h"

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// The spelling is part of the saved format: decode() requires exactly this key. The other four
// keys also name the link's header fields.
const QString kRecepient = u"recepient"_s;
const QString kCc = u"cc"_s;
const QString kBcc = u"bcc"_s;
const QString kSubject = u"subject"_s;
const QString kBody = u"body"_s;

// A mail body's line breaks are CR LF, however they were typed.
QString withMailLineBreaks(const QString& text)
{
    QString result = text;
    // Pairs are reduced first; otherwise the next step would turn one CR LF into two breaks.
    // "a\r\nb\rc" becomes "a\nb\nc" and ends as "a\r\nb\r\nc".
    result.replace(u"\r\n"_s, u"\n"_s);
    result.replace(u'\r', u'\n');
    result.replace(u"\n"_s, u"\r\n"_s);
    return result;
}

} // namespace

Email::Email(QObject* parent)
    : ContentItem(parent)
{
}

Email::~Email() = default;

void Email::setRecepient(const QString& recepient)
{
    m_recepient = recepient;
    Q_EMIT recepientChanged();
    postChange();
}

void Email::setCc(const QString& cc)
{
    m_cc = cc;
    Q_EMIT ccChanged();
    postChange();
}

void Email::setBcc(const QString& bcc)
{
    m_bcc = bcc;
    Q_EMIT bccChanged();
    postChange();
}

void Email::setSubject(const QString& subject)
{
    m_subject = subject;
    Q_EMIT subjectChanged();
    postChange();
}

void Email::setBody(const QString& body)
{
    m_body = body;
    Q_EMIT bodyChanged();
    postChange();
}

QString Email::qrString() const
{
    // The recipient is written as typed; the header values go out percent-encoded, so that readers
    // that decode them and split at "&" get back what was typed.
    const QString link = u"mailto:"_s + trimmedBlanksAndLineBreaks(m_recepient);

    QList<QueryItem> fields;
    // Emptiness is tested on the value as passed in: a cc of blanks is trimmed to nothing and left
    // out, while a subject of one space stays as "subject=%20".
    const auto add = [&fields](const QString& name, const QString& value) {
        if (!value.isEmpty())
            fields.append({name, value});
    };
    add(kCc, trimmedBlanksAndLineBreaks(m_cc));
    add(kBcc, trimmedBlanksAndLineBreaks(m_bcc));
    add(kSubject, m_subject);
    // The body "a\nb" goes out as "body=a%0D%0Ab".
    add(kBody, withMailLineBreaks(m_body));

    return fields.isEmpty() ? link : link + u'?' + encodedQuery(fields);
}

QString Email::description() const
{
    return u"Recepient: "_s + m_recepient + u", Cc: "_s + m_cc + u", Bcc: "_s + m_bcc + u", Subject: "_s + m_subject +
        u", Body: "_s + m_body;
}

json::Object Email::encode() const
{
    return {
        {kRecepient, m_recepient}, {kCc, m_cc}, {kBcc, m_bcc}, {kSubject, m_subject}, {kBody, m_body},
    };
}

std::unique_ptr<Email> Email::decode(JsonRecord& record)
{
    const auto recepient = record.requiredString(kRecepient);
    const auto cc = record.requiredString(kCc);
    const auto bcc = record.requiredString(kBcc);
    const auto subject = record.requiredString(kSubject);
    const auto body = record.requiredString(kBody);
    if (record.failed())
        return nullptr;
    // Reached only when all five reads succeeded, so each optional holds a value. Direct
    // assignment sends no signals and no refresh.
    auto email = std::make_unique<Email>();
    email->m_recepient = *recepient;
    email->m_cc = *cc;
    email->m_bcc = *bcc;
    email->m_subject = *subject;
    email->m_body = *body;
    return email;
}

} // namespace wux
