// Ends the test process when one test runs longer than its limit, naming the test, so that a hang costs one
// test's limit instead of its whole binary's (ctest's own --timeout covers a whole entry, which holds many
// tests). The limit is VELUNTO_TEST_TIMEOUT_S seconds, 120 unless set; 0 turns the watchdog off.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velunto::testsupport {

class HungTestWatchdog : public ::testing::EmptyTestEventListener
{
public:
    explicit HungTestWatchdog(std::chrono::seconds limit);
    ~HungTestWatchdog() override;

    static std::chrono::seconds limitFromEnvironment();

    void OnTestStart(const ::testing::TestInfo &test) override;
    void OnTestEnd(const ::testing::TestInfo &test) override;

private:
    void watch();

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_running;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace velunto::testsupport
