/*
 * Settles at start whether this copy may run, and under which window class, number and title.
 * Register first takes a lock, either on the plain class or on the lowest free number, and then
 * asks the operator about a further numbered copy. In the unnumbered case it finally opens a
 * channel on which later starts can ask for the window. The lock and the channel are members, so
 * they last until Unregister or destruction.
 */
#include "shell/instances.h"

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/debug_output.h"
#include "platform/instance_channel.h"
#include "platform/presenter.h"
#include "platform/text.h"

namespace {

// The catalogue's text takes the number where it has its "%d"; a text
// without one is shown as it is.
std::string WithNumber(std::string text, int number) {
    // Plain replacement rather than printf formatting, so other percent signs in a translated text
    // do no harm. With number 2, "(No.%d)" becomes "(No.2)"; a second "%d" would stay.
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

}  // namespace

Instances::Instances(platform::Loop& loop, std::function<void()> raise_window)
    : m_loop(loop), m_raiseWindow(std::move(raise_window)) {}

// Defined here, where InstanceChannel is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
Instances::~Instances() = default;

// Expects m_strWndClass to be set already, since both the lock and the socket are named by it.
// False covers a busy lock and a lock that failed otherwise; Register tells them apart by the
// lock's outcome.
bool Instances::ActivateRunningInstance(CTarvApp& app, const std::filesystem::path& runtime_folder) {
    m_lock = platform::InstanceLock::tryHold(runtime_folder, app.m_strWndClass, &m_error);
    if (m_lock.held()) return true;
    if (m_lock.outcome() == platform::InstanceLock::Outcome::Busy) {
        std::string error;
        const auto socket = platform::InstanceChannel::socketFile(runtime_folder, app.m_strWndClass);
        // A copy still starting has no socket yet; it runs on all the same.
        if (!platform::requestRaise(socket, &error))
            platform::debugOutput("The running copy was not raised: " + error + "\n");
    }
    return false;
}

Instances::Result Instances::Register(CTarvApp& app, const std::filesystem::path& runtime_folder) {
    m_error.clear();
    if (runtime_folder.empty()) {
        m_error = "no runtime folder for the instance locks";
        return Result::Failed;
    }
    CService& service = theService();
    const bool numbered = platform::parseLeadingInt(service.GetSetting("Advance", kNumberedSwitch, "0")) != 0;
    // Number 0 marks an unnumbered copy, so the question and the numbered title further down are
    // skipped.
    if (!numbered) {
        app.m_nInstance = 0;
        app.m_strWndClass = CTarvApp::kWindowClass;
        if (!ActivateRunningInstance(app, runtime_folder))
            return m_lock.outcome() == platform::InstanceLock::Outcome::Busy ? Result::HandedOver : Result::Failed;
    } else {
        auto instance = platform::holdLowestNumber(runtime_folder, CTarvApp::kWindowClass, kMaxNumber, &m_error);
        if (!instance) return Result::Failed;
        app.m_nInstance = instance->number;
        app.m_strWndClass = std::string(CTarvApp::kWindowClass) + ":" + std::to_string(instance->number);
        // The lock moves into the member because it must outlive this block; the number stays
        // taken for as long as it is held.
        m_lock = std::move(instance->lock);
    }
    std::string title = theMultiLang().GetText(CTarvApp::kTitleTextId, app.GetAppTitle());
    if (app.m_nInstance > 1) {
        const std::string question = theMultiLang().GetText(
            kLaunchQuestionTextId,
            "Note:\nYou are about to launch new Setwright (No.%d).\nPress YES to continue or NO to exit.");
        const int answer = service.ShowMessage(WithNumber(question, app.m_nInstance),
                                               platform::mb::YesNo | platform::mb::IconInformation);
        if (answer != platform::mb::IdYes) {
            // The number was reserved before the question was asked, so it is given back when the
            // operator declines.
            m_lock.release();
            return Result::Declined;
        }
        title = platform::format("%s (%d)", title.c_str(), app.m_nInstance);
    }
    app.SetAppTitle(title);
    if (!numbered) {
        m_channel = std::make_unique<platform::InstanceChannel>(m_loop, [this] {
            platform::debugOutput("Another start asked this copy to come to the front\n");
            if (m_raiseWindow) m_raiseWindow();
        });
        std::string error;
        // A failure to listen is only logged: this copy still counts as registered, but later
        // starts cannot bring it to the front.
        if (!m_channel->listen(platform::InstanceChannel::socketFile(runtime_folder, app.m_strWndClass), &error))
            platform::debugOutput("Later starts cannot raise this copy: " + error + "\n");
    }
    app.m_bClassRegistered = 1;
    return Result::Registered;
}

void Instances::Unregister(CTarvApp& app) {
    // The channel closes before the lock is released, so no new start can take the name while this
    // copy is still listening under it.
    if (m_channel) m_channel->close();
    m_channel.reset();
    m_lock.release();
    app.m_bClassRegistered = 0;
}
