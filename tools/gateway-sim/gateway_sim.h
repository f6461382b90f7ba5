#pragma once
// A gateway with a device bus: takes the login the tracing service
// announced, passes data blocks to the devices on its bus and back, keeps
// its dial-up parameters and takes file downloads for its devices.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "sim_directory.h"
#include "sim_server.h"

namespace gatewaysim {

class GatewaySim : public SimServer {
public:
    using Device = std::function<Bytes(const Bytes& request)>;  // its answer; empty: none

    GatewaySim(platform::Loop& loop, std::int32_t id);

    std::int32_t id() const { return id_; }
    // The first 12 bytes after the login code, as the tracing service handed them out.
    void expectLogin(const Bytes& ticket) { tickets_.push_back(ticket); }

    // Bus data: devices by bus number (bus 3 answers with what it got).
    std::map<std::uint8_t, Device> devices;
    std::optional<std::uint8_t> dataAck = 129;  // none: data blocks are never acknowledged
    bool answerBeforeAck = false;               // the device's answer carries the request's key
    Fault requestFault = Fault::None;           // for requests after the login
    // Sends device data on its own, to every logged-in connection.
    void pushBusData(std::uint8_t bus, std::span<const std::uint8_t> data);

    std::string ispUsername;
    std::string ispPassword;
    std::string ispPhone;

    // File downloads.
    struct File {
        std::int32_t size = 0;
        std::uint16_t checksum = 0;
        std::uint8_t bus = 0;
        Bytes data;
        std::uint16_t nextBlock = 0;
        std::uint8_t state = 3;  // 3 not begun, 6 under way, 1 complete, 4 failed
    };
    std::map<std::int32_t, File> files;
    std::uint16_t bufferSize = 64;
    bool refuseAnnouncement = false;
    int checksumErrorsToReport = 0;  // refuses that many blocks as corrupted
    bool silentBlocks = false;       // never answers a block
    // Acknowledges again a block it already has, instead of refusing its number.
    bool acknowledgeRepeats = false;
    bool silentCompletion = false;  // never answers the end of a transfer

protected:
    void onFrame(SimPeer& peer, const Bytes& body) override;

private:
    void onLogin(SimPeer& peer, const Bytes& body);
    void onData(SimPeer& peer, const Bytes& body, std::uint32_t key);
    void onDownload(SimPeer& peer, const Bytes& body, std::uint32_t key);

    std::int32_t id_;
    std::vector<Bytes> tickets_;
};

}  // namespace gatewaysim
