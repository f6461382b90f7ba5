/*
 * Looks up the session's neighbours through the current application context. Nothing is cached:
 * each call asks the context again, so a result reflects the application's state at that moment.
 * Most lookups accept a missing context and give null or 0, and the logging calls build on them
 * and then do nothing.
 */
#include "panel/session_links.h"

#include "model/site_hooks.h"
#include "model/tarv_app.h"
#include "panel/session_link.h"
#include "panel/transfer_progress.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace session_links {

SessionLink* ComDlg() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().theComDlg : nullptr;
}

SessionLink* LiveComDlg() {
    SessionLink* link = ComDlg();
    // Callers that depend on the window get null both for a missing link and for a link without a
    // window.
    return link && link->HasWindow() ? link : nullptr;
}

TransferProgress* Progress() {
    AppContext* context = AppContext::currentOrNull();
    TransferProgress* progress = context ? context->app().theProgressDlg : nullptr;
    return progress && progress->HasWindow() ? progress : nullptr;
}

PanelMessageLayer* MessageLayer() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().m_pMessageLayer : nullptr;
}

SiteViews* Views() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().m_siteHooks.views : nullptr;
}

int ProtocolVersion() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().panelProtocolVersion : 0;
}

// Without a context the version is 0, so this gives false and callers fall back to the 16-bit
// address rules.
bool NewerProtocol() { return ProtocolVersion() >= 3; }

void LogLine(const std::string& text) {
    // ComDlg is enough here: the line is handed over even while the link has no window.
    if (SessionLink* link = ComDlg()) link->AddLogLine(text);
}

void LogUnwritable(std::uint32_t first_address, std::size_t count) {
    LogLine(platform::format("Not written: %zu byte(s) from 0x%05X on lie beyond the panel's 16-bit addresses", count,
                             first_address));
}

// A reference cannot be null, so unlike the lookups above this one needs a current context. Writes
// through it change the application's own mask.
std::uint32_t& BusyMask() { return AppContext::current().app().commandBusyMask; }

}  // namespace session_links
