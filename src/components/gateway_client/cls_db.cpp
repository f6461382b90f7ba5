/*
 * Logs a client in to the database proxy, sends it queries over that connection and turns the
 * typed answers into arrays of values. A login yields a handle, which the later calls need to find
 * their connection. Each login or query either waits for its result or, with the callback flag,
 * returns at once and reports through the client's interface. Incoming blocks change the
 * connection's status fields, and those are what a waiting login watches. The proxy address in
 * spInUse_ is kept from one login to the next until it fails or Terminate drops it.
 */
#include "components/gateway_client/cls_db.h"

#include <algorithm>

#include "components/gateway_client/cls_group_sp.h"
#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/cls_socket.h"
#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/portway_enums.h"

namespace Portway {

using namespace mdlUtitlities;

// Reads fields one after another: type 3 is followed by four bytes of number, type 4 by a two-byte
// length and that many bytes of text. A number and then a two-byte text take 5 and 5 bytes, so the
// offset goes 0, 5, 10 and two fields result. The array has at least one element, which stays
// empty for an empty payload.
Variant DecodeTypedFields(const ByteArray& payload) {
    std::vector<Variant> fields(1);
    std::size_t at = 0;
    std::size_t k = 0;
    while (at < payload.size()) {
        // The first element exists from the start, so the array grows only from the second field
        // on.
        if (k > 0) fields.emplace_back();
        const std::uint8_t type = payload[at];
        // Only numbers and texts have a layout; anything else, or a field
        // cut short, ends the fields: nothing after it can be found again.
        if (type == 3) {
            if (at + 5 > payload.size()) break;
            fields[k] = Variant(FourCharsToLong(std::string(payload.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                                            payload.begin() + static_cast<std::ptrdiff_t>(at + 5))));
            at += 5;
        } else if (type == 4) {
            if (at + 3 > payload.size()) break;
            const std::int32_t length = TwoBytesToInt(payload, static_cast<std::int32_t>(at + 1));
            // The sign is tested first, because a negative length cast to size_t would become a
            // huge number. The second test keeps the text inside the payload.
            if (length < 0 || at + 3 + static_cast<std::size_t>(length) > payload.size()) break;
            const auto first = payload.begin() + static_cast<std::ptrdiff_t>(at + 3);
            fields[k] = Variant(WireToText(std::string(first, first + length)));
            at += 3 + static_cast<std::size_t>(length);
        } else {
            break;
        }
        ++k;
    }
    return Variant(std::move(fields));
}

clsDB::clsDB(const std::shared_ptr<clsPortway>& parent) : clsEndpoint(parent), spInUse_(std::make_shared<clsSP>()) {}

clsDB::~clsDB() = default;

void clsDB::reportStatus(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                         std::int32_t tag) {
    notify(callback, [&](IPortway& c) { c.DBConnectionStatus(code, text, handleKey, tag); });
}

std::int32_t clsDB::ConnectAuth(const std::string& Username, const std::string& Password, std::int32_t OwnerID,
                                std::int16_t Timeout, bool Callback, std::int32_t ClientTagKey) {
    // An empty optional means that one of the texts cannot be sent. The login is then refused
    // before a connection is made.
    const auto credentials = WireTexts({Username, Password});
    if (!credentials) return en_Missing_Function_Parameters;
    // The length 3 is given because the prefix contains zero bytes; built from the bare literal,
    // the string would stop after its first byte. The owner's number goes between prefix and
    // credentials.
    return login(std::string("\x41\x00\x00", 3) + LongTo4Chars(OwnerID) + *credentials, Timeout, Callback,
                 ClientTagKey);
}

std::int32_t clsDB::Connect(const std::string& Username, const std::string& Password, std::int16_t Timeout,
                            bool Callback, std::int32_t ClientTagKey) {
    const auto credentials = WireTexts({Username, Password});
    if (!credentials) return en_Missing_Function_Parameters;
    return login(std::string("\x41\x00\x00", 3) + *credentials, Timeout, Callback, ClientTagKey);
}

// Does the work of both Connect forms. The result is a connection handle or a status code in the
// same integer, so callers must tell the two apart.
std::int32_t clsDB::login(const std::string& request, std::int16_t timeout, bool callback, std::int32_t tag) {
    const ByteArray block = StringToBytes(request);
    // The size is checked before a proxy is chosen or a connection created, so a refused request
    // leaves nothing to undo.
    if (!FitsInFrame(block)) return en_Missing_Function_Parameters;
    auto parent = client();
    if (!parent || !sockets_) return en_failed;
    // Holds this object for the whole call, even if a callback lets go of the last other reference
    // while it waits. It also means the object must be owned by a shared_ptr.
    auto self = shared_from_this();
    // The proxy of the last login is used again unless it has no address, no port or is marked as
    // failed. Only then is the next one taken from the group, into the same object.
    if (!spInUse_ || spInUse_->SocketIP.empty() || spInUse_->Failed || spInUse_->SocketPort == 0) {
        if (!spInUse_) spInUse_ = std::make_shared<clsSP>();
        if (!parent->DBSPGroup()->GetNextSP(spInUse_)) return en_DBSP_List_Is_Empty;
    }
    auto connection = parent->NewConnection(self, kTargetDatabaseProxy, timeout, callback, tag);
    connection->InitConnect(spInUse_->SocketIP, spInUse_->ConnectPort(), block);
    // Here the handle only says that the attempt has begun. Whether it worked is told later
    // through DBConnectionStatus.
    if (callback) return connection->HandleKey;
    // The wait ends on success, on failure or on a timeout. HandleDataBlock marks a refusal by
    // setting ConnectStatus to en_failed, which is why both status fields are looked at.
    auto finished = [&] {
        return connection->SocketStatus == en_ConnectedToDBSP || connection->ConnectStatus == en_failed ||
               connection->SocketStatus == en_Timeout;
    };
    // The timeout is in seconds, and a negative one counts as 0. One sweep interval and a second
    // are added, so the sweep has time to mark the connection as timed out before this wait gives
    // up: 30 seconds gives 31,000 ms plus the interval.
    const std::int64_t deadline_ms = std::max<std::int64_t>(timeout, 0) * 1000 + kSweepInterval_ms + 1000;
    if (!waitForLogin(*connection, finished, deadline_ms)) return en_Timeout;
    // After a refusal SocketStatus holds the reason, such as en_Rejected, and that is returned in
    // place of the handle.
    return connection->SocketStatus == en_ConnectedToDBSP ? connection->HandleKey : connection->SocketStatus;
}

// Common path of the three requests. The caller gets an array when an answer was decoded, a number
// for a status or an error, and an empty Variant when the answer will come by callback.
Variant clsDB::query(std::int16_t queryType, std::uint8_t code, const std::optional<std::string>& fields,
                     std::int16_t handleKey, std::int16_t timeout, bool callback, std::int32_t tag, bool decodeAnswer) {
    auto connection = findConnection(handleKey);
    auto parent = client();
    if (!connection || !parent) return Variant(static_cast<std::int32_t>(en_Invalid_Socket_Handle));
    // Texts the wire cannot carry, or a request no frame can hold, are
    // refused here; the connection stays as it is.
    if (!fields) return Variant(static_cast<std::int32_t>(en_Missing_Function_Parameters));
    auto self = shared_from_this();
    // The same key goes into the request, right after the code byte, and into the queued entry, so
    // the two must not be given different ones.
    const std::int16_t key = parent->GetNextProcessKey();
    const ByteArray request = StringToBytes(std::string(1, static_cast<char>(code)) + IntTo2Chars(key) + *fields);
    if (!FitsInFrame(request)) return Variant(static_cast<std::int32_t>(en_Missing_Function_Parameters));
    auto pending = QueueQuery(queryType, request, *connection, key, handleKey, callback, timeout, tag);
    // Nothing is known yet at this point; the answer is passed on later by DataReceivedDone.
    if (callback) return Variant();
    parent->WaitForQuery(*connection, *pending, timeout);
    // Only state 3 lets the answer be read. In any other state the query's own status is returned
    // as a number.
    if (pending->State != 3) return Variant(pending->QueryStatus);
    if (!decodeAnswer) return Variant(static_cast<std::int32_t>(en_QueryAcknowledged));
    return DecodeTypedFields(pending->GetQueryBlock());
}

Variant clsDB::GetGatewaysList(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                               std::int16_t Timeout, bool Callback, std::int32_t ClientTagKey) {
    return query(10, 0x10, WireTexts({Username, Password}), HandleKey, Timeout, Callback, ClientTagKey, true);
}

Variant clsDB::GetDevicesList(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                              std::int32_t GatewayID, std::int16_t Timeout, bool Callback, std::int32_t ClientTagKey) {
    const auto credentials = WireTexts({Username, Password});
    // Missing credentials are handed on as an empty optional, so query does the refusing, and a
    // bad handle is still reported ahead of them.
    return query(11, 0x11, credentials ? std::optional(LongTo4Chars(GatewayID) + *credentials) : std::nullopt,
                 HandleKey, Timeout, Callback, ClientTagKey, true);
}

// The five texts are converted together, so one that cannot be sent stops the whole update. The
// caller gets an acknowledgement only, with no fields decoded.
Variant clsDB::UpdateGWProperties(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                                  const std::string& NewUsername, const std::string& NewPassword,
                                  const std::string& PhoneNumber, std::int16_t Timeout, bool Callback,
                                  std::int32_t ClientTagKey) {
    return query(11, 0x12, WireTexts({Username, Password, NewUsername, NewPassword, PhoneNumber}), HandleKey, Timeout,
                 Callback, ClientTagKey, false);
}

// Closes a connection only once its login is complete; one still connecting is left alone.
// TerminateProcess ends it in whatever state it is.
void clsDB::Disconnect(std::int16_t HandleKey, std::int32_t) {
    auto connection = findConnection(HandleKey);
    if (connection && connection->SocketStatus == en_ConnectedToDBSP) connection->Terminate();
}

std::int16_t clsDB::TerminateProcess(std::int16_t HandleKey) {
    auto connection = findConnection(HandleKey);
    if (!connection) return en_Invalid_Socket_Handle;
    connection->Terminate();
    return 0;
}

void clsDB::Terminate() {
    auto self = shared_from_this();
    // Dropping the proxy makes a later login create a new entry and ask the group for an address
    // again.
    spInUse_.reset();
    endAll();
}

void clsDB::Sweep() {
    auto self = shared_from_this();
    // The function passed here reports a connection that ran out of time. If the parent is already
    // gone, the plain timeout code is used.
    sweepConnections(en_ConnectedToDBSP, [&](clsSocket& connection) {
        auto parent = client();
        // The two ways of telling a client carry different codes.
        if (parent && parent->ImplementationMode())
            reportStatus(true, en_Timeout_DBSP, "Connection To DBSP Timed Out", connection.HandleKey,
                         connection.ClientTagKey);
        else
            reportStatus(true, en_Timeout, "Connection Timeout", connection.HandleKey, connection.ClientTagKey);
    });
}

std::shared_ptr<clsSP> clsDB::GetSPInUse() { return spInUse_; }

// Takes the proxy's reply to the login, judged by its first byte. Code 6 alone does not end a
// waiting login, which needs en_ConnectedToDBSP; codes 10 and 16 do, through en_failed.
void clsDB::HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer) {
    auto self = shared_from_this();
    // Must come before DataBlock[0] is read. A waiting login then ends with the corrupted-block
    // status, and no status is reported from here.
    if (DataBlock.empty()) {
        SocketPointer.SocketStatus = en_Currupted_Block;
        SocketPointer.ConnectStatus = en_failed;
        return;
    }
    switch (DataBlock[0]) {
    case 6:
        SocketPointer.SocketStatus = en_HandleResponseDBSP;
        SocketPointer.ConnectStatus = en_HandleResponseDBSP;
        SocketPointer.StatusText = "Nexora Database Proxy Access Authorization Granted";
        break;
    case 10:
        SocketPointer.SocketStatus = en_Rejected;
        SocketPointer.ConnectStatus = en_failed;
        SocketPointer.StatusText = "Failed To Connect To Nexora Database Proxy";
        break;
    case 16:
        SocketPointer.SocketStatus = en_Unauthorized_DBSP_User_Rejected;
        SocketPointer.ConnectStatus = en_failed;
        SocketPointer.StatusText = "Unautorized User Was Denied Access To Nexora Datbase Proxy";
        break;
    // An unknown code changes nothing, but the status the connection already had is still reported
    // below if it is not 0.
    default: break;
    }
    if (SocketPointer.Notify && SocketPointer.SocketStatus != 0)
        reportStatus(true, SocketPointer.SocketStatus, SocketPointer.StatusText, SocketPointer.HandleKey,
                     SocketPointer.ClientTagKey);
}

// Turns the general connection states into those of the database proxy. The new description is
// written back to the caller's string, while the new code goes to the client only and StatusCode
// keeps its value. Other states pass through unchanged.
void clsDB::ConnectionStatus(std::int32_t& StatusCode, std::string& StatusDescription, std::int16_t HandleKey,
                             std::int32_t ClientTagKey, bool Callback) {
    std::int32_t code = StatusCode;
    switch (StatusCode) {
    case en_Connecting:
        code = en_ConnectingToDBSP;
        StatusDescription = "Connecting To Nexora Database Proxy";
        break;
    case en_Authorizing:
        code = en_AuthorizingDBSPUser;
        StatusDescription = "Authorizing User Access To Nexora Data Proxy";
        break;
    case en_Connected:
        code = en_ConnectedToDBSP;
        StatusDescription = "Connected To Database Proxy";
        break;
    default: break;
    }
    reportStatus(Callback, code, StatusDescription, HandleKey, ClientTagKey);
}

void clsDB::DataReceivedDone(std::int16_t, std::int32_t StatusCode, const std::string& StatusDescription,
                             std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                             bool Callback) {
    Variant fields;
    // Only an acknowledged query has its block decoded and its code changed to the proxy's own.
    // For any other status the client gets empty fields, whatever the block holds.
    if (StatusCode == en_QueryAcknowledged) {
        StatusCode = en_DBSP_Query_Acknowledged;
        fields = DecodeTypedFields(DataBlock);
    }
    notify(Callback,
           [&](IPortway& c) { c.DBDataReceived(StatusCode, StatusDescription, fields, HandleKey, ClientTagKey); });
}

void clsDB::SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) {
    notify(Callback, [&](IPortway& c) { c.DBConnectionTerminated(HandleKey, ClientTagKey); });
}

}  // namespace Portway
