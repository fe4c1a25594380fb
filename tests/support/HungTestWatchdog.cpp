/*
 * Runs one watcher thread for the life of the listener, sharing the running test's name, its
 * deadline and a stop flag with GoogleTest's thread under one mutex. OnTestStart sets the name and
 * deadline, and OnTestEnd clears the name. Each change wakes the thread, which sleeps until a
 * change or the deadline. The destructor sets the stop flag and joins the thread.
 */
#include "HungTestWatchdog.h"

#include <cstdio>
#include <cstdlib>

namespace velunto::testsupport {

// The thread starts here. m_thread is declared last, so the limit, mutex and condition variable it
// uses are already built.
HungTestWatchdog::HungTestWatchdog(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { watch(); })
{
}

HungTestWatchdog::~HungTestWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::chrono::seconds HungTestWatchdog::limitFromEnvironment()
{
    const char *value = std::getenv("VELUNTO_TEST_TIMEOUT_S");
    // An unset or empty variable gives 120 seconds; text that is not a number gives 0.
    return std::chrono::seconds(value && *value ? std::atoi(value) : 120);
}

void HungTestWatchdog::OnTestStart(const ::testing::TestInfo &test)
{
    {
        std::lock_guard lock(m_mutex);
        m_running = std::string(test.test_suite_name()) + "." + test.name();
        m_deadline = std::chrono::steady_clock::now() + m_limit;
    }
    m_changed.notify_all();
}

void HungTestWatchdog::OnTestEnd(const ::testing::TestInfo &)
{
    {
        std::lock_guard lock(m_mutex);
        m_running.clear();
    }
    m_changed.notify_all();
}

void HungTestWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_running.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto deadline = m_deadline;
        // The process ends only if the wait timed out and the same test still runs. A new deadline
        // from a later OnTestStart means another test began, so the loop waits again.
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && !m_running.empty() &&
            m_deadline == deadline) {
            std::fprintf(stderr, "\n%s still running after %lld s: stopped as hung\n", m_running.c_str(),
                         static_cast<long long>(m_limit.count()));
            std::fflush(stderr);
            // _Exit runs no destructors or exit handlers, so the hung test cannot hold up the
            // exit.
            std::_Exit(124);
        }
    }
}

} // namespace velunto::testsupport
