#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits, running the event loop, until the condition holds (at most five seconds), then asserts
// it. QTest's own QTRY_ macros cannot be used in these suites: outside QTest they fail silently.
#define ASSERT_EVENTUALLY(condition)                                                                                   \
    do {                                                                                                               \
        static_cast<void>(QTest::qWaitFor([&] { return bool(condition); }, 5000));                                     \
        ASSERT_TRUE(condition) << #condition;                                                                          \
    } while (false)

#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                                         \
    do {                                                                                                               \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, 5000));                              \
        ASSERT_EQ(actual, expected);                                                                                   \
    } while (false)
