/*
 * Opens the link, waits for the session to be up and then settles the protocol generation, running
 * the program's loop during the waits so that events can change the state they watch. The result
 * starts as NotLoggedIn, so each early return after the link is open reports that.
 */
#include "shell/panel_login.h"

#include "link/com_dlg.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/loop.h"
#include "registry/app_context.h"
#include "registry/link_types.h"

namespace {

bool IsTypeSevenSubtypeTwo(const CTarvModel& model) { return model.type == 7 && model.subtype == 2; }

}  // namespace

PanelLoginResult PanelLogin::Run(AppContext& context) {
    PanelLoginResult result;
    CPanel& panel = context.panel();
    CComDlg& com = context.comDlg();
    if (com.Connect(1) == kClosed) {
        result.outcome = PanelLoginResult::Outcome::NoLink;
        return result;
    }
    // Clears the generation of an earlier session; it stays 0 for models below type 7 or when no
    // model is known.
    context.app().panelProtocolVersion = 0;
    if ((panel.GetSessionFlags() & (CPanel::kLoggedIn | CPanel::kLoginPending)) == 0) return result;
    // A link that closes ends the wait early. The flags must equal kLoggedIn exactly, so a login
    // bit still pending does not count as success.
    context.loop().runUntil(
        [&] { return panel.GetSessionFlags() == CPanel::kLoggedIn || com.connectionState == kClosed; }, kLoginWait_ms);
    if (panel.GetSessionFlags() != CPanel::kLoggedIn) return result;
    LearnProtocolGeneration(context);
    result.outcome = PanelLoginResult::Outcome::LoggedIn;
    return result;
}

void PanelLogin::LearnProtocolGeneration(AppContext& context) {
    CTarvApp& app = context.app();
    const CTarvDoc* document = app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model || model->type < 7) return;
    // A preset that stands if the panel is not asked: type 7 subtype 2 gives 2, type 8 gives 3.
    app.panelProtocolVersion = IsTypeSevenSubtypeTwo(*model) ? 2 : 3;
    if (app.m_loginOptions.quickLogin) return;
    context.panel().RequestProtocolVersion();
    context.loop().runUntil([&] { return app.commandBusyMask == 0; }, kVersionWait_ms);
    // Type 7 subtype 2 ends at 2, whatever the query left there.
    if (IsTypeSevenSubtypeTwo(*model)) app.panelProtocolVersion = 2;
}
