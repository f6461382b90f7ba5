/*
 * Takes the named lock in the runtime folder through platform::InstanceLock, keeps it in the
 * object, and tells the outcome by return value, error text and debug line.
 */
#include "shell/adm_semaphore.h"

#include "platform/debug_output.h"

platform::InstanceLock::Outcome AdmSemaphore::Acquire(const std::filesystem::path& runtime_folder, int wait_ms) {
    // A lock held from an earlier call goes first, so a repeated call does not wait for itself.
    m_lock.release();
    m_error.clear();
    if (runtime_folder.empty()) {
        m_error = "no runtime folder for the automatic-download lock";
        platform::debugOutput(m_error + "\n");
        return platform::InstanceLock::Outcome::Failed;
    }
    m_lock = platform::InstanceLock::holdWithin(runtime_folder, kName, wait_ms, &m_error);
    if (m_lock.outcome() == platform::InstanceLock::Outcome::TimedOut)
        platform::debugOutput("The automatic-download lock was not free within the wait; start-up goes on\n");
    else if (m_lock.outcome() == platform::InstanceLock::Outcome::Failed)
        platform::debugOutput("The automatic-download lock cannot be had: " + m_error + "\n");
    return m_lock.outcome();
}
