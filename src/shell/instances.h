#pragma once
// Copies of the program on one computer. With numbered instances off (the
// default) one copy runs: a later start asks the running one to come to the
// front and ends. With them on, each copy takes the lowest free number
// (1, 2, ...), which names its own communication settings and messages
// log; from the second on the operator is asked first.
//
// A running copy holds the lock of its window class name ("<class>.lock",
// "<class>:<n>.lock") in the runtime folder for its whole run, and a copy
// that is the only one allowed also listens on "<class>.sock" for requests
// to come to the front.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/instance_lock.h"

namespace platform {
class InstanceChannel;
class Loop;
}  // namespace platform

class CTarvApp;

class Instances {
public:
    static constexpr const char* kNumberedSwitch = "0000101000";  // section "Advance"
    static constexpr int kLaunchQuestionTextId = 43518;
    static constexpr int kMaxNumber = 99;

    enum class Result {
        Registered,  // this copy runs (its number and class are in the application object)
        HandedOver,  // another copy runs and was asked to come to the front
        Declined,    // the operator chose not to start a further numbered copy
        Failed,      // the lock of the window class could not be had
    };

    // raise_window brings this copy's main window (or its open dialog) to
    // the front when a later start asks for it.
    Instances(platform::Loop& loop, std::function<void()> raise_window);
    ~Instances();
    Instances(const Instances&) = delete;
    Instances& operator=(const Instances&) = delete;

    // Decides the instance number, the window class and the title; asks
    // before a numbered copy above 1.
    Result Register(CTarvApp& app, const std::filesystem::path& runtime_folder);
    // With numbered instances off: false when another copy runs (it was
    // asked to come to the front), true when this copy now holds the name.
    bool ActivateRunningInstance(CTarvApp& app, const std::filesystem::path& runtime_folder);
    // The shutdown: the name is free for the next start.
    void Unregister(CTarvApp& app);

    const std::string& GetError() const { return m_error; }

private:
    platform::Loop& m_loop;
    std::function<void()> m_raiseWindow;
    platform::InstanceLock m_lock;
    std::unique_ptr<platform::InstanceChannel> m_channel;
    std::string m_error;
};
