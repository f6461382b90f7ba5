/*
 * Fills the form from the gateway list file and passes the choice on through
 * SharedLogin().SelectedGatewayID. LoadGatewayList has to run before Select, which accepts only
 * rows that were loaded.
 */
#include "components/login_control/frm_gateway_list.h"

#include "components/login_control/turnpike_enums.h"
#include "components/login_control/turnpike_host.h"
#include "components/login_control/turnpike_library_state.h"

namespace QorvTurnpike {

frmGatewayList::frmGatewayList(TurnpikeHost& host, int code_page) : m_host(host), m_codePage(code_page) {}

void frmGatewayList::LoadGatewayList() {
    GWlistCount = 0;
    m_rows.clear();
    m_chosenRow = -1;
    m_chosen = false;
    std::optional<std::vector<GatewayListEntry>> gateways = ReadGatewayList(m_codePage);
    if (!gateways) {
        m_host.ShowMessage("Please update the gateway list from the server", msg::OkOnly | msg::IconInformation);
        return;
    }
    m_rows = std::move(*gateways);
    for (const GatewayListEntry& gateway : m_rows) {
        ++GWlistCount;
        // Each pass overwrites the shared id, so the last row wins; a list without rows leaves the
        // earlier id in place.
        SharedLogin().SelectedGatewayID = GatewayNumber(gateway.id);
    }
    // An empty list gives 0 - 1 = -1, the value for no row. m_chosen stays false, as this is not
    // yet the user's choice.
    m_chosenRow = static_cast<int>(m_rows.size()) - 1;
}

void frmGatewayList::Select(int row) {
    if (row >= 0 && row < static_cast<int>(m_rows.size())) {
        SharedLogin().SelectedGatewayID = GatewayNumber(m_rows[static_cast<std::size_t>(row)].id);
        m_chosenRow = row;
        m_chosen = true;
    }
    m_closed = true;
}

void frmGatewayList::Cancel() { m_closed = true; }

}  // namespace QorvTurnpike
