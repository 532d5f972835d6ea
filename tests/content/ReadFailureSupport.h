#pragma once

#include "StoredFormSupport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace wux::test {

// Reading the JSON text through T::decode fails with an error that starts with "path: ".
template <typename T> void expectReadFailsAt(const QByteArray& json, const char* path)
{
    QString error;
    EXPECT_FALSE(decoded<T>(json, &error)) << json.toStdString();
    EXPECT_TRUE(error.startsWith(QString::fromLatin1(path) + QStringLiteral(": ")))
        << json.toStdString() << " -> " << error.toStdString();
}

// A JSON text and the path its read error starts with.
struct ReadFailure
{
    const char* json;
    const char* errorPath;
};

template <typename T> void expectReadsFail(std::initializer_list<ReadFailure> cases)
{
    for (const ReadFailure& c : cases)
        expectReadFailsAt<T>(c.json, c.errorPath);
}

} // namespace wux::test
