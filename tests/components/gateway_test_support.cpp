/*
 * Records the gateway client's callbacks as plain data and sets up the world in which tests
 * provoke them. Each RecordingClient callback builds one RecordedEvent through event(), adds what
 * is peculiar to it and appends it to events, so one list keeps all kinds in order of arrival and
 * codes() or of() filter it afterwards. The fixture fills the simulated network's directory;
 * loginAtRouter() then creates the client if needed and has to come before connectGateway(), which
 * uses that client.
 */
#include "gateway_test_support.h"

using Portway::ByteArray;
using Portway::Variant;

namespace {

// Sets only the five values common to the callbacks. The other members keep their defaults, so a
// zero in size or fileNumber can also mean that the kind carries no such value.
RecordedEvent event(const std::string& kind, std::int32_t code, const std::string& text, std::int16_t handle,
                    std::int32_t tag) {
    RecordedEvent e;
    e.kind = kind;
    e.code = code;
    e.text = text;
    e.handle = handle;
    e.tag = tag;
    return e;
}

}  // namespace

std::vector<std::int32_t> RecordingClient::codes(const std::string& kind) const {
    std::vector<std::int32_t> result;
    for (const auto& e : events)
        if (e.kind == kind) result.push_back(e.code);
    return result;
}

// The result holds copies, so it stays as it was when later callbacks append to events.
std::vector<RecordedEvent> RecordingClient::of(const std::string& kind) const {
    std::vector<RecordedEvent> result;
    for (const auto& e : events)
        if (e.kind == kind) result.push_back(e);
    return result;
}

void RecordingClient::EPConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle,
                                         std::int32_t tag) {
    events.push_back(event("EP", code, text, handle, tag));
}

void RecordingClient::EPConnectionTerminated(std::int16_t handle, std::int32_t tag) {
    // A termination brings neither code nor text; the 0 recorded here is a filler and no status.
    events.push_back(event("EPEnd", 0, "", handle, tag));
}

void RecordingClient::DBConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle,
                                         std::int32_t tag) {
    events.push_back(event("DB", code, text, handle, tag));
}

void RecordingClient::DBDataReceived(std::int32_t code, const std::string& text, const Variant& fields,
                                     std::int16_t handle, std::int32_t tag) {
    RecordedEvent e = event("DBData", code, text, handle, tag);
    e.fields = fields;
    events.push_back(e);
}

void RecordingClient::DBConnectionTerminated(std::int16_t handle, std::int32_t tag) {
    events.push_back(event("DBEnd", 0, "", handle, tag));
}

void RecordingClient::GWConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle,
                                         std::int32_t tag) {
    events.push_back(event("GW", code, text, handle, tag));
}

void RecordingClient::GatewayISPParameters(std::int32_t code, const std::string& text, std::int16_t handle,
                                           std::int32_t tag, const std::string& username, const std::string& password,
                                           const std::string& phone) {
    RecordedEvent e = event("ISP", code, text, handle, tag);
    e.texts = {username, password, phone};
    events.push_back(e);
}

void RecordingClient::SendComplete(std::int32_t code, const std::string& text, std::int16_t handle, std::int32_t tag) {
    events.push_back(event("Send", code, text, handle, tag));
}

void RecordingClient::ReceiveProgress(std::int32_t code, const std::string& text, std::int16_t handle,
                                      std::int32_t tag) {
    events.push_back(event("Progress", code, text, handle, tag));
}

void RecordingClient::GWDataReceived(std::int32_t code, const std::string& text, const ByteArray& data,
                                     std::int16_t handle, std::uint8_t bus, std::int32_t tag) {
    RecordedEvent e = event("GWData", code, text, handle, tag);
    e.data = data;
    e.bus = bus;
    events.push_back(e);
}

void RecordingClient::GWConnectionTerminated(std::int16_t handle, std::int32_t tag) {
    events.push_back(event("GWEnd", 0, "", handle, tag));
}

void RecordingClient::InitDownloadDone(std::int32_t code, const std::string& text, std::int16_t handle,
                                       std::int32_t tag, std::int32_t file, std::int16_t buffer) {
    RecordedEvent e = event("Init", code, text, handle, tag);
    e.fileNumber = file;
    e.number = buffer;
    events.push_back(e);
}

void RecordingClient::DownloadAdvance(std::int32_t code, const std::string& text, std::int16_t handle, std::int32_t tag,
                                      std::int32_t file, std::int16_t block, std::int32_t size,
                                      std::int32_t downloaded) {
    RecordedEvent e = event("Advance", code, text, handle, tag);
    e.fileNumber = file;
    e.number = block;
    e.size = size;
    e.downloaded = downloaded;
    events.push_back(e);
}

void RecordingClient::DownloadComplete(std::int32_t code, const std::string& text, std::int16_t handle,
                                       std::int32_t tag, std::int32_t file, std::int32_t size) {
    RecordedEvent e = event("Complete", code, text, handle, tag);
    e.fileNumber = file;
    e.size = size;
    events.push_back(e);
}

void RecordingClient::QueryDownloadStatus(std::int32_t code, const std::string& text, std::int16_t handle,
                                          std::int32_t tag, std::int32_t file) {
    RecordedEvent e = event("Query", code, text, handle, tag);
    e.fileNumber = file;
    events.push_back(e);
}

void GatewayNetworkFixture::SetUp() {
    net.directory.serviceAccounts = {{serviceUser, servicePassword, kOwner}};
    // The second user and gateway 31 carry 5 where the others carry kOwner, which gives tests an
    // account and a gateway outside that owner.
    net.directory.users = {{user, password, kOwner}, {"mallory", "x", 5}};
    net.directory.gateways = {{17, kOwner, "North office", {{1, "Keypad"}, {2, "Siren"}}},
                              {23, kOwner, "Depot", {}},
                              {31, 5, "Elsewhere", {}}};
}

// Drops the fixture's reference while the recorder, the network and the loop still exist, since
// the client was created on that loop.
void GatewayNetworkFixture::TearDown() { client.reset(); }

std::shared_ptr<Portway::clsPortway> GatewayNetworkFixture::newClient() {
    auto created = Portway::clsPortway::Create(loop);
    // Clients made here share one recorder, so with two of them in a test their events are
    // interleaved in the same list.
    created->SetEventSink(events);
    return created;
}

// A failed ASSERT leaves only this helper, not the calling test, which runs on unless it checks
// for the failure itself.
void GatewayNetworkFixture::loginAtRouter() {
    if (!client) client = newClient();
    // The port travels as a signed 16-bit value: port 40000 is passed as -25536, with the same
    // bits.
    ASSERT_EQ(client->EntryPoint()->GetSPAvailability(
                  net.router.address(), static_cast<std::int16_t>(net.router.port()), serviceUser, servicePassword),
              0);
}

std::int16_t GatewayNetworkFixture::connectGateway(std::int32_t gateway_id) {
    const std::int32_t handle = client->Gateway()->Connect(user, password, gateway_id, kOwner);
    // ASSERT_GT would not compile in a function that returns a value, so after a failed login the
    // test continues with the non-positive handle.
    EXPECT_GT(handle, 0);
    return static_cast<std::int16_t>(handle);
}

ByteArray bytes(std::initializer_list<int> values) {
    ByteArray result;
    for (int v : values) result.push_back(static_cast<std::uint8_t>(v));
    return result;
}

std::vector<std::string> fieldTexts(const Variant& fields) {
    std::vector<std::string> texts;
    for (const Variant& v : fields.array()) {
        // Empty is tested first because it has neither number nor text to show. Its "-" looks the
        // same as a text that consists of one dash.
        if (v.isEmpty())
            texts.push_back("-");
        else if (v.isNumber())
            texts.push_back(std::to_string(v.toLong()));
        else
            texts.push_back(v.text());
    }
    return texts;
}
