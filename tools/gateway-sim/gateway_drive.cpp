// gateway-drive: a headless gateway session for scripts. It logs in at the
// main router, lists the gateways at a database proxy, connects to one and
// exchanges one data block with the device bus.
//
//   gateway-drive --router ADDRESS:PORT [--owner N] [--gateway ID] [--bus N]
//                 [--data HEX] [--timeout SECONDS]
//   gateway-drive --simulate      (runs against a simulated network of its own)
//
// Accounts come from TARV_GW_SERVICE_USER / TARV_GW_SERVICE_PASSWORD (the
// main router and the proxy) and TARV_GW_USER / TARV_GW_PASSWORD (the user's
// gateways), the owner from --owner or TARV_GW_OWNER. Against a router they
// must all be given; only --simulate falls back to the simulated network's
// own accounts. No password is ever printed. Exit 0 when the device
// answered, 2 for a wrong call.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "components/gateway_client/cls_db.h"
#include "components/gateway_client/cls_ep.h"
#include "components/gateway_client/cls_gw.h"
#include "components/gateway_client/cls_portway.h"
#include "gateway_network_sim.h"
#include "platform/poll_loop.h"
#include "platform/text.h"

namespace {

// A variable set to an empty string counts as not set and gives the fallback, matching envSet.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

std::string hex(const Portway::ByteArray& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) text += platform::format(text.empty() ? "%02X" : " %02X", b);
    return text;
}

// Takes two digits per byte, so "0102" gives 01 02. A single digit left at the end is not used,
// and \"010\" gives one byte.
Portway::ByteArray fromHex(const std::string& text) {
    Portway::ByteArray bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

// Prints what the network tells and keeps the device's answer.
struct Reporter : Portway::IPortway {
    Portway::ByteArray answer;
    // Kept apart from the answer because an answer may hold no bytes; main waits on this flag.
    bool answered = false;
    void GWDataReceived(std::int32_t code, const std::string&, const Portway::ByteArray& data, std::int16_t,
                        std::uint8_t bus, std::int32_t) override {
        std::printf("bus %u answered (%d): %s\n", bus, code, hex(data).c_str());
        answer = data;
        answered = true;
    }
};

// Returns the exit code 1, so main can report a failed step and leave in one statement.
int fail(const char* step, std::int32_t status, Portway::clsPortway& client) {
    std::fprintf(stderr, "%s failed: %d %s\n", step, status, client.GetStatusCodeText(status).c_str());
    return 1;
}

}  // namespace

// Runs the session in a fixed order: options and accounts are checked before anything connects,
// then come the router, the proxy, the gateway and the data block. Each step needs a success from
// the one before, and the first failure ends the program through its exit code.
int main(int argc, char** argv) {
    std::string router;
    // Records whether an owner was really given, since the number below has a fallback and cannot
    // show it. The check for a real router depends on this flag.
    bool owner_given = envSet("TARV_GW_OWNER");
    std::int32_t owner = static_cast<std::int32_t>(platform::parseLeadingInt(envOr("TARV_GW_OWNER", "77")));
    std::int32_t gateway_id = 0;
    // The simulated gateway has an echoing device on bus 3, so with the defaults --simulate gets
    // the bytes it sent, 01 02 03 04, as the answer.
    std::uint8_t bus = 3;
    std::string data = "01020304";
    std::int16_t timeout = 15;
    bool simulate = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Read ahead for the options that take a value; it is empty when the option is the last
        // argument.
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--simulate") {
            simulate = true;
            continue;
        }
        // Options other than --simulate use up the next argument, which must not be parsed as an
        // option itself.
        ++i;
        if (option == "--router")
            router = value;
        else if (option == "--owner") {
            owner = static_cast<std::int32_t>(platform::parseLeadingInt(value));
            owner_given = true;
        } else if (option == "--gateway")
            gateway_id = static_cast<std::int32_t>(platform::parseLeadingInt(value));
        else if (option == "--bus")
            bus = static_cast<std::uint8_t>(platform::parseLeadingInt(value));
        else if (option == "--data")
            data = value;
        else if (option == "--timeout")
            timeout = static_cast<std::int16_t>(platform::parseLeadingInt(value));
        else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // Names each missing setting before leaving, so a caller can put them right in one go.
    if (!simulate) {
        // A real network gets the accounts it was given, never the simulator's.
        bool missing = false;
        for (const char* name :
             {"TARV_GW_SERVICE_USER", "TARV_GW_SERVICE_PASSWORD", "TARV_GW_USER", "TARV_GW_PASSWORD"}) {
            if (envSet(name)) continue;
            std::fprintf(stderr, "set %s for the router's network\n", name);
            missing = true;
        }
        if (!owner_given) {
            std::fprintf(stderr, "give --owner or set TARV_GW_OWNER for the router's network\n");
            missing = true;
        }
        if (missing) return 2;
    }
    // The fallbacks below can take effect with --simulate alone, because a run against a router
    // has returned by now if one of the variables was missing.
    const std::string service_user = envOr("TARV_GW_SERVICE_USER", "service");
    const std::string service_password = envOr("TARV_GW_SERVICE_PASSWORD", "s3rvice");
    const std::string user = envOr("TARV_GW_USER", "alice");
    const std::string password = envOr("TARV_GW_PASSWORD", "wonder");

    // Declared before the network and the client, which both work on it, so it is destroyed after
    // them.
    platform::PollLoop loop;
    std::unique_ptr<gatewaysim::GatewayNetworkSim> net;
    if (simulate) {
        net = std::make_unique<gatewaysim::GatewayNetworkSim>(loop);
        // The directory gets the same accounts the client will use, so variables set by the caller
        // work in a simulated run too. It must be filled before start(), which creates one gateway
        // server per entry.
        net->directory.serviceAccounts = {{service_user, service_password, owner}};
        net->directory.users = {{user, password, owner}};
        net->directory.gateways = {{17, owner, "North office", {}}, {23, owner, "Depot", {}}};
        if (!net->start()) {
            std::fprintf(stderr, "cannot start the simulated network\n");
            return 1;
        }
        // The port was chosen at start, so it has to be read back from the router. A --router
        // value given along with --simulate is replaced.
        router = net->router.address() + ":" + std::to_string(net->router.port());
    }
    // Neither --router nor --simulate leaves the string empty, which ends here as a wrong call.
    const auto colon = router.rfind(':');
    if (colon == std::string::npos) {
        std::fprintf(stderr, "give --router ADDRESS:PORT or --simulate\n");
        return 2;
    }
    // The client takes the port as a signed 16-bit number. One above 32767 turns negative but
    // keeps its bits: 40000 becomes -25536.
    const auto port = static_cast<std::int16_t>(platform::parseLeadingInt(router.substr(colon + 1)));

    // Shared with the client as its event sink; the reference held here lets main read the flag
    // later.
    auto reporter = std::make_shared<Reporter>();
    auto client = Portway::clsPortway::Create(loop);
    client->SetEventSink(reporter);
    std::int32_t status =
        client->EntryPoint()->GetSPAvailability(router.substr(0, colon), port, service_user, service_password, timeout);
    // Zero is success here, while the two logins further down return a positive handle and treat
    // zero as a failure.
    if (status != 0) return fail("router login", status, *client);
    std::printf("router: logged in; proxies%s, tracing%s\n", client->GetDBSPList().c_str(),
                client->GetNXGList().c_str());
    client->EntryPoint()->Disconnect();

    status = client->DatabaseSP()->ConnectAuth(service_user, service_password, owner, timeout);
    if (status <= 0) return fail("proxy login", status, *client);
    const auto proxy = static_cast<std::int16_t>(status);
    const Portway::Variant list = client->DatabaseSP()->GetGatewaysList(proxy, user, password, timeout);
    // Done before the result is examined, so the proxy session is closed whether or not a list
    // came back.
    client->DatabaseSP()->Disconnect(proxy);
    // A failure comes back in the same variant as a number, which is then reported as the status.
    if (list.type() != Portway::Variant::Type::Array) return fail("gateway list", list.toLong(), *client);
    const auto& fields = list.array();
    // The fields come in pairs of id and description, hence the step of two; the bound leaves out
    // an id without its description.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        std::printf("gateway %d,%s\n", fields[i].toLong(), fields[i + 1].text().c_str());
        // Zero means that no gateway was asked for, so the first one listed is taken, 17 in the
        // simulated network. An id from --gateway is used even if the list does not show it.
        if (gateway_id == 0) gateway_id = fields[i].toLong();
    }
    if (gateway_id == 0) {
        std::fprintf(stderr, "no gateway to connect to\n");
        return 1;
    }

    status = client->Gateway()->Connect(user, password, gateway_id, owner, timeout);
    if (status <= 0) return fail("gateway login", status, *client);
    const auto handle = static_cast<std::int16_t>(status);
    std::printf("gateway %d: connected\n", gateway_id);
    // Success here does not bring the device's answer, which reaches the reporter as an event of
    // its own.
    status = client->Gateway()->SendDataBlock(handle, fromHex(data), bus, timeout);
    if (status != 0) return fail("data block", status, *client);
    // The loop has to run for the event to arrive. The timeout is in seconds and the loop wants
    // milliseconds, so 15 becomes 15000.
    const bool answered = loop.runUntil([&] { return reporter->answered; }, timeout * 1000);
    // Both calls come before the answer is judged, so a silent device also leaves the session
    // closed.
    client->Gateway()->Disconnect(handle);
    client->Terminate();
    if (!answered) {
        std::fprintf(stderr, "the device did not answer\n");
        return 1;
    }
    return 0;
}
