#pragma once
// The local socket of a running copy ("<folder>/<name>.sock"), through which
// a later start asks it to come to the front. The request is the connection
// itself: the running copy accepts it, closes it and raises its window.

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class Loop;

class InstanceChannel {
public:
    InstanceChannel(Loop& loop, std::function<void()> on_raise_request);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Listens on the path. The caller holds the instance's lock, so a socket
    // file left there by a copy that died is stale and is replaced.
    bool listen(const std::filesystem::path& socket_path, std::string* error = nullptr);
    bool listening() const { return fd_ >= 0; }
    void close();

    static std::filesystem::path socketFile(const std::filesystem::path& folder, const std::string& name);

private:
    void onReadable();

    Loop& loop_;
    std::function<void()> onRaiseRequest_;
    std::filesystem::path path_;
    int fd_ = -1;
};

// Asks the copy listening on the path to come to the front. False when no
// copy listens there (it may still be starting, or have ended).
bool requestRaise(const std::filesystem::path& socket_path, std::string* error = nullptr);

}  // namespace platform
