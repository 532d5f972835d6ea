#pragma once

#include "platform/JsonRecord.h"
#include "platform/OrderedJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The written record read back as a JSON object, to be altered before decoding.
inline QJsonObject writtenObject(const json::Object& record)
{
    return QJsonDocument::fromJson(writtenRecord(record)).object();
}

// Decodes an item through T::decode; the first error goes to *error. Nothing comes back exactly
// when the record failed.
template <typename T> std::unique_ptr<T> decoded(const QJsonObject& object, QString* error = nullptr)
{
    JsonRecord record(object);
    auto item = T::decode(record);
    EXPECT_EQ(item == nullptr, record.failed());
    if (error)
        *error = record.error();
    return item;
}

template <typename T> std::unique_ptr<T> decoded(const QByteArray& text, QString* error = nullptr)
{
    return decoded<T>(recordFrom(text).object(), error);
}

// Every key of `valid` is required: dropping it, making it null or giving it the value of another
// type listed in `wrongTypes` fails the decoding with an error that names the key.
template <typename T>
void expectStrictKeys(const QJsonObject& valid, const std::vector<std::pair<QString, QJsonValue>>& wrongTypes)
{
    ASSERT_TRUE(decoded<T>(valid));
    const auto expectRefused = [](const QJsonObject& broken, const QString& key) {
        QString error;
        EXPECT_FALSE(decoded<T>(broken, &error)) << key.toStdString();
        EXPECT_TRUE(error.startsWith(key + QStringLiteral(": "))) << error.toStdString();
    };
    for (const QString& key : valid.keys()) {
        QJsonObject missing = valid;
        missing.remove(key);
        expectRefused(missing, key);
        QJsonObject null = valid;
        null.insert(key, QJsonValue::Null);
        expectRefused(null, key);
    }
    for (const auto& [key, value] : wrongTypes) {
        QJsonObject broken = valid;
        broken.insert(key, value);
        expectRefused(broken, key);
    }
}

// What `action` writes to standard output.
inline std::string capturedStdout(const std::function<void()>& action)
{
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

} // namespace wux::test
