#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv::test {

// Runs step and returns the messages of the test failures it raised on this thread, instead of letting
// them fail the running test: for tests of helpers whose job is to fail a test.
std::vector<std::string> capturedFailures(const std::function<void()> &step);

} // namespace kv::test
