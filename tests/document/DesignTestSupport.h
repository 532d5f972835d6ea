#pragma once

#include "content/DocumentInterface.h"
#include "platform/JsonRecord.h"
#include "platform/OrderedJson.h"
#include "platform/UndoManager.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace wux::test {

// A document with an undo manager, as the design objects see it.
class TestDocument : public DocumentInterface
{
public:
    UndoManager* undoManager() const override { return m_undo; }
    UndoManager* undo() { return m_undo; }

protected:
    void setDisplayedText(const QString&) override { }

private:
    UndoManager* m_undo = new UndoManager(this);
};

// The pretty JSON text of an encoded record.
inline QByteArray jsonText(const json::Object& object)
{
    QByteArray text;
    json::writePretty(json::Value(object), text);
    return text;
}

// An encoded record as Qt's JSON object, to read it back.
inline QJsonObject toQJson(const json::Object& object)
{
    return QJsonDocument::fromJson(jsonText(object)).object();
}

inline QJsonObject parseObject(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The member keys of an encoded record, in order.
inline QStringList keysOf(const json::Object& object)
{
    QStringList keys;
    for (const auto& member : object)
        keys << member.first;
    return keys;
}

} // namespace wux::test
