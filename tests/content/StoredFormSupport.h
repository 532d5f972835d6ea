#pragma once

#include "platform/JsonRecord.h"
#include "platform/OrderedJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace wux::test {

// The stored form of an item's record as the document file writes it.
inline QByteArray writtenRecord(const json::Object& record)
{
    QByteArray out;
    QString error;
    EXPECT_TRUE(json::writePretty(json::Value(record), out, &error)) << error.toStdString();
    return out;
}

// A record read from JSON text, as the model hands it to an item's decoder.
inline JsonRecord recordFrom(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return JsonRecord(document.object());
}

} // namespace wux::test
