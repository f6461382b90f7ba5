#pragma once
// The automatic-download lock that copies of the program pass between them:
// a start waits for it (at most ten minutes) and holds it through its own
// start-up; a command-line automatic download keeps it until the program
// ends, so such runs follow one another. Only the copy that holds it lets
// it go: a start whose wait timed out goes on without it and releases
// nothing.

#include <filesystem>
#include <string>

#include "platform/instance_lock.h"

class AdmSemaphore {
public:
    static constexpr const char* kName = "SETWRIGHT_Kestrel_ADM_SEMAPHORE";
    static constexpr int kWait_ms = 600000;

    // Waits for the lock in the runtime folder, at most wait_ms; start-up
    // goes on whatever the outcome. An empty folder (none usable) gives
    // Failed at once.
    platform::InstanceLock::Outcome Acquire(const std::filesystem::path& runtime_folder, int wait_ms = kWait_ms);
    bool IsHeld() const { return m_lock.held(); }
    // Lets go once; later calls, and calls of a copy that does not hold
    // it, do nothing.
    void Release() { m_lock.release(); }
    const std::string& GetError() const { return m_error; }

private:
    platform::InstanceLock m_lock;
    std::string m_error;
};
