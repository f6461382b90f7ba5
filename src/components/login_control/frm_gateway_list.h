#pragma once
// The gateway list form: the gateways of the list file, of which the user
// chooses the one to connect to. Loading reads the file anew and takes the
// last gateway read as the chosen one. Its window (a Qt view) shows the rows
// and forwards Select and Cancel.

#include <cstdint>
#include <vector>

#include "components/login_control/gateway_list_file.h"
#include "components/login_control/turnpike_api.h"

namespace QorvTurnpike {

class TurnpikeHost;

class TURNPIKE_API frmGatewayList {
public:
    frmGatewayList(TurnpikeHost& host, int code_page);

    // Reads the list file; without one, says so and stays empty.
    void LoadGatewayList();
    // The row's gateway becomes the chosen one and the form closes; without
    // a row (-1) the form closes with no choice made.
    void Select(int row);
    // Closes the form with no choice made.
    void Cancel();
    // Whether the user chose a gateway before the form closed.
    bool Chosen() const { return m_chosen; }

    std::int32_t GWlistCount = 0;
    const std::vector<GatewayListEntry>& Rows() const { return m_rows; }
    // The row of the chosen gateway (the last one at loading); -1 when none.
    int ChosenRow() const { return m_chosenRow; }
    bool IsClosed() const { return m_closed; }

private:
    TurnpikeHost& m_host;
    int m_codePage;
    std::vector<GatewayListEntry> m_rows;
    int m_chosenRow = -1;
    bool m_closed = false;
    bool m_chosen = false;
};

}  // namespace QorvTurnpike
