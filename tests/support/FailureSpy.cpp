/*
 * Collects the failure messages a step raises by swapping in gtest's fake reporter for the current
 * thread while the step runs.
 */
#include "tests/support/FailureSpy.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kv::test {

std::vector<std::string> capturedFailures(const std::function<void()> &step)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        step();
    }
    std::vector<std::string> messages;
    // The array also holds successes and skips, so only the failed parts are kept.
    for (int i = 0; i < results.size(); ++i)
        if (results.GetTestPartResult(i).failed())
            messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

} // namespace kv::test
