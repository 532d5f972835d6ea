#pragma once

#include "platform/JsonRecord.h"
#include "platform/OrderedJson.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wux::test {

// The pretty JSON text of an encoded item.
inline QByteArray encodedText(const json::Object& object)
{
    QByteArray text;
    EXPECT_TRUE(json::writePretty(json::Value(object), text));
    return text;
}

inline QJsonObject jsonObject(const json::Object& object)
{
    return QJsonDocument::fromJson(encodedText(object)).object();
}

// Decodes an item the way the model does, with the item's record path; the first error in *error.
template <typename T> std::unique_ptr<T> decodeObject(const QJsonObject& object, QString* error = nullptr)
{
    JsonRecord record(object, QStringLiteral("item"));
    auto item = T::decode(record);
    EXPECT_EQ(item == nullptr, record.failed());
    if (error)
        *error = record.error();
    return item;
}

// Every key of `valid` is required: dropping it, making it null or giving it the value of another
// type listed in `wrongTypes` fails the decoding with an error that names the key.
template <typename T>
void expectStrictKeys(const QJsonObject& valid, const std::vector<std::pair<QString, QJsonValue>>& wrongTypes)
{
    ASSERT_TRUE(decodeObject<T>(valid));
    for (const QString& key : valid.keys()) {
        QJsonObject missing = valid;
        missing.remove(key);
        QJsonObject null = valid;
        null.insert(key, QJsonValue::Null);
        for (const QJsonObject& broken : {missing, null}) {
            QString error;
            EXPECT_FALSE(decodeObject<T>(broken, &error)) << key.toStdString();
            EXPECT_TRUE(error.startsWith(QStringLiteral("item.") + key + u':')) << error.toStdString();
        }
    }
    for (const auto& [key, value] : wrongTypes) {
        QJsonObject broken = valid;
        broken.insert(key, value);
        QString error;
        EXPECT_FALSE(decodeObject<T>(broken, &error)) << key.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("item.") + key + u':')) << error.toStdString();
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
