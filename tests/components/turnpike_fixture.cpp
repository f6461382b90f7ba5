/*
 * Surroundings for tests of the login control: a recorder of its events, a host that answers its
 * dialogs from a script, a private place for its list files, and the fixture that joins them to a
 * simulated network. SetUp leaves a configured control that has not connected yet; a test calls
 * Connect and then runToEnd, which turns the loop until the chain is over.
 */
#include "turnpike_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

std::vector<std::int32_t> RecordingTurnpikeEvents::codes() const {
    std::vector<std::int32_t> result;
    for (const Status& s : statuses) result.push_back(s.code);
    return result;
}

// 83 is the code of a completed connect, and negative codes end a chain too; others are steps on
// the way.
bool RecordingTurnpikeEvents::chainEnded() const { return lastCode() == 83 || lastCode() < 0; }

void RecordingTurnpikeEvents::DataReceived(std::int16_t error, const std::vector<std::uint8_t>& data,
                                           std::int32_t key) {
    blocks.push_back({error, data, key});
}

void RecordingTurnpikeEvents::ConnectionStatus(std::int32_t code, const std::string& text) {
    statuses.push_back({code, text});
}

int ScriptedHost::ShowMessage(const std::string& text, int style) {
    messages.push_back({text, style});
    // Only the low four bits select the kind of question, so a style of 0x24 is compared as 4.
    return (style & 0xF) == QorvTurnpike::msg::YesNo ? answer : QorvTurnpike::msg::AnswerOk;
}

bool ScriptedHost::RunLoginForm(QorvTurnpike::frmSecurity& form) {
    ++loginForms;
    // Without a script the form stays untouched, yet the call still reports true.
    if (login) login(form);
    return true;
}

bool ScriptedHost::RunGatewayList(QorvTurnpike::frmGatewayList& form) {
    ++listForms;
    if (list) list(form);
    return true;
}

GatewayListFolder::GatewayListFolder() {
    ::chmod(runtime_.path().c_str(), 0700);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        Saved saved{name, {}, false};
        // Copied before the setenv below, which may invalidate getenv's pointer. The had flag
        // tells a variable set to empty from one not set, so the destructor can restore either.
        if (const char* previous = std::getenv(name)) {
            saved.value = previous;
            saved.had = true;
        }
        saved_.push_back(saved);
    }
    ::setenv("XDG_CACHE_HOME", cache_.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
}

GatewayListFolder::~GatewayListFolder() {
    for (const Saved& saved : saved_) {
        if (saved.had)
            ::setenv(saved.name, saved.value.c_str(), 1);
        else
            ::unsetenv(saved.name);
    }
}

void TurnpikeFixture::SetUp() {
    net.directory.serviceAccounts = {{"service", "s3rvice", kOwner}};
    net.directory.users = {{"alice", "wonder", kOwner}, {"mallory", "x", 5}};
    // Gateways 17 and 23 carry kOwner, as alice does; 31 carries 5, as mallory does.
    net.directory.gateways = {{17, kOwner, "North office", {}}, {23, kOwner, "Depot", {}}, {31, 5, "Elsewhere", {}}};
    ASSERT_TRUE(net.startWithRouterPort(2000));
    control = QorvTurnpike::Turnpike::Create(loop);
    ASSERT_NE(control, nullptr);
    control->ClearLogin();
    control->SetEventSink(events);
    control->SetHost(host);
    control->EntryPointIP(net.router.address());
    control->OwnerID(kOwner);
    control->Bus(3);
    control->ConnectionTimeout(10);
    control->SetServiceAccount("service", "s3rvice");
}

void TurnpikeFixture::TearDown() {
    control.reset();
    // Lets work still due run while the fixture's other members exist.
    loop.runFor(10);
}

bool TurnpikeFixture::runToEnd(int timeout_ms) {
    // A final status can arrive while the chain is still running, so both are required. An 83 left
    // from an earlier chain also counts: clear statuses before connecting again.
    return loop.runUntil([&] { return events->chainEnded() && !control->ChainRunning(); }, timeout_ms);
}

void TurnpikeFixture::writeList(const std::string& content) {
    std::filesystem::create_directories(runtime.path());
    // Binary mode keeps "\r\n" as given, and the temporary stream closes the file before the
    // function returns.
    std::ofstream(runtime.listFile(), std::ios::binary) << content;
}
