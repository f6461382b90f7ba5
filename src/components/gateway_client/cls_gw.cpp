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

struct LoginReply {
    std::int32_t status;
    const char* text;
};

// The tracing service's refusals; each ends the login.
const LoginReply* refusal(std::uint8_t code) {
    static const std::pair<std::uint8_t, LoginReply> table[] = {
        {41, {en_Currupted_Block, "Illegal Or Corrupted Request Arrived"}},
        {51, {en_NXG_DB_connection_failure, "Tracing Service Unable To Connect To Database"}},
        {52, {en_NXG_no_IP_for_static_gateway, "Tracing Service:No IP Is Specified For A Static Gateway"}},
        {53, {en_NXG_unknown_user_or_password, "Tracing Service:Unknown Username Or Password"}},
        {54, {en_NXG_GW_phone_not_specified, "Tracing Service:Gateway Phone Number Not Specified"}},
        {55, {en_NXG_owner_unavailable, "Tracing Service:Specified Owner Is Not Available"}},
        {56, {en_NXG_static_ip_incorrent, "Tracing Service:Static IP Points To The Wrong Gateway"}},
        {71, {en_NXG_GW_failed_to_connect_to_server, "Gateway Failed To Connect Back To Tracing Service"}},
        {72, {en_NXG_failed_to_trace_static_GW, "Tracing Service Was Unable To Locate Static Gateway On The Web"}},
        {73, {en_NXG_failed_to_trace_dynamic_GW, "Tracing Service Was Unable To Locate Dynamic Gateway On The Web"}},
        {42, {en_NXG_Second_Ping_To_Online_Gateway_Failed,
              "Tracing Service Was Unable To Ping Online Gateway, Second Ping Failed"}},
        {91, {en_NXG_GW_line_is_busy, "Modem Server Is Unable To Dial To Gateway Since The Gateway's Line is Busy"}},
        {92, {en_NXG_GW_phone_number_invalid, "Tracing Service:Specified Gateway Phone Number Is Invalid"}},
        {93, {en_NXG_no_modem_available_on_server, "No Modem Server Is Available To Perform A Wakeup Call"}},
        {94, {en_NXG_wakeup_modem_synchronize_failed, "Modem Server:Wakeup Target Attempted To Synchronize Modems"}},
        {95, {en_NXG_unspecified_error, "Unspecified Error Occurred While Attempting To Call Gateway"}},
        {111, {en_NXG_wakeup_service_unavailable, "Gateway Tracer: Unable To Connect To Message Router"}},
        {112, {en_NXG_wakeup_service_does_not_acknowledge_request,
               "Modem Server (Wake up Service) Doesn't Acknowledge Request"}},
        {113, {en_NXG_GW_failed_to_log_into_system, "Gateway Failed To Log Into The System"}},
    };
    for (const auto& [code_in_table, reply] : table)
        if (code_in_table == code) return &reply;
    return nullptr;
}

}  // namespace

void ReadISPFields(const ByteArray& data, std::string& username, std::string& password, std::string& phone) {
    // Each text ends at the next zero byte or at the end of the data.
    std::string* fields[] = {&username, &password, &phone};
    std::size_t at = 0;
    for (std::string* field : fields) {
        std::size_t end = at;
        while (end < data.size() && data[end] != 0) ++end;
        *field = at < data.size() ? WireToText(std::string(data.begin() + static_cast<std::ptrdiff_t>(at),
                                                           data.begin() + static_cast<std::ptrdiff_t>(end)))
                                  : std::string();
        at = end + 1;
    }
}

clsGW::clsGW(const std::shared_ptr<clsPortway>& parent)
    : Parent(parent),
      spInUse_(std::make_shared<clsSP>()),
      sockets_(std::make_unique<KeyedCollection<clsSocket>>()),
      downloads_(std::make_unique<KeyedCollection<clsDownload>>()) {}

clsGW::~clsGW() = default;

std::shared_ptr<clsPortway> clsGW::client() const { return Parent.lock(); }

void clsGW::reportStatus(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                         std::int32_t tag) {
    if (auto parent = client())
        parent->Notify(callback, [&](IPortway& c) { c.GWConnectionStatus(code, text, handleKey, tag); });
}

void clsGW::reportISP(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                      std::int32_t tag, const std::string& username, const std::string& password,
                      const std::string& phone) {
    if (auto parent = client())
        parent->Notify(callback, [&](IPortway& c) {
            c.GatewayISPParameters(code, text, handleKey, tag, username, password, phone);
        });
}

std::shared_ptr<clsSocket> clsGW::findUsable(std::int16_t handleKey) const {
    if (!sockets_) return nullptr;
    for (const auto& connection : sockets_->Items())
        if (connection->HandleKey == handleKey && !connection->InDownload) return connection;
    return nullptr;
}

std::shared_ptr<clsSocket> clsGW::findAny(std::int16_t handleKey) const {
    if (!sockets_) return nullptr;
    for (const auto& connection : sockets_->Items())
        if (connection->HandleKey == handleKey) return connection;
    return nullptr;
}

std::int32_t clsGW::Connect(const std::string& Username, const std::string& Password, std::int32_t GatewayID,
                            std::int32_t OwnerID, std::int16_t Timeout, bool Callback, std::int32_t ClientTagKey) {
    if (GatewayID == 0 || OwnerID == 0) return en_Missing_Function_Parameters;
    auto parent = client();
    if (!parent || !sockets_) return en_failed;
    auto self = shared_from_this();
    auto group = parent->NXGGroup();
    if (!spInUse_) spInUse_ = std::make_shared<clsSP>();
    if (spInUse_->SocketIP.empty() || spInUse_->Failed || spInUse_->SocketPort == 0 || group->NewContent()) {
        if (!group->GetNextSP(spInUse_)) return en_NXG_List_Is_Empty;
    }
    const std::string request = std::string(1, '\x20') + LongTo4Chars(GatewayID) + LongTo4Chars(OwnerID) +
                                LongTo4Chars(RandomLong()) + TextToWire(Username) + std::string(1, '\0') +
                                TextToWire(Password);
    auto connection = parent->NewConnection(self, kTargetTracer, Timeout, Callback, ClientTagKey);
    connection->InitConnect(spInUse_->SocketIP, spInUse_->ConnectPort(), StringToBytes(request));
    if (Callback) return connection->HandleKey;
    auto finished = [&] {
        return connection->ConnectStatus == en_Connected || connection->ConnectStatus == en_failed ||
               connection->SocketStatus == en_Timeout ||
               connection->SocketStatus == en_Failed_To_Connect_To_NXG_Try_Again;
    };
    // Two logins in a row (tracing service, then gateway), each with its own deadline.
    const std::int64_t deadline_ms = 2 * (std::max<std::int64_t>(Timeout, 0) * 1000 + kSweepInterval_ms) + 1000;
    if (!parent->WaitForConnection(finished, deadline_ms)) {
        connection->Terminate();
        return en_Timeout;
    }
    return connection->ConnectStatus == en_Connected ? connection->HandleKey : connection->SocketStatus;
}

void clsGW::HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer) {
    auto self = shared_from_this();
    if (DataBlock.empty()) {
        SocketPointer.SocketStatus = en_Currupted_Block;
        SocketPointer.ConnectStatus = en_failed;
        return;
    }
    const std::uint8_t code = DataBlock[0];
    switch (code) {
    case 1:
        SocketPointer.SocketStatus = en_NXG_Tracing_GW;
        SocketPointer.StatusText = "Tracing Service Is Checking If The Gateway Is On-Line";
        break;
    case 2:
        SocketPointer.SocketStatus = en_NXG_IssueWakeUp;
        SocketPointer.StatusText = "Tracing Service Is Issuing A Wakeup Call To Gateway";
        break;
    case 3:
        SocketPointer.SocketStatus = en_NXG_Dialing_GW;
        SocketPointer.StatusText = "Modem Server Is Dialing To Gateway";
        break;
    case 4:
        SocketPointer.SocketStatus = en_NXG_Waiting_For_Gateway_Callback;
        SocketPointer.StatusText = "Waiting For Gateway To Come Online";
        break;
    case 5:
        SocketPointer.SocketStatus = en_NXG_authorizing_GW;
        SocketPointer.StatusText = "Waiting For Gateway To Authorize Access";
        break;
    case 6: {
        SocketPointer.SocketStatus = en_NXG_GW_IP_Ready;
        SocketPointer.ConnectStatus = en_HandleResponse;
        SocketPointer.StatusText = "Tracing Service Located Gateway";
        std::int16_t start = 2;
        SocketPointer.GatewayIP = FourCharsToIP(BytesToString(DataBlock), start);
        if (SocketPointer.GatewayIP.empty()) {
            // A location without an address cannot be followed.
            SocketPointer.SocketStatus = en_Currupted_Block;
            SocketPointer.ConnectStatus = en_failed;
            SocketPointer.StatusText = "Illegal Or Corrupted Request Arrived";
        }
        break;
    }
    case 128:
        SocketPointer.SocketStatus = SocketPointer.Target == kTargetGateway ? en_HandleResponseGW : en_HandleResponse;
        SocketPointer.ConnectStatus = en_HandleResponse;
        SocketPointer.StatusText = "Gateway Access Authorization Granted";
        break;
    default:
        if (const LoginReply* reply = refusal(code)) {
            SocketPointer.SocketStatus = reply->status;
            SocketPointer.ConnectStatus = en_failed;
            SocketPointer.StatusText = reply->text;
        }
        break;
    }
    if (SocketPointer.Notify && SocketPointer.SocketStatus != 0)
        reportStatus(true, SocketPointer.SocketStatus, SocketPointer.StatusText, SocketPointer.HandleKey,
                     SocketPointer.ClientTagKey);
}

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
                                 std::uint8_t code, const std::string& fields, std::int16_t timeout, bool callback,
                                 std::int32_t tag, std::shared_ptr<clsQuery>* sent) {
    auto parent = client();
    if (!parent) return en_Invalid_Socket_Handle;
    auto self = shared_from_this();
    const std::int16_t key = parent->GetNextProcessKey();
    const std::string request = std::string(1, static_cast<char>(code)) + IntTo2Chars(key) + fields;
    auto query =
        QueueQuery(queryType, StringToBytes(request), *connection, key, connection->HandleKey, callback, timeout, tag);
    if (sent) *sent = query;
    if (callback) return 0;
    parent->WaitForQuery(*connection, *query, timeout);
    return query->State == 3 ? en_QueryAcknowledged : query->QueryStatus;
}

std::int32_t clsGW::SendDataBlock(std::int16_t HandleKey, const ByteArray& DataBlock, std::uint8_t BusNumber,
                                  std::int16_t Timeout, bool Callback, std::int32_t ClientTagKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    const std::string fields = std::string(1, static_cast<char>(BusNumber)) + BytesToString(DataBlock);
    if (Timeout < 1) {
        connection->SendBlock(StringToBytes(std::string("\xA4\x00\x00", 3) + fields));
        return 0;
    }
    const std::int32_t result = queueAndWait(connection, 1, 0xA4, fields, Timeout, Callback, ClientTagKey);
    return result == en_QueryAcknowledged ? 0 : result;
}

std::int32_t clsGW::SendISPParams(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                                  const std::string& PhoneNumber, std::int16_t Timeout, bool Callback,
                                  std::int32_t ClientTagKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    const std::string zero(1, '\0');
    return queueAndWait(connection, 6, 0xA1,
                        TextToWire(Username) + zero + TextToWire(Password) + zero + TextToWire(PhoneNumber), Timeout,
                        Callback, ClientTagKey);
}

std::int32_t clsGW::GetISPParams(std::int16_t HandleKey, std::string& Username, std::string& Password,
                                 std::string& PhoneNumber, std::int16_t Timeout, bool Callback,
                                 std::int32_t ClientTagKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    std::shared_ptr<clsQuery> query;
    const std::int32_t result = queueAndWait(connection, 7, 0xA2, "", Timeout, Callback, ClientTagKey, &query);
    if (!Callback && result == en_QueryAcknowledged) ReadISPFields(query->GetQueryBlock(), Username, Password, PhoneNumber);
    return result;
}

std::int16_t clsGW::TerminateProcess(std::int16_t HandleKey) {
    auto connection = findUsable(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    connection->Terminate();
    return 0;
}

void clsGW::Disconnect(std::int16_t HandleKey) {
    auto connection = findAny(HandleKey);
    if (connection && connection->SocketStatus == en_Connected) connection->Terminate();
}

void clsGW::Terminate() {
    auto self = shared_from_this();
    spInUse_.reset();
    if (sockets_) {
        for (const auto& connection : sockets_->Items()) {
            connection->Terminate();
            connection->PointerToSocket.reset();
        }
        sockets_->Clear();
        sockets_.reset();
    }
    if (downloads_) {
        downloads_->Clear();
        downloads_.reset();
    }
    Parent.reset();
}

void clsGW::Sweep() {
    if (!sockets_) return;
    auto self = shared_from_this();
    for (const auto& connection : sockets_->Items()) {
        if (connection->ConnectStatus == en_failed) continue;  // ended during this sweep
        if (connection->ConnectStatus == en_Connected) {
            connection->TimeOutEvent();
        } else if (connection->loop().now() >= connection->SocketTimeOut_ms) {
            connection->Terminate();
            connection->SocketStatus = en_Timeout;
            connection->ConnectStatus = en_failed;
            if (connection->Notify)
                reportStatus(true, en_Timeout, "Connection Timeout", connection->HandleKey, connection->ClientTagKey);
        }
    }
}

std::shared_ptr<clsGroupSP> clsGW::GetNXGGroup() {
    auto parent = client();
    return parent ? parent->NXGGroup() : nullptr;
}

std::shared_ptr<clsGroupSP> clsGW::GetNXDXGroup() {
    auto parent = client();
    return parent ? parent->NXDXGroup() : nullptr;
}

std::shared_ptr<clsGroupSP> clsGW::GetDBSPGroup() {
    auto parent = client();
    return parent ? parent->DBSPGroup() : nullptr;
}

std::shared_ptr<clsSP> clsGW::GetSPInUse() { return spInUse_; }

KeyedCollection<clsSocket>* clsGW::SocketCollection() { return sockets_.get(); }

void clsGW::SendComplete(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                         std::int32_t ClientTagKey, bool Callback) {
    if (auto parent = client())
        parent->Notify(Callback,
                       [&](IPortway& c) { c.SendComplete(StatusCode, StatusDescription, HandleKey, ClientTagKey); });
}

void clsGW::ReceiveProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                            std::int32_t ClientTagKey, bool Callback) {
    if (auto parent = client())
        parent->Notify(Callback,
                       [&](IPortway& c) { c.ReceiveProgress(StatusCode, StatusDescription, HandleKey, ClientTagKey); });
}

void clsGW::DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode, const std::string& StatusDescription,
                             std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                             bool Callback) {
    // The first byte of gateway data is the bus it came from.
    std::uint8_t bus = DataBlock.empty() ? 0 : DataBlock[0];
    ByteArray data = DataBlock.size() > 1 ? ByteArray(DataBlock.begin() + 1, DataBlock.end()) : DataBlock;
    if (QueryType == 6 || QueryType == 7) {
        reportISP(Callback, StatusCode, StatusDescription, HandleKey, ClientTagKey);
        return;
    }
    if (auto parent = client())
        parent->Notify(Callback, [&](IPortway& c) {
            c.GWDataReceived(StatusCode, StatusDescription, data, HandleKey, bus, ClientTagKey);
        });
}

void clsGW::Parameters(std::int16_t QueryType, std::int16_t HandleKey, std::int32_t StatusCode,
                       const std::string& StatusDescription, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                       bool Callback) {
    if (!Callback) return;
    std::string username;
    std::string password;
    std::string phone;
    if (StatusCode == en_QueryAcknowledged && QueryType == 7) ReadISPFields(DataBlock, username, password, phone);
    reportISP(true, StatusCode, StatusDescription, HandleKey, ClientTagKey, username, password, phone);
}

void clsGW::SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) {
    if (auto parent = client())
        parent->Notify(Callback, [&](IPortway& c) { c.GWConnectionTerminated(HandleKey, ClientTagKey); });
}

void clsGW::QueryDownloadStatus(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                                std::int32_t FileNumber) {
    std::int32_t code = 0;
    std::string text;
    switch (StatusCode) {
    case 1: code = en_QueryDownloadComplete; text = "Download State: Complete"; break;
    case 2: code = en_QueryDownloadingToDevice; text = "Download State: Downloading To Device"; break;
    case 3: code = en_QueryDownloadNotYetBegun; text = "No Download Made To Gateway Yet"; break;
    case 4: code = en_QueryDownloadFailed; text = "Download State: Download Failed"; break;
    case 5: code = en_QueryDownloadFileIsReady; text = "Download State: File Is Ready"; break;
    case 6: code = en_QueryDownloadingInProccess; text = "Download State: Download In Proccess"; break;
    case 154: code = en_QueryNoDownloadFile; text = "Download State: No File Downloaded"; break;
    default: break;
    }
    // Always told, whatever the connection's Callback flag.
    if (auto parent = client())
        parent->Notify(true, [&](IPortway& c) { c.QueryDownloadStatus(code, text, HandleKey, ClientTagKey, FileNumber); });
}

}  // namespace Portway
