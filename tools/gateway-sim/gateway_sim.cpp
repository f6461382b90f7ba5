/*
 * Plays a gateway: a peer logs in with a ticket issued for its address, and its later frames are
 * sorted by their first byte into bus data, file downloads and dial-up settings. Replies repeat
 * the request's key so that the client can match them. Public members set from outside inject
 * faults, silence or fixed answers, and the download state lives per file number across frames.
 */
#include "gateway_sim.h"

#include <arpa/inet.h>

#include <algorithm>

namespace gatewaysim {

namespace {

// A plain byte sum kept to 16 bits, so 65536 wraps to 0. The start offset lets a block be summed
// without its 13-byte header.
std::uint16_t checksumOf(const Bytes& data, std::size_t from = 0) {
    std::uint32_t sum = 0;
    for (std::size_t i = from; i < data.size(); ++i) sum += data[i];
    return static_cast<std::uint16_t>(sum);
}

}  // namespace

GatewaySim::GatewaySim(platform::Loop& loop, std::int32_t id) : SimServer(loop), id_(id) {
    // Bus 3 echoes its request until a caller puts another device there. A device that returns no
    // bytes stays silent on the line.
    devices[3] = [](const Bytes& request) { return request; };
}

void GatewaySim::onFrame(SimPeer& peer, const Bytes& body) {
    if (body.empty()) return;
    if (!peer.loggedIn) {
        onLogin(peer, body);
        return;
    }
    const std::uint32_t key = get16(body, 1);
    if (requestFault != Fault::None) {
        // The request fault borrows the member that applyFault reads; the login fault is put back
        // before the early return.
        const Fault login_fault = fault;
        fault = requestFault;
        const bool faulted = applyFault(peer, {129});
        fault = login_fault;
        if (faulted) return;
    }
    if (body[0] == 0xA4)
        onData(peer, body, key);
    else if (body[0] >= 0xB0 && body[0] <= 0xB3)
        onDownload(peer, body, key);
    else if (body[0] == 0xA1) {
        const auto texts = textsFrom(body, 3);
        // A text missing from the frame clears the stored value, so no older setting survives a
        // shorter request.
        ispUsername = texts.size() > 0 ? texts[0] : "";
        ispPassword = texts.size() > 1 ? texts[1] : "";
        ispPhone = texts.size() > 2 ? texts[2] : "";
        Bytes reply{129};
        put16(reply, key);
        peer.sendFrame(reply);
    } else if (body[0] == 0xA2) {
        Bytes reply{131};
        put16(reply, key);
        // Zero bytes separate the three texts, and the last one runs to the end of the frame.
        putText(reply, ispUsername);
        reply.push_back(0);
        putText(reply, ispPassword);
        reply.push_back(0);
        putText(reply, ispPhone);
        peer.sendFrame(reply);
    }
}

// A login is 17 bytes long: the code, a 12-byte ticket and the client's IPv4 address. The ticket
// must be known and the address must be the one the connection really comes from. A refusal sends
// 41 and closes the connection.
void GatewaySim::onLogin(SimPeer& peer, const Bytes& body) {
    if (applyFault(peer, {})) return;
    const Bytes ticket = body.size() == 17 ? Bytes(body.begin() + 1, body.begin() + 13) : Bytes{};
    auto known = std::find(tickets_.begin(), tickets_.end(), ticket);
    in_addr from{};
    ::inet_pton(AF_INET, peer.peerAddress().c_str(), &from);
    const bool fromThere = body.size() == 17 && get32(body, 13) == ntohl(from.s_addr);
    if (body[0] != 0x70 || known == tickets_.end() || !fromThere || fault == Fault::Refuse) {
        peer.sendFrame({41});
        peer.close();
        return;
    }
    // A ticket works for one login. It is removed after the checks have passed, so an attempt from
    // the wrong address does not use it up.
    tickets_.erase(known);
    peer.loggedIn = true;
    peer.sendFrame({128});
}

void GatewaySim::onData(SimPeer& peer, const Bytes& body, std::uint32_t key) {
    // Code, key and bus take four bytes; a frame of just these still reaches the device, with an
    // empty request.
    if (body.size() < 4) return;
    const std::uint8_t bus = body[3];
    const Bytes request(body.begin() + 4, body.end());
    auto device = devices.find(bus);
    // The device is asked once, before any frame goes out, so the acknowledgement and the data
    // frame carry the same answer. A bus without a device gives an empty one.
    const Bytes answer = device != devices.end() ? device->second(request) : Bytes{};
    auto sendAnswer = [&](std::uint32_t answer_key) {
        if (answer.empty()) return;
        Bytes frame{155};
        put16(frame, answer_key);
        frame.push_back(bus);
        frame.insert(frame.end(), answer.begin(), answer.end());
        peer.sendFrame(frame);
    };
    // Sent ahead of the acknowledgement, the answer carries the request's key; sent after it, the
    // key is 0 as for unasked bus data.
    if (answerBeforeAck) sendAnswer(key);
    // A request with key 0 gets no acknowledgement, and neither does any request while dataAck is
    // unset.
    if (dataAck && key != 0) {
        Bytes ack;
        ack.reserve(4 + answer.size());
        ack.push_back(*dataAck);
        put16(ack, key);
        // These two codes carry the bus and the answer within the acknowledgement; the separate
        // data frame is sent as well.
        if (*dataAck == 131 || *dataAck == 135) {
            ack.push_back(bus);
            ack.insert(ack.end(), answer.begin(), answer.end());
        }
        peer.sendFrame(ack);
    }
    if (!answerBeforeAck) sendAnswer(0);
}

// Sends data nobody asked for to each logged-in peer, with key 0. Bytes 01 02 on bus 3 go out as
// 155 0 0 3 1 2.
void GatewaySim::pushBusData(std::uint8_t bus, std::span<const std::uint8_t> data) {
    Bytes frame;
    frame.reserve(4 + data.size());
    frame.assign({155, 0, 0, bus});
    frame.insert(frame.end(), data.begin(), data.end());
    forEachOpen([&](SimPeer& peer) {
        if (peer.loggedIn) peer.sendFrame(frame);
    });
}

void GatewaySim::onDownload(SimPeer& peer, const Bytes& body, std::uint32_t key) {
    const auto number = static_cast<std::int32_t>(get32(body, 3));
    // Replies start with code, key and file number. An optional field follows, two bytes wide
    // unless the byte flag narrows it to one.
    auto reply = [&](std::uint8_t code, std::optional<std::uint32_t> field = std::nullopt, bool byte = false) {
        Bytes frame{code};
        put16(frame, key);
        put32(frame, static_cast<std::uint32_t>(number));
        if (field && byte)
            frame.push_back(static_cast<std::uint8_t>(*field));
        else if (field)
            put16(frame, *field);
        peer.sendFrame(frame);
    };
    auto file = files.find(number);
    switch (body[0]) {
    case 0xB0:
        if (body.size() < 20) return;
        if (refuseAnnouncement) {
            reply(145, bufferSize);
            return;
        }
        // Announcing a number again replaces its record, so blocks collected earlier are dropped.
        // The fields read here end at byte 19, hence the length check above.
        files[number] = File{
            static_cast<std::int32_t>(get32(body, 14)), static_cast<std::uint16_t>(get16(body, 18)), body[7], {}, 0, 3};
        reply(144, bufferSize);
        return;
    case 0xB1: {
        if (silentBlocks || body.size() < 13) return;
        const std::uint16_t block = static_cast<std::uint16_t>(get16(body, 7));
        // The order of the checks decides the code: no file announced at all, then this number
        // unknown, then a block out of turn, and last a damaged one.
        if (files.empty()) return reply(152, block);
        if (file == files.end()) return reply(151, block);
        // A client that missed the acknowledgement sends its block again. With block 5 due, block
        // 4 is acknowledged once more but not appended, which would double its bytes; with the
        // switch off it is answered as out of turn.
        if (acknowledgeRepeats && block + 1 == file->second.nextBlock) return reply(146, block);
        if (block != file->second.nextBlock) return reply(153, block);
        // The stated length must equal the bytes after the header, so a 113-byte frame has to say
        // 100. The sum must match and the data must fit the announced buffer.
        const bool intact = get16(body, 9) == body.size() - 13 && get16(body, 11) == checksumOf(body, 13) &&
                            body.size() - 13 <= bufferSize;
        // A reported error stores nothing and leaves the expected block number alone, so the same
        // block can be sent again. The counter makes intact blocks fail that many times.
        if (!intact || checksumErrorsToReport > 0) {
            if (checksumErrorsToReport > 0) --checksumErrorsToReport;
            return reply(147, block);
        }
        file->second.data.insert(file->second.data.end(), body.begin() + 13, body.end());
        ++file->second.nextBlock;
        file->second.state = 6;
        return reply(146, block);
    }
    case 0xB2: {
        if (silentCompletion) return;
        // Complete means that the collected bytes match both the size and the checksum from the
        // announcement.
        const bool whole = file != files.end() &&
                           static_cast<std::int32_t>(file->second.data.size()) == file->second.size &&
                           checksumOf(file->second.data) == file->second.checksum;
        // The outcome is remembered for a later 0xB3 query; an unknown file is answered with 149
        // and has no state to set.
        if (file != files.end()) file->second.state = whole ? 1 : 4;
        return reply(whole ? 148 : 149);
    }
    case 0xB3:
        if (file == files.end()) return reply(154);
        return reply(150, file->second.state, true);
    default: return;
    }
}

}  // namespace gatewaysim
