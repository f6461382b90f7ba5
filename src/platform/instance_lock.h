#pragma once
// Names that one running copy of the program holds at a time: an exclusive
// flock(2) on "<folder>/<name>.lock". The kernel lets go of it when the
// process ends, however it ends, so a copy that crashed never keeps a name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class InstanceLock {
public:
    enum class Outcome {
        Held,      // this process holds the name
        Busy,      // another process holds it (tried once)
        TimedOut,  // another process held it for the whole wait
        Failed,    // the lock file could not be opened
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the name when it is free; never waits.
    static InstanceLock tryHold(const std::filesystem::path& folder, std::string_view name,
                                std::string* error = nullptr);
    // Waits until the holder lets go, at most timeout_ms. This thread waits
    // in the kernel (no polling) and runs nothing else meanwhile: it is the
    // start-up's wait, before the program has anything to run.
    static InstanceLock holdWithin(const std::filesystem::path& folder, std::string_view name, int timeout_ms,
                                   std::string* error = nullptr);

    bool held() const { return fd_ >= 0; }
    Outcome outcome() const { return outcome_; }
    // Lets go of a held name; nothing happens when none is held.
    void release();

    static std::filesystem::path lockFile(const std::filesystem::path& folder, std::string_view name);

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Failed;
};

// The lowest number n from 1 up to max_number for which "<base>:<n>" is
// free, held; nothing when every number is taken or the folder is unusable.
struct NumberedInstance {
    int number = 0;
    InstanceLock lock;
};
std::optional<NumberedInstance> holdLowestNumber(const std::filesystem::path& folder, std::string_view base,
                                                 int max_number, std::string* error = nullptr);

}  // namespace platform
