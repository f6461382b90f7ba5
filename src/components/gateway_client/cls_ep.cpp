/*
 * Logs in at the main router, fills the client object's three service-point groups from the reply,
 * and reuses that login to ask for fresh lists. GetSPAvailability starts or reuses a connection;
 * HandleDataBlock takes the reply, refills the groups and sets the connection's statuses, from
 * which a waiting GetSPAvailability learns the outcome. currentHandleKey_ ties the calls together,
 * as it names the connection that a later GetSPAvailability or Disconnect looks up. Status events
 * reach the client through report.
 */
#include "components/gateway_client/cls_ep.h"

#include <algorithm>

#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/cls_socket.h"
#include "components/gateway_client/fill_sp_group.h"
#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/portway_enums.h"

namespace Portway {

clsEP::clsEP(const std::shared_ptr<clsPortway>& parent) : clsEndpoint(parent) {}

clsEP::~clsEP() = default;

// Byte 0x41, then the process key, then the credentials. A login carries key 0, while a query on
// an open session carries the key its QueueQuery call is given.
ByteArray clsEP::loginRequest(std::int16_t processKey, const std::string& credentials) const {
    return mdlUtitlities::StringToBytes(std::string(1, '\x41') + mdlUtitlities::IntTo2Chars(processKey) + credentials);
}

void clsEP::report(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                   std::int32_t tag) {
    notify(callback, [&](IPortway& c) { c.EPConnectionStatus(code, text, handleKey, tag); });
}

std::int32_t clsEP::GetSPAvailability(const std::string& IP, std::int16_t Port, const std::string& Username,
                                      const std::string& Password, std::int16_t Timeout, bool Callback,
                                      std::int32_t ClientTagKey) {
    if (IP.empty() || Port == 0) return en_Missing_Function_Parameters;
    // An account the wire cannot carry is refused rather than sent blank.
    const auto credentials = mdlUtitlities::WireTexts({Username, Password});
    // The size is tested with key 0 before anything is set up, so an oversized account opens no
    // connection and uses up no process key.
    if (!credentials || !FitsInFrame(loginRequest(0, *credentials))) return en_Missing_Function_Parameters;
    auto parent = client();
    if (!parent || !sockets_) return en_failed;
    auto self = shared_from_this();
    // The lists in use stay until a reply brings new ones.
    if (auto connection = findConnection(currentHandleKey_)) {
        // A session that is found but not yet logged in is left to finish: nothing is sent and the
        // call returns 0.
        if (connection->SocketStatus != en_ConnectedToNXR) return 0;
        const std::int16_t key = parent->GetNextProcessKey();
        auto query = QueueQuery(9, loginRequest(key, *credentials), *connection, key, currentHandleKey_, Callback, 0,
                                ClientTagKey);
        if (Callback) return 0;
        parent->WaitForQuery(*connection, *query, 0);
        return query->QueryStatus;
    }
    auto connection = parent->NewConnection(self, kTargetRouter, Timeout, Callback, ClientTagKey);
    connection->InitConnect(IP, static_cast<std::uint16_t>(Port), loginRequest(0, *credentials));
    if (Callback) {
        // Remembered before the login has succeeded, because nobody waits for the result here; a
        // second call then finds this connection instead of opening another. The waiting path
        // stores the key only once connected.
        currentHandleKey_ = connection->HandleKey;
        return 0;
    }
    auto finished = [&] {
        return connection->SocketStatus == en_ConnectedToNXR || connection->ConnectStatus == en_failed ||
               connection->SocketStatus == en_Timeout;
    };
    // A negative Timeout counts as 0. With 15 the limit is 16000 ms plus one sweep interval, which
    // gives Sweep time to end the login by its own deadline first.
    const std::int64_t deadline_ms = std::max<std::int64_t>(Timeout, 0) * 1000 + kSweepInterval_ms + 1000;
    if (!waitForLogin(*connection, finished, deadline_ms)) return en_Timeout;
    if (connection->SocketStatus == en_ConnectedToNXR) {
        currentHandleKey_ = connection->HandleKey;
        return 0;
    }
    return connection->SocketStatus;
}

void clsEP::HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer) {
    auto self = shared_from_this();
    if (DataBlock.empty()) {
        SocketPointer.SocketStatus = en_Currupted_Block;
        SocketPointer.ConnectStatus = en_failed;
        return;
    }
    if (DataBlock[0] == 6) {
        auto parent = client();
        // The text of the lists starts at byte 7, so at least 8 bytes are needed; a 7-byte block
        // would carry an empty list and is handled as a failed login. parent is tested first
        // because the refill dereferences its groups.
        const bool refilled = parent && DataBlock.size() >= 8 &&
                              RefillServicePointGroups(*parent->DBSPGroup(), *parent->NXGGroup(), *parent->NXDXGroup(),
                                                       std::string(DataBlock.begin() + 7, DataBlock.end()));
        if (refilled) {
            SocketPointer.SocketStatus = en_HandleResponseNXR;
            SocketPointer.ConnectStatus = en_HandleResponse;
            SocketPointer.StatusText = "Nexora Main Router Access Authorization Granted";
        } else {
            SocketPointer.SocketStatus = en_failed;
            SocketPointer.ConnectStatus = en_failed;
            SocketPointer.StatusText = "Failed To Connect To Nexora Main Router";
        }
    } else if (DataBlock[0] == 16) {
        SocketPointer.SocketStatus = en_Unauthorized_User_Rejected;
        SocketPointer.ConnectStatus = en_failed;
        SocketPointer.StatusText = "Unautorized User Was Denied Access To Nexora Main Rounter";
    }
    // A code other than 6 and 16 changes no status, yet the current one is still reported when it
    // is not 0.
    if (SocketPointer.Notify && SocketPointer.SocketStatus != 0)
        report(true, SocketPointer.SocketStatus, SocketPointer.StatusText, SocketPointer.HandleKey,
               SocketPointer.ClientTagKey);
}

void clsEP::Sweep() {
    auto self = shared_from_this();
    sweepConnections(en_Connected, [&](clsSocket& connection) {
        report(true, en_NXR_Action_Timeout, "NXR Related Action Timed Out", connection.HandleKey,
               connection.ClientTagKey);
    });
}

void clsEP::Disconnect() {
    auto connection = findConnection(currentHandleKey_);
    // Only a finished login is ended here; one still in progress runs on.
    if (connection && connection->SocketStatus == en_ConnectedToNXR) connection->Terminate();
}

void clsEP::Terminate() {
    auto self = shared_from_this();
    endAll();
}

// StatusCode and StatusDescription are rewritten in place, so the caller gets the router-specific
// values back as well as the client. Codes without a case pass unchanged.
void clsEP::ConnectionStatus(std::int32_t& StatusCode, std::string& StatusDescription, std::int16_t HandleKey,
                             std::int32_t ClientTagKey, bool Callback) {
    switch (StatusCode) {
    case en_Connecting:
        StatusCode = en_ConnectingToNXR;
        StatusDescription = "Connecting To Nexora Main Router";
        break;
    case en_Authorizing:
        StatusCode = en_AuthorizingNXRUser;
        StatusDescription = "Authorizing Access To Nexora Main Router";
        break;
    case en_Connected:
        StatusCode = en_ConnectedToNXR;
        StatusDescription = "Connected To Nexora Main Router";
        break;
    default: break;
    }
    report(Callback, StatusCode, StatusDescription, HandleKey, ClientTagKey);
}

void clsEP::DataReceivedDone(std::int16_t, std::int32_t StatusCode, const std::string& StatusDescription,
                             std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray&, bool Callback) {
    // The query type and the data are ignored; the client hears only the status.
    report(Callback, StatusCode, StatusDescription, HandleKey, ClientTagKey);
}

void clsEP::ReceiveProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                            std::int32_t ClientTagKey, bool Callback) {
    if (StatusCode == en_QueryAcknowledged)
        report(Callback, en_NXR_Query_Acknowledged, "NXR Replied To Query Successfully", HandleKey, ClientTagKey);
    else
        report(Callback, StatusCode, StatusDescription, HandleKey, ClientTagKey);
}

void clsEP::SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) {
    notify(Callback, [&](IPortway& c) { c.EPConnectionTerminated(HandleKey, ClientTagKey); });
}

}  // namespace Portway
