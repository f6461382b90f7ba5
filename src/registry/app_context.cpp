/*
 * Tracks the current context in a single pointer and undoes a context's work when it ends.
 * Contexts nest: the constructor saves the pointer and the destructor restores it, so they must
 * end in reverse order of creation.
 */
#include "registry/app_context.h"

#include <cstdio>
#include <cstdlib>

namespace {
AppContext* g_current = nullptr;
}

AppContext::AppContext(platform::Loop& loop, platform::Presenter& presenter)
    : m_loop(loop), m_presenter(presenter), m_previous(g_current) {
    g_current = this;
}

AppContext::~AppContext() {
    while (!m_teardown.empty()) {
        // The step leaves the list before it runs, so an action may itself add steps; the loop
        // runs those next.
        TeardownStep step = std::move(m_teardown.back());
        m_teardown.pop_back();
        if (step.action) step.action();
        step.object.reset();
    }
    // Restored last, so that teardown steps still reach this context through current().
    g_current = m_previous;
}

void AppContext::AtTeardown(std::function<void()> step) {
    // The empty object keeps hooks and adopted objects in one ordered list; resetting it calls no
    // deleter.
    m_teardown.push_back(TeardownStep{OwnedObject(nullptr, nullptr), std::move(step)});
}

AppContext& AppContext::current() {
    if (!g_current) {
        std::fprintf(stderr, "no application context is live\n");
        std::abort();
    }
    return *g_current;
}

AppContext* AppContext::currentOrNull() { return g_current; }

CMultiLang& theMultiLang() { return AppContext::current().multiLang(); }
CService& theService() { return AppContext::current().service(); }
CTarvApp& theApp() { return AppContext::current().app(); }
CPanel& thePanel() { return AppContext::current().panel(); }
SitePanel& theSitePanel() { return AppContext::current().sitePanel(); }
CProtocol2& theProtocol() { return AppContext::current().protocol(); }
CUpdateFactory& theUpdateFactory() { return AppContext::current().updateFactory(); }
