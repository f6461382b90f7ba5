#pragma once
// The gateway login control: runs the login chain of the gateway network
// with one client object (Portway): the main router with the service
// account, the database proxy for a fresh gateway list when asked, the
// gateway list, then the chosen gateway with the user's own account; and
// then passes data blocks both ways between its host and the gateway's bus.
// Every status of the client library reaches the host as ConnectionStatus.
//
// Every end of a chain reaches the host: a chain that the client library
// does not end with a failure status of its own (a form left, a question
// declined, a request refused at once, a step past its deadline) ends with
// a negative ConnectionStatus from the control.
//
// The service account and the user's password are written, never read:
// the control gives them to no one but the network.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/login_control/turnpike_api.h"

namespace platform {
class Loop;
}

namespace QorvTurnpike {

class TurnpikeEvents;
class TurnpikeHost;

class TURNPIKE_API Turnpike {
public:
    // Null when the client library cannot be made. The loop outlives the control.
    static std::unique_ptr<Turnpike> Create(platform::Loop& loop);
    virtual ~Turnpike();

    // True from the gateway's 83 until the gateway session ends.
    virtual bool ConnectionStatus() const = 0;
    virtual std::uint8_t Bus() const = 0;
    virtual void Bus(std::uint8_t value) = 0;
    virtual std::int32_t OwnerID() const = 0;
    virtual void OwnerID(std::int32_t value) = 0;
    // The main router's address; its port is always 2000.
    virtual std::string EntryPointIP() const = 0;
    virtual void EntryPointIP(const std::string& value) = 0;
    // The user's gateway login (shared by every control of the process).
    virtual std::string Username() const = 0;
    virtual void Username(const std::string& value) = 0;
    virtual void Password(const std::string& value) = 0;
    virtual std::int16_t ConnectionTimeout() const = 0;
    virtual void ConnectionTimeout(std::int16_t seconds) = 0;
    virtual bool UpdateGWList() const = 0;
    virtual void UpdateGWList(bool value) = 0;
    // The upper bound of the last received block; 0 after Output.
    virtual std::int16_t InbufferCount() const = 0;
    virtual void InbufferCount(std::int16_t value) = 0;
    virtual std::vector<std::uint8_t> InputBuffer() const = 0;

    // The account with which the control logs in at the main router and the
    // database proxy. Empty texts leave the chain to fail at its first step.
    virtual void SetServiceAccount(const std::string& username, const std::string& password) = 0;
    // The code page of the gateway list file (default 1252).
    virtual void SetListCodePage(int code_page) = 0;
    // Forgets the user name and password that the control and its forms keep.
    virtual void ClearLogin() = 0;

    // Where the events go (held weakly) and the host's windows (held weakly;
    // without one, messages take their default answer and no form shows).
    virtual void SetEventSink(std::weak_ptr<TurnpikeEvents> sink) = 0;
    virtual void SetHost(std::weak_ptr<TurnpikeHost> host) = 0;

    // Sends a block to the gateway's bus with the control's bus number and
    // time-out. 0 when sent or when the block is empty; else the client
    // library's refusal (a negative status).
    virtual std::int32_t Output(const std::vector<std::uint8_t>& Datablock, std::int32_t ClientKey) = 0;
    // Starts the login chain (nothing while connected). Non-empty texts
    // replace the shared login; UpdateList asks for a fresh gateway list.
    virtual void Connect(const std::string& sUsername, const std::string& sPassword, bool UpdateList) = 0;
    // Ends the gateway session; while a chain runs, stops it instead
    // (without an event: the host asked for it).
    virtual void Disconnect() = 0;
    // Whether a login chain is under way (from Connect to 83 or its end).
    virtual bool ChainRunning() const = 0;

protected:
    Turnpike() = default;
};

}  // namespace QorvTurnpike
