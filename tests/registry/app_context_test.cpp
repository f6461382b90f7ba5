/*
 * Checks what an AppContext owns and which one is current. Adopted objects and teardown hooks
 * share one list that is run backwards when the context ends, and contexts nest so that the newest
 * live one answers current().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/test/recording_presenter.h"
#include "platform/test/virtual_loop.h"
#include "registry/app_context.h"

namespace {

// Notes its destruction, and which context was current then.
class Witness {
public:
    // The log is held by reference, so it must outlive the context that destroys the witness.
    Witness(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~Witness() { m_log.push_back(m_name + (AppContext::currentOrNull() ? "" : " (no context)")); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

}  // namespace

TEST(AppContextRegistry, TearsDownAdoptedObjectsAndHooksNewestFirstWhileStillCurrent) {
    platform::VirtualLoop loop;
    platform::RecordingPresenter presenter;
    std::vector<std::string> log;
    {
        AppContext context(loop, presenter);
        context.Adopt(std::make_unique<Witness>(log, "first"));
        context.AtTeardown([&log] { log.push_back("unhook"); });
        context.Adopt(std::make_unique<Witness>(log, "second"));
        context.Adopt(std::make_unique<int>(7));  // any type, complete only here
        context.Adopt(std::make_unique<Witness>(log, "third"));
        EXPECT_TRUE(log.empty());
    }
    // The hook keeps its place between the objects. No name carries the "(no context)" suffix, so
    // the context was still current while they were destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "unhook", "first"}));
    EXPECT_EQ(AppContext::currentOrNull(), nullptr);
}

TEST(AppContextRegistry, TheNewestLiveContextIsCurrentAndTheOneBeforeComesBack) {
    platform::VirtualLoop loop;
    platform::RecordingPresenter presenter;
    EXPECT_EQ(AppContext::currentOrNull(), nullptr);
    {
        AppContext outer(loop, presenter);
        EXPECT_EQ(&AppContext::current(), &outer);
        {
            // Held by pointer and released at the end of the block, which makes the outer context
            // current again.
            auto inner = std::make_unique<AppContext>(loop, presenter);
            EXPECT_EQ(&AppContext::current(), inner.get());
            EXPECT_EQ(&inner->loop(), &loop);
        }
        EXPECT_EQ(&AppContext::current(), &outer);
    }
    EXPECT_EQ(AppContext::currentOrNull(), nullptr);
}
