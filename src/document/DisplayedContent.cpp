/*
 * Holds the text of a document, signals when it is set and stores it as JSON under one key.
 */
#include "DisplayedContent.h"

#include "platform/JsonRecord.h"

namespace wux {

namespace {
const QString kText = QStringLiteral("text");
}

QString DisplayedContent::initialText()
{
    return QStringLiteral("https://wux.vantrelo.com");
}

DisplayedContent::DisplayedContent(QObject* parent)
    : QObject(parent)
    , m_text(initialText())
{
}

DisplayedContent::~DisplayedContent() = default;

void DisplayedContent::setText(const QString& text)
{
    m_text = text;
    // Sent even when the text is the same as before.
    Q_EMIT textChanged();
}

json::Object DisplayedContent::encode() const
{
    return {{kText, m_text}};
}

std::unique_ptr<DisplayedContent> DisplayedContent::decode(JsonRecord& record)
{
    auto content = std::make_unique<DisplayedContent>();
    // A record without text reads as empty, not as the initial text set by the constructor.
    content->m_text = record.string(kText).value_or(QString());
    if (record.failed())
        return nullptr;
    return content;
}

} // namespace wux
