/*
 * Runs a gateway login as a chain of asynchronous steps on one Portway client object, then relays
 * data blocks for the session that results. Connect starts the chain. Client events come in
 * through PortwaySink, and the status handlers compare m_step before moving the chain on, mostly
 * by posting the next client call with Later. m_chain numbers the chain, so work left over from a
 * stopped one can recognise itself and drop out. The user's login, the update flag and the chosen
 * gateway sit in SharedLogin(), outside any single control. Output needs the handle that the
 * gateway's connected status brings.
 */
#include "components/login_control/turnpike.h"

#include <algorithm>
#include <cstdio>

#include "components/gateway_client/cls_db.h"
#include "components/gateway_client/cls_ep.h"
#include "components/gateway_client/cls_gw.h"
#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/i_portway.h"
#include "components/gateway_client/portway_enums.h"
#include "components/login_control/frm_gateway_list.h"
#include "components/login_control/frm_security.h"
#include "components/login_control/gateway_list_file.h"
#include "components/login_control/turnpike_enums.h"
#include "components/login_control/turnpike_events.h"
#include "components/login_control/turnpike_host.h"
#include "components/login_control/turnpike_library_state.h"
#include "platform/loop.h"

namespace QorvTurnpike {

Turnpike::~Turnpike() = default;
TurnpikeEvents::~TurnpikeEvents() = default;
// The events have empty bodies, so a host's sink needs to override just the ones it wants.
void TurnpikeEvents::DataReceived(std::int16_t, const std::vector<std::uint8_t>&, std::int32_t) {}
void TurnpikeEvents::ConnectionStatus(std::int32_t, const std::string&) {}
void TurnpikeEvents::ConnectionTerminated() {}

namespace {

using Portway::ByteArray;
using Portway::Variant;

// Types without a case give empty text. Doubles print with up to 15 significant digits and no
// trailing zeros, so 12.0 becomes "12" and still reads as a number in the list file.
std::string TextOf(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Long: return std::to_string(value.toLong());
    case Variant::Type::Double: {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value.toDouble());
        return text;
    }
    case Variant::Type::Text: return value.text();
    case Variant::Type::Bytes: return std::string(value.bytes().begin(), value.bytes().end());
    default: return {};
    }
}

// The pairs of a gateway list answer: identifier, description, ...
std::vector<GatewayListEntry> GatewaysOf(const Variant& answer) {
    std::vector<GatewayListEntry> gateways;
    const std::vector<Variant>& elements = answer.array();
    // Steps by pairs. A last identifier without a partner still becomes an entry, with an empty
    // description: five elements give three gateways.
    for (std::size_t i = 0; i < elements.size(); i += 2) {
        GatewayListEntry gateway;
        gateway.id = TextOf(elements[i]);
        if (i + 1 < elements.size()) gateway.description = TextOf(elements[i + 1]);
        gateways.push_back(std::move(gateway));
    }
    return gateways;
}

class TurnpikeControl;

// Receives the client object's events for the control.
class PortwaySink : public Portway::IPortway {
public:
    // Holds a plain pointer back, because the control owns this sink through a shared pointer and
    // shared ownership both ways would keep both alive for ever.
    explicit PortwaySink(TurnpikeControl& control) : m_control(&control) {}
    // After this the handlers do nothing, since each one tests m_control first.
    void Detach() { m_control = nullptr; }

    void EPConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle, std::int32_t tag) override;
    void DBConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle, std::int32_t tag) override;
    void DBDataReceived(std::int32_t code, const std::string& text, const Variant& data, std::int16_t handle,
                        std::int32_t tag) override;
    void GWConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle, std::int32_t tag) override;
    void GWDataReceived(std::int32_t code, const std::string& text, const ByteArray& data, std::int16_t handle,
                        std::uint8_t bus, std::int32_t tag) override;
    void GWConnectionTerminated(std::int16_t handle, std::int32_t tag) override;

private:
    TurnpikeControl* m_control;
};

class TurnpikeControl final : public Turnpike {
public:
    // The sink receives *this before the control is fully built. That works because its
    // constructor just stores the address.
    TurnpikeControl(platform::Loop& loop, std::shared_ptr<Portway::clsPortway> portway)
        : m_loop(loop), m_portway(std::move(portway)), m_sink(std::make_shared<PortwaySink>(*this)) {
        m_portway->SetEventSink(m_sink);
    }

    // The order matters. Dropping m_alive turns steps already posted by Later into no-ops. The
    // watchdog captures a bare this without that token, so it has to be killed by hand. The sink
    // is detached before Terminate, so events raised during the shutdown find no control to call.
    ~TurnpikeControl() override {
        m_alive.reset();
        StopWatchdog();
        m_sink->Detach();
        m_portway->Terminate();
        m_portway.reset();
        std::fill(m_serviceUser.begin(), m_serviceUser.end(), '\0');
        std::fill(m_servicePassword.begin(), m_servicePassword.end(), '\0');
    }

    bool ConnectionStatus() const override { return m_connected; }
    std::uint8_t Bus() const override { return m_bus; }
    void Bus(std::uint8_t value) override { m_bus = value; }
    std::int32_t OwnerID() const override { return m_ownerId; }
    void OwnerID(std::int32_t value) override { m_ownerId = value; }
    std::string EntryPointIP() const override { return m_entryPointIp; }
    void EntryPointIP(const std::string& value) override { m_entryPointIp = value; }
    std::string Username() const override { return SharedLogin().Username; }
    void Username(const std::string& value) override { SharedLogin().Username = value; }
    void Password(const std::string& value) override { SharedLogin().Password = value; }
    std::int16_t ConnectionTimeout() const override { return m_timeout_s; }
    void ConnectionTimeout(std::int16_t seconds) override { m_timeout_s = seconds; }
    bool UpdateGWList() const override { return SharedLogin().UpdateGWList; }
    void UpdateGWList(bool value) override { SharedLogin().UpdateGWList = value; }
    std::int16_t InbufferCount() const override { return m_inbufferCount; }
    void InbufferCount(std::int16_t value) override { m_inbufferCount = value; }
    std::vector<std::uint8_t> InputBuffer() const override { return m_inputBuffer; }

    void SetServiceAccount(const std::string& username, const std::string& password) override {
        m_serviceUser = username;
        m_servicePassword = password;
    }
    void SetListCodePage(int code_page) override { m_codePage = code_page; }
    // The service account and the chosen gateway stay. With both texts gone, a Connect that brings
    // none opens the login form.
    void ClearLogin() override {
        SharedLogin().Username.clear();
        SharedLogin().Password.clear();
    }
    void SetEventSink(std::weak_ptr<TurnpikeEvents> sink) override { m_events = std::move(sink); }
    void SetHost(std::weak_ptr<TurnpikeHost> host) override { m_host = std::move(host); }
    // A chain waiting on a form or a question counts as running too, which keeps a second Connect
    // from starting beside it.
    bool ChainRunning() const override { return m_step != Step::Idle && m_step != Step::Connected; }

    std::int32_t Output(const std::vector<std::uint8_t>& Datablock, std::int32_t ClientKey) override {
        // Zeroes the count even when nothing is sent; m_inputBuffer keeps the bytes of the last
        // block received.
        m_inbufferCount = 0;
        std::int32_t result = 0;
        if (!Datablock.empty()) {
            m_outputBuffer = Datablock;
            result =
                m_portway->Gateway()->SendDataBlock(m_handleKey, m_outputBuffer, m_bus, m_timeout_s, true, ClientKey);
        }
        // Applies on both paths: a 200-byte block shrinks to its first byte, and a buffer never
        // used before gains one zero byte.
        m_outputBuffer.resize(1);
        return result;
    }

    void Connect(const std::string& sUsername, const std::string& sPassword, bool UpdateList) override {
        if (m_connected || ChainRunning()) return;
        TurnpikeLibraryState& login = SharedLogin();
        // An empty argument keeps the shared text from an earlier login or property call, whereas
        // UpdateList replaces the shared flag every time.
        if (!sUsername.empty()) login.Username = sUsername;
        if (!sPassword.empty()) login.Password = sPassword;
        login.UpdateGWList = UpdateList;
        // The local copy is this chain's token: once m_chain differs, the chain has ended. The
        // step leaves Idle before the form opens, so a Connect made while the form is up returns
        // at once and a Disconnect takes the stopping path.
        const std::uint64_t chain = ++m_chain;
        m_step = Step::Starting;
        m_listDownloaded = false;
        if (login.Username.empty() || login.Password.empty()) {
            std::shared_ptr<TurnpikeHost> host = Host();
            // The form hands its texts to the shared login, not back to this method. login is a
            // reference to that state, so the second test below sees what the user entered.
            frmSecurity form(*host);
            host->RunLoginForm(form);
            if (chain != m_chain) return;  // the host stopped the chain meanwhile
            if (login.Username.empty() || login.Password.empty()) {
                Fail(kChainAbandoned, "Gateway login cancelled: no user name or password");
                return;
            }
        }
        // One successful router answer serves for the control's lifetime, so later chains begin at
        // the proxy step.
        if (m_routerDone) {
            ProxyStep();
            return;
        }
        // The step is entered before the request goes out, so an answer raised during the call
        // already finds Router, and RefusedAtOnce has a step to compare with.
        Enter(Step::Router);
        const std::int32_t started = m_portway->EntryPoint()->GetSPAvailability(
            m_entryPointIp, kRouterPort, m_serviceUser, m_servicePassword, m_timeout_s, true, 0);
        RefusedAtOnce(chain, Step::Router, started);
    }

    void Disconnect() override {
        if (ChainRunning()) {
            StopChain();
            return;
        }
        // The session's end comes back as GWConnectionTerminated. The client
        // library is left to return from the call that brought us here.
        const std::int16_t handle = m_handleKey;
        // The handle is copied now, so the posted call ends this session and not one that might
        // start before it runs. m_connected stays true until the termination event arrives.
        Later([this, handle] { m_portway->Gateway()->Disconnect(handle); });
    }

    // ------------------------------------------------ events of the client object

    void OnEPStatus(std::int32_t code, const std::string& text) {
        // The host hears each router status, even one that comes after the chain has left this
        // step; the check below only guards the chain's own progress.
        RaiseStatus(code, text);
        if (m_step != Step::Router) return;
        if (code == Portway::en_ConnectedToNXR) {
            m_routerDone = true;
            const std::uint64_t chain = m_chain;
            // The router connection is closed even if the chain was stopped in the meantime. Only
            // the move to the proxy depends on the chain still being the same.
            Later([this, chain] {
                m_portway->EntryPoint()->Disconnect();
                if (chain == m_chain && m_step == Step::Router) ProxyStep();
            });
        } else if (code < 0) {
            EndChain();
        }
    }

    void OnDBStatus(std::int32_t code, const std::string& text, std::int16_t handle) {
        RaiseStatus(code, text);
        if (m_step != Step::Proxy) return;
        if (code == Portway::en_ConnectedToDBSP) {
            // Kept so that StopChain can disconnect the proxy while the list is still awaited.
            m_proxyHandle = handle;
            const std::uint64_t chain = m_chain;
            Later([this, chain, handle] {
                if (chain != m_chain || m_step != Step::Proxy) return;
                const Variant asked = m_portway->DatabaseSP()->GetGatewaysList(
                    handle, SharedLogin().Username, SharedLogin().Password, m_timeout_s, true, 0);
                // Only a numeric result can be a refusal here; the list itself arrives later
                // through OnDBData.
                if (asked.isNumber()) RefusedAtOnce(chain, Step::Proxy, asked.toLong());
            });
        } else if (code < 0) {
            EndChain();
        }
    }

    void OnDBData(std::int32_t code, const std::string& text, const Variant& data, std::int16_t handle) {
        if (m_step != Step::Proxy) return;
        const std::uint64_t chain = m_chain;
        // The step changes at once, not in the posted work, so a repeated answer or a late proxy
        // status no longer matches Proxy. The watchdog stops because what follows may wait for the
        // user.
        StopWatchdog();
        m_step = Step::GatewayStep;
        Later([this, chain, code, text, data, handle] {
            if (chain != m_chain) return;
            if (code < 1) {
                Host()->ShowMessage(text, msg::OkOnly | msg::IconError);
                // The chain may have been stopped while the message was open. Without the check,
                // this old error would end a newer chain.
                if (chain == m_chain) Fail(code, text);
            } else {
                // An empty answer leaves the file alone, so a list saved earlier is used. The flag
                // is set all the same, so when there is no file GatewayStep fails instead of
                // asking to download again.
                if (!data.array().empty()) SaveGatewayList(GatewaysOf(data), m_codePage);
                m_listDownloaded = true;
                GatewayStep(chain);
            }
            // Reached on failure as well as success, and only after GatewayStep returns, so the
            // proxy stays connected while the user picks a gateway.
            m_portway->DatabaseSP()->Disconnect(handle, 0);
        });
    }

    void OnGWStatus(std::int32_t code, const std::string& text, std::int16_t handle) {
        if (code == Portway::en_Connected_To_Gateway && m_step == Step::GatewayConnecting) {
            // Known before the host hears of it: its first answer goes out at once.
            StopWatchdog();
            m_step = Step::Connected;
            m_connected = true;
            m_handleKey = handle;
        } else if (code == Portway::en_Connected_To_Gateway) {
            // A chain the host stopped: the session it no longer wants ends here.
            Later([this, handle] { m_portway->Gateway()->Disconnect(handle); });
            // Returns before RaiseStatus, so the host is not told of a connection it has given up.
            return;
        }
        RaiseStatus(code, text);
        // The status has already gone out, so EndChain is used; Fail would raise a second one. A
        // negative status during a session is only passed on: OnGWTerminated is what ends a
        // session.
        if (code < 0 && m_step == Step::GatewayConnecting) EndChain();
    }

    void OnGWData(std::int32_t code, const ByteArray& data, std::int32_t tag) {
        if (!data.empty()) {
            // This is the last index, not the size: 10 bytes give 9, and blocks over 32768 bytes
            // still give 32767. An event without data leaves the previous block and count in
            // place.
            m_inbufferCount = static_cast<std::int16_t>(std::min<std::size_t>(data.size() - 1, 0x7FFF));
            m_inputBuffer = data;
        }
        std::int16_t error = tpkDataReceived;
        // The time-out is tested before the general negative case, so it keeps its own code.
        if (code == Portway::en_Timeout)
            error = tpkTimeout;
        else if (code < 0)
            error = tpkGeneralError;
        if (auto events = m_events.lock()) events->DataReceived(error, data, tag);
    }

    void OnGWTerminated(std::int16_t handle) {
        const bool session = m_connected && handle == m_handleKey;
        const bool connecting = m_step == Step::GatewayConnecting && handle == m_pendingHandle;
        // Ignores the end of any other handle, such as one left by a stopped chain, so it cannot
        // close the current session.
        if (!session && !connecting) return;
        m_connected = false;
        m_handleKey = 0;
        if (connecting)
            EndChain();
        else
            m_step = Step::Idle;
        // Raised last, when the state is idle again, so the host may call Connect from its
        // handler.
        if (auto events = m_events.lock()) events->ConnectionTerminated();
    }

private:
    // The order of a full chain; Router and Proxy can be skipped. Router, Proxy and
    // GatewayConnecting go through Enter and carry a deadline. Starting and GatewayStep may wait
    // for the user and carry none.
    enum class Step { Idle, Starting, Router, Proxy, GatewayStep, GatewayConnecting, Connected };

    // The host's windows, kept alive while one of its messages or forms
    // runs; without a host, none (default answers, no forms).
    std::shared_ptr<TurnpikeHost> Host() {
        if (auto host = m_host.lock()) return host;
        // The aliasing constructor gives a pointer to m_noWindows that owns nothing and deletes
        // nothing, so callers can use the result without a null test.
        return std::shared_ptr<TurnpikeHost>(std::shared_ptr<void>(), &m_noWindows);
    }

    void Later(std::function<void()> step) {
        // Steps capture a plain this. An expired token means the control is gone and the step must
        // not run.
        std::weak_ptr<int> alive = m_alive;
        m_loop.post([alive, step = std::move(step)] {
            if (alive.lock()) step();
        });
    }

    void RaiseStatus(std::int32_t code, const std::string& text) {
        if (auto events = m_events.lock()) events->ConnectionStatus(code, text);
    }

    // A network step: it must end within its deadline.
    void Enter(Step step) {
        m_step = step;
        StopWatchdog();
        // Twice the time-out plus 15 seconds, longer than the time-out passed to the client: 30
        // gives 75,000 ms. Zero or a negative value counts as 1 and gives 17,000 ms.
        const int deadline_ms = (2 * std::max<int>(m_timeout_s, 1) + 15) * 1000;
        const std::uint64_t chain = m_chain;
        m_watchdog = m_loop.singleShot(deadline_ms, [this, chain, step] {
            // The timer has fired, so its id is cleared before StopChain reaches StopWatchdog,
            // which would otherwise kill a spent timer.
            m_watchdog = 0;
            if (chain != m_chain || m_step != step) return;
            // The chain is stopped before the host hears of it, so its handler may start a new
            // one.
            StopChain();
            RaiseStatus(kChainTimedOut, "Connection Timeout");
        });
    }

    void StopWatchdog() {
        if (m_watchdog != 0) m_loop.killTimer(m_watchdog);
        m_watchdog = 0;
    }

    // The new number makes the chain tests in posted or waiting work fail. Nothing is raised here:
    // callers report the end themselves or, when the host asked for it, stay silent.
    void EndChain() {
        StopWatchdog();
        m_step = m_connected ? Step::Connected : Step::Idle;
        ++m_chain;
    }

    void Fail(std::int32_t code, const std::string& text) {
        EndChain();
        RaiseStatus(code, text);
    }

    // A request the client library refused by its result, without an event.
    void RefusedAtOnce(std::uint64_t chain, Step step, std::int32_t result) {
        // An event raised during the request may already have ended the chain or moved it on. The
        // refusal is then dropped, so a failure is not reported twice.
        if (result >= 0 || chain != m_chain || m_step != step) return;
        Fail(result, m_portway->GetStatusCodeText(result));
    }

    // Stops whatever step runs; the host asked, or a deadline passed.
    void StopChain() {
        // Copied because EndChain overwrites it. Ending first also means that events caused by the
        // calls below no longer match a running step.
        const Step step = m_step;
        EndChain();
        if (step == Step::Router) m_portway->EntryPoint()->Disconnect();
        if (step == Step::Proxy && m_proxyHandle != 0) m_portway->DatabaseSP()->Disconnect(m_proxyHandle, 0);
        if (step == Step::GatewayConnecting && m_pendingHandle > 0)
            m_portway->Gateway()->TerminateProcess(m_pendingHandle);
        m_proxyHandle = 0;
        m_pendingHandle = 0;
    }

    void ProxyStep() {
        // The shared flag is read only now, so a box ticked in the login form counts for this
        // chain.
        if (!SharedLogin().UpdateGWList) {
            GatewayStep(m_chain);
            return;
        }
        ConnectProxy();
    }

    void ConnectProxy() {
        const std::uint64_t chain = m_chain;
        // Until the new connection reports its handle, StopChain must find none to disconnect.
        m_proxyHandle = 0;
        Enter(Step::Proxy);
        const std::int32_t started =
            m_portway->DatabaseSP()->ConnectAuth(m_serviceUser, m_servicePassword, m_ownerId, m_timeout_s, true, 0);
        RefusedAtOnce(chain, Step::Proxy, started);
    }

    void GatewayStep(std::uint64_t chain) {
        // The token is tested on entry and again after each window, since the host can stop the
        // chain while one is open. No deadline runs here, so the user may take any time.
        if (chain != m_chain) return;
        StopWatchdog();
        m_step = Step::GatewayStep;
        std::shared_ptr<TurnpikeHost> host = Host();
        // Only a missing or unreadable list leads to the question. An empty file reads as a list
        // of no entries and fails at the count below.
        if (!ReadGatewayList(m_codePage)) {
            // Asked once a chain: a proxy without a list for this user would
            // otherwise be asked again and again.
            if (m_listDownloaded) {
                Fail(kChainAbandoned, "No gateway list available");
                return;
            }
            const int answer =
                host->ShowMessage("No gateway list available, would you like to donwload it from the center",
                                  msg::YesNo | msg::IconQuestion);
            if (chain != m_chain) return;
            if (answer != msg::AnswerYes) {
                Fail(kChainAbandoned, "Gateway login cancelled: no gateway list");
                return;
            }
            // A yes goes to the proxy whatever UpdateGWList says; its answer leads back here
            // through OnDBData.
            ConnectProxy();
            return;
        }
        frmGatewayList form(*host, m_codePage);
        form.LoadGatewayList();
        if (form.GWlistCount == 0) {
            // An empty list names no gateway; an earlier chain's choice is not this one's.
            Fail(kChainAbandoned, "The gateway list holds no gateway");
            return;
        }
        if (form.GWlistCount > 1) {
            // Only the user picks one of several gateways: loading leaves the
            // last one as the choice, but a form left without a choice, or
            // one nobody can see (an unattended run), connects to none.
            const bool shown = host->RunGatewayList(form);
            if (chain != m_chain) return;
            if (!shown) {
                Fail(kChainAbandoned, "Several gateways are listed and nobody can choose one");
                return;
            }
            if (!form.Chosen()) {
                Fail(kChainAbandoned, "Gateway login cancelled: no gateway chosen");
                return;
            }
        }
        if (chain != m_chain) return;
        // With a single entry no form is shown, and the choice made by loading the list is used.
        // Zero means no choice and is refused before any connection.
        const std::int32_t gateway = SharedLogin().SelectedGatewayID;
        if (gateway == 0) {
            Fail(kChainAbandoned, "Gateway login cancelled: no gateway chosen");
            return;
        }
        Enter(Step::GatewayConnecting);
        const std::int32_t started = m_portway->Gateway()->Connect(SharedLogin().Username, SharedLogin().Password,
                                                                   gateway, m_ownerId, m_timeout_s, true, 0);
        // A positive result is the handle of the session being opened. StopChain needs it to
        // terminate the attempt, and OnGWTerminated to recognise its end.
        if (started > 0 && chain == m_chain) m_pendingHandle = static_cast<std::int16_t>(started);
        RefusedAtOnce(chain, Step::GatewayConnecting, started);
    }

    platform::Loop& m_loop;
    std::shared_ptr<Portway::clsPortway> m_portway;
    std::shared_ptr<PortwaySink> m_sink;
    // The number is never read; only whether the object still exists matters to Later.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::weak_ptr<TurnpikeEvents> m_events;
    std::weak_ptr<TurnpikeHost> m_host;
    TurnpikeHost m_noWindows;

    std::string m_entryPointIp;
    std::int16_t m_timeout_s = 0;
    bool m_connected = false;
    std::int16_t m_handleKey = 0;
    std::int16_t m_inbufferCount = 0;
    std::vector<std::uint8_t> m_inputBuffer;
    std::vector<std::uint8_t> m_outputBuffer;
    std::int32_t m_ownerId = 0;
    std::uint8_t m_bus = 0;
    bool m_routerDone = false;
    std::string m_serviceUser;
    std::string m_servicePassword;
    int m_codePage = 1252;

    Step m_step = Step::Idle;
    std::uint64_t m_chain = 0;  // a new number for every chain and every end of one
    platform::TimerId m_watchdog = 0;
    std::int16_t m_proxyHandle = 0;
    // Covers the attempt only; once the gateway reports the connection, m_handleKey identifies the
    // session.
    std::int16_t m_pendingHandle = 0;
    bool m_listDownloaded = false;  // in this chain
};

void PortwaySink::EPConnectionStatus(std::int32_t code, const std::string& text, std::int16_t, std::int32_t) {
    if (m_control) m_control->OnEPStatus(code, text);
}
void PortwaySink::DBConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle, std::int32_t) {
    if (m_control) m_control->OnDBStatus(code, text, handle);
}
void PortwaySink::DBDataReceived(std::int32_t code, const std::string& text, const Variant& data, std::int16_t handle,
                                 std::int32_t) {
    if (m_control) m_control->OnDBData(code, text, data, handle);
}
void PortwaySink::GWConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle, std::int32_t) {
    if (m_control) m_control->OnGWStatus(code, text, handle);
}
void PortwaySink::GWDataReceived(std::int32_t code, const std::string&, const ByteArray& data, std::int16_t,
                                 std::uint8_t, std::int32_t tag) {
    if (m_control) m_control->OnGWData(code, data, tag);
}
void PortwaySink::GWConnectionTerminated(std::int16_t handle, std::int32_t) {
    if (m_control) m_control->OnGWTerminated(handle);
}

}  // namespace

std::unique_ptr<Turnpike> Turnpike::Create(platform::Loop& loop) {
    std::shared_ptr<Portway::clsPortway> portway = Portway::clsPortway::Create(loop);
    // Tested here because the control's constructor uses the client object without a check of its
    // own.
    if (!portway) return nullptr;
    return std::make_unique<TurnpikeControl>(loop, std::move(portway));
}

}  // namespace QorvTurnpike
