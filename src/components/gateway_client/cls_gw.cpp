/*
 * Opens gateway connections by way of a tracing service and carries data blocks and ISP parameters
 * over them. Connect picks a service point, sends the login and, when it is to wait, watches the
 * statuses that HandleDataBlock sets from the replies. Requests that want an answer are built with
 * an empty key field and handed to queueAndWait, which fills in the key, queues the request and
 * then waits or returns. The event methods turn what a connection reports into calls on the
 * client. After Terminate there are no connections left, and new requests are refused.
 */
#include "components/gateway_client/cls_gw.h"

#include <algorithm>

#include "components/gateway_client/cls_download.h"
#include "components/gateway_client/cls_group_sp.h"
#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/cls_socket.h"
#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/portway_enums.h"

namespace Portway {

using namespace mdlUtitlities;

namespace {

// What one reply code means: the status and text stored on the connection, and whether the login
// ends with it.
struct LoginReply {
    std::int32_t status;
    const char* text;
    bool ends;  // a refusal: the login is over
};

// The replies of the tracing service that carry their meaning in their code.
const LoginReply* loginReply(std::uint8_t code) {
    // Static, so the returned pointer stays valid after the call. Codes 6 and 128 are absent
    // because HandleDataBlock deals with them before it looks here. For example, 3 gives a
    // progress status and the login goes on, while 53 also sets ConnectStatus to en_failed, which
    // ends the wait in Connect.
    static const std::pair<std::uint8_t, LoginReply> table[] = {
        {1, {en_NXG_Tracing_GW, "Tracing Service Is Checking If The Gateway Is On-Line", false}},
        {2, {en_NXG_IssueWakeUp, "Tracing Service Is Issuing A Wakeup Call To Gateway", false}},
        {3, {en_NXG_Dialing_GW, "Modem Server Is Dialing To Gateway", false}},
        {4, {en_NXG_Waiting_For_Gateway_Callback, "Waiting For Gateway To Come Online", false}},
        {5, {en_NXG_authorizing_GW, "Waiting For Gateway To Authorize Access", false}},
        {41, {en_Currupted_Block, "Illegal Or Corrupted Request Arrived", true}},
        {51, {en_NXG_DB_connection_failure, "Tracing Service Unable To Connect To Database", true}},
        {52, {en_NXG_no_IP_for_static_gateway, "Tracing Service:No IP Is Specified For A Static Gateway", true}},
        {53, {en_NXG_unknown_user_or_password, "Tracing Service:Unknown Username Or Password", true}},
        {54, {en_NXG_GW_phone_not_specified, "Tracing Service:Gateway Phone Number Not Specified", true}},
        {55, {en_NXG_owner_unavailable, "Tracing Service:Specified Owner Is Not Available", true}},
        {56, {en_NXG_static_ip_incorrent, "Tracing Service:Static IP Points To The Wrong Gateway", true}},
        {71, {en_NXG_GW_failed_to_connect_to_server, "Gateway Failed To Connect Back To Tracing Service", true}},
        {72,
         {en_NXG_failed_to_trace_static_GW, "Tracing Service Was Unable To Locate Static Gateway On The Web", true}},
        {73,
         {en_NXG_failed_to_trace_dynamic_GW, "Tracing Service Was Unable To Locate Dynamic Gateway On The Web", true}},
        {42,
         {en_NXG_Second_Ping_To_Online_Gateway_Failed,
          "Tracing Service Was Unable To Ping Online Gateway, Second Ping Failed", true}},
        {91,
         {en_NXG_GW_line_is_busy, "Modem Server Is Unable To Dial To Gateway Since The Gateway's Line is Busy", true}},
        {92, {en_NXG_GW_phone_number_invalid, "Tracing Service:Specified Gateway Phone Number Is Invalid", true}},
        {93, {en_NXG_no_modem_available_on_server, "No Modem Server Is Available To Perform A Wakeup Call", true}},
        {94,
         {en_NXG_wakeup_modem_synchronize_failed, "Modem Server:Wakeup Target Attempted To Synchronize Modems", true}},
        {95, {en_NXG_unspecified_error, "Unspecified Error Occurred While Attempting To Call Gateway", true}},
        {111, {en_NXG_wakeup_service_unavailable, "Gateway Tracer: Unable To Connect To Message Router", true}},
        {112,
         {en_NXG_wakeup_service_does_not_acknowledge_request,
          "Modem Server (Wake up Service) Doesn't Acknowledge Request", true}},
        {113, {en_NXG_GW_failed_to_log_into_system, "Gateway Failed To Log Into The System", true}},
    };
    for (const auto& [code_in_table, reply] : table)
        if (code_in_table == code) return &reply;
    return nullptr;
}

// A request's code and two bytes for its process key, with room for the fields.
ByteArray requestWithRoomForKey(std::uint8_t code, std::size_t fields_size) {
    // The two zero bytes are overwritten by queueAndWait; a request sent without it keeps key 0.
    // The reserve covers the fields, so appending them does not move the buffer.
    ByteArray request;
    request.reserve(3 + fields_size);
    request.assign({code, 0, 0});
    return request;
}

}  // namespace

void ReadISPFields(const ByteArray& data, std::string& username, std::string& password, std::string& phone) {
    // Each text ends at the next zero byte or at the end of the data.
    std::string* fields[] = {&username, &password, &phone};
    // For the bytes a b 0 c 0 the first text is ab and at becomes 3, the second is c and at
    // becomes 5, which equals the size, so the third is empty.
    std::size_t at = 0;
    for (std::string* field : fields) {
        std::size_t end = at;
        while (end < data.size() && data[end] != 0) ++end;
        *field = at < data.size() ? WireToText(std::string(data.begin() + static_cast<std::ptrdiff_t>(at),
                                                           data.begin() + static_cast<std::ptrdiff_t>(end)))
                                  : std::string();
        // Steps over the zero byte. After a text cut off by the end of the data this lands beyond
        // the size, which is why at is tested before an iterator is formed from it.
        at = end + 1;
    }
}

clsGW::clsGW(const std::shared_ptr<clsPortway>& parent)
    : clsEndpoint(parent),
      spInUse_(std::make_shared<clsSP>()),
      downloads_(std::make_unique<KeyedCollection<clsDownload>>()) {}

clsGW::~clsGW() = default;

void clsGW::reportStatus(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                         std::int32_t tag) {
    notify(callback, [&](IPortway& c) { c.GWConnectionStatus(code, text, handleKey, tag); });
}

void clsGW::reportISP(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                      std::int32_t tag, const std::string& username, const std::string& password,
                      const std::string& phone) {
    notify(callback,
           [&](IPortway& c) { c.GatewayISPParameters(code, text, handleKey, tag, username, password, phone); });
}

// Like findConnection, but a connection in a download is passed over, so the request methods
// answer en_Invalid_Socket_Handle for it.
std::shared_ptr<clsSocket> clsGW::findUsable(std::int16_t handleKey) const {
    if (!sockets_) return nullptr;
    return sockets_->FindFirst(
        [&](const clsSocket& connection) { return connection.HandleKey == handleKey && !connection.InDownload; });
}

std::int32_t clsGW::Connect(const std::string& Username, const std::string& Password, std::int32_t GatewayID,
                            std::int32_t OwnerID, std::int16_t Timeout, bool Callback, std::int32_t ClientTagKey) {
    if (GatewayID == 0 || OwnerID == 0) return en_Missing_Function_Parameters;
    // An account the wire cannot carry is refused rather than sent blank.
    const auto credentials = WireTexts({Username, Password});
    if (!credentials) return en_Missing_Function_Parameters;
    const ByteArray request = StringToBytes(std::string(1, '\x20') + LongTo4Chars(GatewayID) + LongTo4Chars(OwnerID) +
                                            LongTo4Chars(RandomLong()) + *credentials);
    // Checked before a service point is chosen or a connection is made, so a refused call leaves
    // both untouched.
    if (!FitsInFrame(request)) return en_Missing_Function_Parameters;
    auto parent = client();
    if (!parent || !sockets_) return en_failed;
    auto self = shared_from_this();
    auto group = parent->NXGGroup();
    if (!spInUse_) spInUse_ = std::make_shared<clsSP>();
    // The current point is kept from call to call while it has an address and a port, is not
    // marked Failed and the group has no new content. Otherwise the group picks one, and if it has
    // none to offer the call ends before a connection exists.
    if (spInUse_->SocketIP.empty() || spInUse_->Failed || spInUse_->SocketPort == 0 || group->NewContent()) {
        if (!group->GetNextSP(spInUse_)) return en_NXG_List_Is_Empty;
    }
    auto connection = parent->NewConnection(self, kTargetTracer, Timeout, Callback, ClientTagKey);
    connection->InitConnect(spInUse_->SocketIP, spInUse_->ConnectPort(), request);
    // The key is returned at once while the login goes on, so it does not mean connected yet.
    if (Callback) return connection->HandleKey;
    auto finished = [&] {
        return connection->ConnectStatus == en_Connected || connection->ConnectStatus == en_failed ||
               connection->SocketStatus == en_Timeout ||
               connection->SocketStatus == en_Failed_To_Connect_To_NXG_Try_Again;
    };
    // Two logins in a row (tracing service, then gateway), each with its own deadline.
    const std::int64_t deadline_ms = 2 * (std::max<std::int64_t>(Timeout, 0) * 1000 + kSweepInterval_ms) + 1000;
    // With a Timeout of 15 the limit is 2 * (15000 + kSweepInterval_ms) + 1000, which is 31000 ms
    // plus two sweep intervals. A negative Timeout counts as 0.
    if (!waitForLogin(*connection, finished, deadline_ms)) return en_Timeout;
    // The return value has two meanings: the HandleKey for further requests once connected,
    // otherwise the status the login ended with.
    return connection->ConnectStatus == en_Connected ? connection->HandleKey : connection->SocketStatus;
}

void clsGW::HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer) {
    auto self = shared_from_this();
    // An empty block has no code to read. The connection is marked failed, and no status is
    // reported from here.
    if (DataBlock.empty()) {
        SocketPointer.SocketStatus = en_Currupted_Block;
        SocketPointer.ConnectStatus = en_failed;
        return;
    }
    const std::uint8_t code = DataBlock[0];
    if (code == 6) {
        SocketPointer.SocketStatus = en_NXG_GW_IP_Ready;
        SocketPointer.ConnectStatus = en_HandleResponse;
        SocketPointer.StatusText = "Tracing Service Located Gateway";
        std::int16_t start = 2;
        SocketPointer.GatewayIP = FourCharsToIP(BytesToString(DataBlock), start);
        // Replaces the success set just above, so the report at the end tells of a corrupted reply
        // and not of a located gateway.
        if (SocketPointer.GatewayIP.empty()) {
            // A location without an address cannot be followed.
            SocketPointer.SocketStatus = en_Currupted_Block;
            SocketPointer.ConnectStatus = en_failed;
            SocketPointer.StatusText = "Illegal Or Corrupted Request Arrived";
        }
    } else if (code == 128) {
        SocketPointer.SocketStatus = SocketPointer.Target == kTargetGateway ? en_HandleResponseGW : en_HandleResponse;
        SocketPointer.ConnectStatus = en_HandleResponse;
        SocketPointer.StatusText = "Gateway Access Authorization Granted";
    } else if (const LoginReply* reply = loginReply(code)) {
        SocketPointer.SocketStatus = reply->status;
        SocketPointer.StatusText = reply->text;
        if (reply->ends) SocketPointer.ConnectStatus = en_failed;
    }
    // Comes after the statuses are final. An unknown code gets here with the old status, which is
    // reported again when it is not 0.
    if (SocketPointer.Notify && SocketPointer.SocketStatus != 0)
        reportStatus(true, SocketPointer.SocketStatus, SocketPointer.StatusText, SocketPointer.HandleKey,
                     SocketPointer.ClientTagKey);
}

// Unlike clsEP::ConnectionStatus this works on copies and leaves StatusCode and StatusDescription
// as they came. Connect and Disconnect go on testing for en_Connected, while the client is told
// en_Connected_To_Gateway.
void clsGW::ConnectionStatus(std::int32_t& StatusCode, std::string& StatusDescription, std::int16_t HandleKey,
                             std::int32_t ClientTagKey, bool Callback) {
    std::int32_t code = StatusCode;
    std::string text = StatusDescription;
    switch (StatusCode) {
    case en_Connecting:
        code = en_ConnectingToNXG;
        text = "Connecting To Nexora Gateway Tracing Service";
        break;
    case en_Authorizing:
        code = en_AuthorizingNXGUser;
        text = "Authorizing User Access To Gateway Tracing Service";
        break;
    case en_Connected:
        code = en_Connected_To_Gateway;
        text = "Connection To Gateway Established Successfully";
        break;
    case en_Connecting_GW: text = "Connecting To Gateway"; break;
    case en_Authorizing_GW: text = "Authorizing User Access To Gateway"; break;
    default: break;
    }
    reportStatus(Callback, code, text, HandleKey, ClientTagKey);
}

std::int32_t clsGW::queueAndWait(const std::shared_ptr<clsSocket>& connection, std::int16_t queryType,
                                 ByteArray request, std::int16_t timeout, bool callback, std::int32_t tag,
                                 std::shared_ptr<clsQuery>* sent) {
    auto parent = client();
    if (!parent) return en_Invalid_Socket_Handle;
    auto self = shared_from_this();
    const std::int16_t key = parent->GetNextProcessKey();
    // The key goes out high byte first as its plain bit pattern: -2 becomes 0xFFFE and is written
    // as 0xFF, 0xFE. The request must already have its three leading bytes, as
    // requestWithRoomForKey makes them.
    const auto key_bits = static_cast<std::uint16_t>(key);
    request[1] = static_cast<std::uint8_t>(key_bits >> 8);
    request[2] = static_cast<std::uint8_t>(key_bits & 0xFF);
    // Refused before it is queued: a request no frame can hold must not
    // cost the connection.
    if (!FitsInFrame(request)) return en_Missing_Function_Parameters;
    auto query =
        QueueQuery(queryType, std::move(request), *connection, key, connection->HandleKey, callback, timeout, tag);
    // Handed out before the return for callbacks, so the caller gets the query in both modes once
    // it is queued.
    if (sent) *sent = query;
    if (callback) return 0;
    parent->WaitForQuery(*connection, *query, timeout);
    // State 3 counts as acknowledged whatever QueryStatus holds; in any other state QueryStatus is
    // the result.
    return query->State == 3 ? en_QueryAcknowledged : query->QueryStatus;
}

std::int32_t clsGW::SendDataBlock(std::int16_t HandleKey, const ByteArray& DataBlock, std::uint8_t BusNumber,
                                  std::int16_t Timeout, bool Callback, std::int32_t ClientTagKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    // Becomes 0xA4, two key bytes, BusNumber and then the data; the 1 is room for the bus byte.
    ByteArray request = requestWithRoomForKey(0xA4, 1 + DataBlock.size());
    request.push_back(BusNumber);
    request.insert(request.end(), DataBlock.begin(), DataBlock.end());
    if (Timeout < 1) {
        // Key 0: no acknowledgement is asked for.
        if (!FitsInFrame(request)) return en_Missing_Function_Parameters;
        // Sent without a query, so Callback and ClientTagKey play no part, and the 0 says only
        // that the block was handed to the connection.
        connection->SendBlock(request);
        return 0;
    }
    const std::int32_t result = queueAndWait(connection, 1, std::move(request), Timeout, Callback, ClientTagKey);
    // An acknowledged block is returned as 0, whereas SendISPParams and GetISPParams return
    // en_QueryAcknowledged itself.
    return result == en_QueryAcknowledged ? 0 : result;
}

std::int32_t clsGW::SendISPParams(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                                  const std::string& PhoneNumber, std::int16_t Timeout, bool Callback,
                                  std::int32_t ClientTagKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    const auto fields = WireTexts({Username, Password, PhoneNumber});
    if (!fields) return en_Missing_Function_Parameters;
    ByteArray request = requestWithRoomForKey(0xA1, fields->size());
    request.insert(request.end(), fields->begin(), fields->end());
    return queueAndWait(connection, 6, std::move(request), Timeout, Callback, ClientTagKey);
}

std::int32_t clsGW::GetISPParams(std::int16_t HandleKey, std::string& Username, std::string& Password,
                                 std::string& PhoneNumber, std::int16_t Timeout, bool Callback,
                                 std::int32_t ClientTagKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    std::shared_ptr<clsQuery> query;
    const std::int32_t result =
        queueAndWait(connection, 7, requestWithRoomForKey(0xA2, 0), Timeout, Callback, ClientTagKey, &query);
    // The three strings are written only after an acknowledged, waiting call; otherwise they keep
    // their old contents. query is set by then, because queueAndWait returns en_QueryAcknowledged
    // only after it has stored the query.
    if (!Callback && result == en_QueryAcknowledged)
        ReadISPFields(query->GetQueryBlock(), Username, Password, PhoneNumber);
    return result;
}

// Ends the connection whatever its login state but does not find one in a download. Disconnect
// below does find it, and acts only when SocketStatus is en_Connected.
std::int16_t clsGW::TerminateProcess(std::int16_t HandleKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    connection->Terminate();
    return 0;
}

void clsGW::Disconnect(std::int16_t HandleKey) {
    auto connection = findConnection(HandleKey);
    if (connection && connection->SocketStatus == en_Connected) connection->Terminate();
}

void clsGW::Terminate() {
    auto self = shared_from_this();
    // GetSPInUse returns null from here on. The connections are ended before the downloads are
    // dropped.
    spInUse_.reset();
    endAll();
    if (downloads_) {
        downloads_->Clear();
        downloads_.reset();
    }
}

void clsGW::Sweep() {
    auto self = shared_from_this();
    // The callback runs only for connections with Notify set, so it can pass true outright.
    sweepConnections(en_Connected, [&](clsSocket& connection) {
        reportStatus(true, en_Timeout, "Connection Timeout", connection.HandleKey, connection.ClientTagKey);
    });
}

std::shared_ptr<clsSP> clsGW::GetSPInUse() { return spInUse_; }

void clsGW::DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode, const std::string& StatusDescription,
                             std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                             bool Callback) {
    // The first byte of gateway data is the bus it came from.
    std::uint8_t bus = DataBlock.empty() ? 0 : DataBlock[0];
    // For {2, 10, 20} bus is 2 and data is {10, 20}. An empty block gives bus 0 and no data.
    ByteArray data = DataBlock.size() > 1 ? ByteArray(DataBlock.begin() + 1, DataBlock.end()) : DataBlock;
    // ISP requests are reported from here by their status alone; texts that were received are
    // passed on in Parameters.
    if (QueryType == 6 || QueryType == 7) {
        reportISP(Callback, StatusCode, StatusDescription, HandleKey, ClientTagKey);
        return;
    }
    notify(Callback,
           [&](IPortway& c) { c.GWDataReceived(StatusCode, StatusDescription, data, HandleKey, bus, ClientTagKey); });
}

void clsGW::Parameters(std::int16_t QueryType, std::int16_t HandleKey, std::int32_t StatusCode,
                       const std::string& StatusDescription, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                       bool Callback) {
    if (!Callback) return;
    std::string username;
    std::string password;
    std::string phone;
    // Only an acknowledged query of type 7 brings texts. Type 6, which sends them, and failures
    // are reported with three empty strings.
    if (StatusCode == en_QueryAcknowledged && QueryType == 7) ReadISPFields(DataBlock, username, password, phone);
    reportISP(true, StatusCode, StatusDescription, HandleKey, ClientTagKey, username, password, phone);
}

void clsGW::SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) {
    notify(Callback, [&](IPortway& c) { c.GWConnectionTerminated(HandleKey, ClientTagKey); });
}

void clsGW::QueryDownloadStatus(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                                std::int32_t FileNumber) {
    // A StatusCode without a case leaves the code at 0 and the text empty, and the client is still
    // told.
    std::int32_t code = 0;
    std::string text;
    switch (StatusCode) {
    case 1:
        code = en_QueryDownloadComplete;
        text = "Download State: Complete";
        break;
    case 2:
        code = en_QueryDownloadingToDevice;
        text = "Download State: Downloading To Device";
        break;
    case 3:
        code = en_QueryDownloadNotYetBegun;
        text = "No Download Made To Gateway Yet";
        break;
    case 4:
        code = en_QueryDownloadFailed;
        text = "Download State: Download Failed";
        break;
    case 5:
        code = en_QueryDownloadFileIsReady;
        text = "Download State: File Is Ready";
        break;
    case 6:
        code = en_QueryDownloadingInProccess;
        text = "Download State: Download In Proccess";
        break;
    case 154:
        code = en_QueryNoDownloadFile;
        text = "Download State: No File Downloaded";
        break;
    default: break;
    }
    // Always told, whatever the connection's Callback flag.
    notify(true, [&](IPortway& c) { c.QueryDownloadStatus(code, text, HandleKey, ClientTagKey, FileNumber); });
}

}  // namespace Portway
