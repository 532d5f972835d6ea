#pragma once

#include "content/DocumentInterface.h"
#include "platform/OrderedJson.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// The text that the document currently encodes and shows; the preview observes it.
class DisplayedContent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    // The product's short web link, shown by a new document.
    static QString initialText();

    explicit DisplayedContent(QObject* parent = nullptr);
    ~DisplayedContent() override;

    DocumentInterface* document() const { return m_document; }
    void setDocument(DocumentInterface* document) { m_document = document; }

    QString text() const { return m_text; }
    // Stores the text, no undo; announced on every call.
    void setText(const QString& text);

    json::Object encode() const;
    // A missing or null text reads as the empty text. Nothing when it has another type.
    static std::unique_ptr<DisplayedContent> decode(JsonRecord& record);

Q_SIGNALS:
    void textChanged();

private:
    QPointer<DocumentInterface> m_document;
    QString m_text;
};

} // namespace wux
