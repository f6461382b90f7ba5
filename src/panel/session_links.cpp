#include "panel/session_links.h"

#include "link/com_dlg.h"
#include "link/progress_dlg.h"
#include "model/site_hooks.h"
#include "model/tarv_app.h"
#include "registry/app_context.h"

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

std::uint32_t& BusyMask() { return AppContext::current().app().commandBusyMask; }

}  // namespace session_links
