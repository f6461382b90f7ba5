#pragma once
// Helpers of the login control's tests: a host that records the control's
// events, a host whose messages and forms follow a script, and a fixture
// with the simulated gateway network (router at port 2000 on an address of
// its own) and one control on a virtual loop, with a private cache folder
// for the gateway list file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/login_control/frm_gateway_list.h"
#include "components/login_control/frm_security.h"
#include "components/login_control/turnpike.h"
#include "components/login_control/turnpike_enums.h"
#include "components/login_control/turnpike_events.h"
#include "components/login_control/turnpike_host.h"
#include "gateway_network_sim.h"
#include "platform/test/virtual_loop.h"
#include "support/temp_folder.h"

struct RecordingTurnpikeEvents : QorvTurnpike::TurnpikeEvents {
    struct Status {
        std::int32_t code = 0;
        std::string text;
    };
    struct Block {
        std::int16_t error = 0;
        std::vector<std::uint8_t> data;
        std::int32_t key = 0;
    };
    std::vector<Status> statuses;
    std::vector<Block> blocks;
    int terminated = 0;

    std::vector<std::int32_t> codes() const;
    // The last status ended the chain: 83 or a failure.
    bool chainEnded() const;
    std::int32_t lastCode() const { return statuses.empty() ? 0 : statuses.back().code; }

    void DataReceived(std::int16_t error, const std::vector<std::uint8_t>& data, std::int32_t key) override;
    void ConnectionStatus(std::int32_t code, const std::string& text) override;
    void ConnectionTerminated() override { ++terminated; }
};

struct ScriptedHost : QorvTurnpike::TurnpikeHost {
    struct Message {
        std::string text;
        int style = 0;
    };
    std::vector<Message> messages;
    int answer = QorvTurnpike::msg::AnswerNo;  // to every Yes/No question
    std::function<void(QorvTurnpike::frmSecurity&)> login;
    std::function<void(QorvTurnpike::frmGatewayList&)> list;
    int loginForms = 0;
    int listForms = 0;

    int ShowMessage(const std::string& text, int style) override;
    bool RunLoginForm(QorvTurnpike::frmSecurity& form) override;
    bool RunGatewayList(QorvTurnpike::frmGatewayList& form) override;
};

// A cache folder of its own (XDG_CACHE_HOME), and a private runtime folder
// beside it that the list must not use, for as long as it lives.
class GatewayListFolder {
public:
    GatewayListFolder();
    ~GatewayListFolder();
    // The folder the list file goes to.
    std::filesystem::path path() const { return cache_ / "turnpike"; }
    std::filesystem::path listFile() const { return path() / "GWList.txt"; }
    const std::filesystem::path& runtimePath() const { return runtime_.path(); }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool had = false;
    };
    TempFolder cache_;
    TempFolder runtime_;
    std::vector<Saved> saved_;
};

class TurnpikeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs until the chain ended (83 or a failure), at most the time given.
    bool runToEnd(int timeout_ms = 120'000);
    // Writes the list file as a downloaded list would.
    void writeList(const std::string& content);

    static constexpr std::int32_t kOwner = 77;

    platform::VirtualLoop loop;
    GatewayListFolder runtime;
    gatewaysim::GatewayNetworkSim net{loop};
    std::shared_ptr<RecordingTurnpikeEvents> events = std::make_shared<RecordingTurnpikeEvents>();
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
    std::unique_ptr<QorvTurnpike::Turnpike> control;
};
