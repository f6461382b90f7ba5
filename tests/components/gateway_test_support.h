#pragma once
// Helpers of the gateway client tests: a client that records every event,
// and a fixture with the simulated network and a client object on one
// virtual loop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/gateway_client/cls_db.h"
#include "components/gateway_client/cls_ep.h"
#include "components/gateway_client/cls_gw.h"
#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/i_portway.h"
#include "gateway_network_sim.h"
#include "platform/test/virtual_loop.h"

struct RecordedEvent {
    std::string kind;  // "EP", "DB", "DBData", "GW", "GWData", "ISP", "Send", "Progress", "Init", "Advance", ...
    std::int32_t code = 0;
    std::string text;
    std::int16_t handle = 0;
    std::int32_t tag = 0;
    Portway::ByteArray data;
    std::uint8_t bus = 0;
    Portway::Variant fields;
    std::int32_t fileNumber = 0;
    std::int32_t number = 0;  // BufferSize, BlockNumber
    std::int32_t size = 0;
    std::int32_t downloaded = 0;
    std::vector<std::string> texts;  // user name, password, phone
};

struct RecordingClient : Portway::IPortway {
    std::vector<RecordedEvent> events;

    // The codes of the events of one kind, in order.
    std::vector<std::int32_t> codes(const std::string& kind) const;
    std::vector<RecordedEvent> of(const std::string& kind) const;

    void EPConnectionStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t) override;
    void EPConnectionTerminated(std::int16_t, std::int32_t) override;
    void DBConnectionStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t) override;
    void DBDataReceived(std::int32_t, const std::string&, const Portway::Variant&, std::int16_t, std::int32_t) override;
    void DBConnectionTerminated(std::int16_t, std::int32_t) override;
    void GWConnectionStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t) override;
    void GatewayISPParameters(std::int32_t, const std::string&, std::int16_t, std::int32_t, const std::string&,
                              const std::string&, const std::string&) override;
    void SendComplete(std::int32_t, const std::string&, std::int16_t, std::int32_t) override;
    void ReceiveProgress(std::int32_t, const std::string&, std::int16_t, std::int32_t) override;
    void GWDataReceived(std::int32_t, const std::string&, const Portway::ByteArray&, std::int16_t, std::uint8_t,
                        std::int32_t) override;
    void GWConnectionTerminated(std::int16_t, std::int32_t) override;
    void InitDownloadDone(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t,
                          std::int16_t) override;
    void DownloadAdvance(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t, std::int16_t,
                         std::int32_t, std::int32_t) override;
    void DownloadComplete(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t,
                          std::int32_t) override;
    void QueryDownloadStatus(std::int32_t, const std::string&, std::int16_t, std::int32_t, std::int32_t) override;
};

class GatewayNetworkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs the client in at the main router (waiting) so that the lists are there.
    void loginAtRouter();
    // A waiting gateway login with the user's account; the HandleKey.
    std::int16_t connectGateway(std::int32_t gateway_id = 17);
    std::shared_ptr<Portway::clsPortway> newClient();

    static constexpr std::int32_t kOwner = 77;
    const std::string serviceUser = "service";
    const std::string servicePassword = "s3rvice";
    const std::string user = "alice";
    const std::string password = "wonder";

    platform::VirtualLoop loop;
    gatewaysim::GatewayNetworkSim net{loop};
    std::shared_ptr<RecordingClient> events = std::make_shared<RecordingClient>();
    std::shared_ptr<Portway::clsPortway> client;
};

Portway::ByteArray bytes(std::initializer_list<int> values);
// Elements of a decoded answer as texts: numbers in decimal, texts as they are, Empty as "-".
std::vector<std::string> fieldTexts(const Portway::Variant& fields);
