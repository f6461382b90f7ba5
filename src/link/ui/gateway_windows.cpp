/*
 * Joins a gateway link to its windows: the link gets two callbacks that run the login and gateway
 * list forms, and the caller gets the status view.
 */
#include "link/ui/gateway_windows.h"

#include <QPointer>

#include "components/login_control/ui/turnpike_forms.h"
#include "link/gateway_link.h"
#include "link/ui/gateway_connection_status_view.h"

std::unique_ptr<CGatewayConnectionStatusView> InstallGatewayWindows(GatewayLink& link, const Texts& texts,
                                                                    QWidget* parent) {
    // The callbacks stay with the link; if the parent is destroyed first, they pass null.
    QPointer<QWidget> owner(parent);
    link.SetFormRunners(
        [owner](QorvTurnpike::frmSecurity& form) { return QorvTurnpike::RunLoginForm(form, owner.data()); },
        [owner](QorvTurnpike::frmGatewayList& form) { return QorvTurnpike::RunGatewayListForm(form, owner.data()); });
    return std::make_unique<CGatewayConnectionStatusView>(link.StatusWindow(), texts, parent);
}
