/*
 * Checks that a diagnostic line reaches standard output, followed by a line break, when the
 * category's info level is enabled, and that nothing is written otherwise.
 */
#include "platform/Diagnostics.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

namespace wux {
namespace {

std::string writtenWithRules(const QString& rules)
{
    QLoggingCategory::setFilterRules(rules);
    testing::internal::CaptureStdout();
    writeDiagnosticLine(QStringLiteral("phone +44 20 7946 0000"));
    const std::string written = testing::internal::GetCapturedStdout();
    // Filter rules apply to the whole process, so the category is left enabled for whatever runs
    // next.
    QLoggingCategory::setFilterRules(QStringLiteral("wux.diagnostics.info=true"));
    return written;
}

TEST(Diagnostics, OffUnlessTheCategoryIsEnabled)
{
    EXPECT_EQ(writtenWithRules(QString()), "");
    EXPECT_EQ(writtenWithRules(QStringLiteral("wux.diagnostics.info=false")), "");
    EXPECT_EQ(writtenWithRules(QStringLiteral("wux.diagnostics.info=true")), "phone +44 20 7946 0000\n");
}

} // namespace
} // namespace wux
