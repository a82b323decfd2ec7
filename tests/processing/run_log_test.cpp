#include "processing/run_log.h"

#include <gtest/gtest.h>

#include <string>

using orvantis::RunLog;

// A log longer than the views one chunk holds (a large book's run) keeps every line in order,
// and a cleared log starts again from its first line.
TEST(run_log, keeps_every_line_over_several_chunks) {
    RunLog log;
    constexpr std::size_t kLines = 300'000;
    for (std::size_t i = 0; i < kLines; ++i) log.Append("line " + std::to_string(i));
    ASSERT_EQ(log.Size(), kLines);
    for (std::size_t i = 0; i < kLines; ++i) ASSERT_EQ(log.Line(i), "line " + std::to_string(i));
    log.Clear();
    EXPECT_EQ(log.Size(), 0U);
    log.Append("again");
    ASSERT_EQ(log.Size(), 1U);
    EXPECT_EQ(log.Line(0), "again");
}
