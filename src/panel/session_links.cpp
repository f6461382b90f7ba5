#include "panel/session_links.h"

#include "link/com_dlg.h"
#include "link/progress_dlg.h"
#include "model/site_hooks.h"
#include "platform/text.h"
#include "shell/app_context.h"
#include "shell/tarv_app.h"

namespace session_links {

CComDlg* ComDlg() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().theComDlg : nullptr;
}

CComDlg* LiveComDlg() {
    CComDlg* link = ComDlg();
    return link && link->HasWindow() ? link : nullptr;
}

CProgressDlg* Progress() {
    AppContext* context = AppContext::currentOrNull();
    CProgressDlg* progress = context ? context->app().theProgressDlg : nullptr;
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

bool NewerProtocol() { return ProtocolVersion() >= 3; }

void LogLine(const std::string& text) {
    if (CComDlg* link = ComDlg()) link->AddLogLine(text);
}

void LogUnwritable(std::uint32_t first_address, std::size_t count) {
    LogLine(platform::format("Not written: %zu byte(s) from 0x%05X on lie beyond the panel's 16-bit addresses", count,
                             first_address));
}

std::uint32_t& BusyMask() { return AppContext::current().app().commandBusyMask; }

}  // namespace session_links
