#pragma once

#include "content/ContentItem.h"
#include "platform/JsonRecord.h"
#include "ContentTestSupport.h"
#include "ReadFailureSupport.h"
#include "StoredFormSupport.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace wux::test {

// An owner that counts the changes its parts report.
class CountingOwner : public ContentItem
{
public:
    void contentDidChange(QObject* part) override
    {
        ++changes;
        lastPart = part;
    }
    int changes = 0;
    QObject* lastPart = nullptr;
};

// A part in a test document, under an owner that counts its reports; binds as [doc, owner, part].
template <typename Part> struct AttachedPart
{
    AttachedPart()
    {
        part.setDocument(&doc);
        part.setContentParent(&owner);
    }
    ContentTestDocument doc;
    CountingOwner owner;
    Part part;
};

// The part's stored form is exactly `expected` and decodes to the part's values.
template <typename Part> void expectStoredFormRoundTrips(const Part& part, const QByteArray& expected)
{
    const QByteArray written = writtenRecord(part.encode());
    EXPECT_EQ(written, expected);
    JsonRecord record = recordFrom(written);
    const auto decoded = Part::decode(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->values(), part.values());
}

// The record decodes to these values.
template <typename Part> void expectDecodesTo(const QByteArray& text, const typename Part::Values& values)
{
    JsonRecord record = recordFrom(text);
    const auto decoded = Part::decode(record);
    ASSERT_TRUE(decoded) << text.toStdString();
    EXPECT_EQ(decoded->values(), values);
}

} // namespace wux::test
