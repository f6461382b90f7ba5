/*
 * Checks the enrollment protocol from bytes up to records. Messages go through encode_frame and
 * come back through decode_frame, long requests are cut by split_request first, and record items
 * are built and then read back with decode_record_item and the read functions. Hand-written byte
 * arrays pin the layout, so an encoder and decoder that changed together would still be caught.
 * The tests share no state beyond two helpers, one comparing messages and one filling in
 * checksums, and the last test reads an encoded frame through SerialPacket.
 */
#include <gtest/gtest.h>

#include "protocol/enrollment/enrollment_frame.h"
#include "protocol/enrollment/enrollment_records.h"
#include "protocol/enrollment/serial_packet.h"

using namespace enrollment;

namespace {

// Part numbers are compared for requests only, because the other kinds do not carry them: a poll's
// data is just its two header bytes. Items must match in order as well as in content.
bool same(const Message& a, const Message& b) {
    if (a.kind != b.kind || a.sequence != b.sequence || a.command_id != b.command_id) return false;
    if (a.kind == MessageKind::request && (a.part != b.part || a.part_count != b.part_count)) return false;
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (a.items[i].type != b.items[i].type || a.items[i].value != b.items[i].value) return false;
    return true;
}

// Works on its own copy and overwrites the second-last byte, so the caller's array must already
// hold a placeholder there, with the end byte after it.
Bytes with_checksum(Bytes frame) {
    frame[frame.size() - 2] = frame_checksum(frame);
    return frame;
}

}  // namespace

TEST(EnrollmentFrame, ChecksumFollowsTheMessageLayerRule) {
    EXPECT_EQ(frame_checksum(Bytes{0x0D, 0x02, 0x00, 0x0A}), 0xFD);
    EXPECT_EQ(frame_checksum(Bytes{0x0D, 0x0F, 0x00, 0x0A}), 0xF0);
    // This sum passes one byte: 0xA8 + 0x01 + 0x64 + 0x43 = 0x150. The carry is added back in,
    // giving 0x51, and the complement is 0xAE. Dropping the carry would give 0xAF, which the two
    // short frames above could not reveal.
    const Bytes start = {0x0D, 0xA8, 0x00, 0x00, 0x01, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43, 0x00, 0x0A};
    EXPECT_EQ(frame_checksum(start), 0xAE);
    // Too short to have a checksum slot, so the result is 0.
    EXPECT_EQ(frame_checksum(Bytes{0x0D, 0x02}), 0);
}

TEST(EnrollmentFrame, PollFrameLayout) {
    const Message poll{MessageKind::poll, 5, 7, 0, 1, {}};
    const Bytes frame = encode_frame(poll);
    // Start byte, 0xB0, format marker, kind, data length, then the data (5 and 7), the tag, the
    // checksum and the end byte. The length counts the data alone, here 2 of the 10 bytes.
    const Bytes expected = with_checksum({0x0D, 0xB0, 0x81, 0x02, 0x02, 0x05, 0x07, 67, 0x00, 0x0A});
    EXPECT_EQ(frame, expected);
    // What the program sends of it, framed again by the message layer with
    // another tag, still decodes.
    const Bytes payload(frame.begin() + 1, frame.end() - 3);
    // The slice leaves out the start byte in front and the tag, checksum and end byte behind,
    // which wrap_payload supplies again. Decoding must therefore not depend on the tag's value.
    Message decoded;
    EXPECT_EQ(decode_frame(wrap_payload(payload, 16), decoded), DecodeStatus::ok);
    EXPECT_TRUE(same(decoded, poll));
}

TEST(EnrollmentFrame, EveryMessageKindRoundTrips) {
    // The header values include 0 and 255, the ends of a byte's range, and the items include an
    // empty one and types the decoder has to pass through without knowing them.
    const std::vector<Message> messages = {
        {MessageKind::request, 1, 2, 1, 3, {{tlv::command, {3}}, {tlv::devices, {1, 2, 3}}}},
        {MessageKind::poll, 255, 255, 0, 1, {}},
        {MessageKind::stop, 0, 9, 0, 1, {}},
        {MessageKind::ack, 4, 9, 0, 1, {}},
        {MessageKind::status,
         6,
         9,
         0,
         1,
         {{tlv::progress, {40}}, {tlv::more, {1}}, device_item(dcode_lqs_24h, {3, 1, 2})}},
        {MessageKind::done, 7, 9, 0, 1, {{tlv::progress, {100}}, version_item(3)}},
        {MessageKind::failed, 8, 9, 0, 1, {{tlv::error, {tqx_err_wrong_code, dcode_now_lqs}}}},
        {MessageKind::status, 9, 9, 0, 1, {{0x7E, {}}, {0x7F, Bytes(160, 0xEE)}}},  // items of later versions
    };
    for (const Message& message : messages) {
        const Bytes frame = encode_frame(message, 67);
        // An empty result is how the encoder refuses a message; stopping here also keeps frame[4]
        // below from reading an empty vector.
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame.size(), frame[4] + kFrameOverhead);
        Message decoded;
        EXPECT_EQ(decode_frame(frame, decoded), DecodeStatus::ok);
        EXPECT_TRUE(same(decoded, message)) << "kind " << int(message.kind);
    }
}

TEST(EnrollmentFrame, EncoderKeepsFramesInsideTheLimit) {
    // Two bytes of the capacity go to the item's own type and length, so this value fills the
    // frame exactly and one more byte must be refused.
    Message message{MessageKind::status, 0, 1, 0, 1, {{0x7F, Bytes(item_capacity(MessageKind::status) - 2, 1)}}};
    const Bytes largest = encode_frame(message);
    ASSERT_EQ(largest.size(), kMaxFrameData + kFrameOverhead);
    EXPECT_LE(largest.size() - 4, 172u);  // what the program sends of it
    message.items[0].value.push_back(1);
    EXPECT_TRUE(encode_frame(message).empty());
    // 256 is also one more than a single length byte can express; cut to a byte it would read as
    // 0.
    EXPECT_TRUE(encode_frame({MessageKind::status, 0, 1, 0, 1, {{0x7F, Bytes(256, 1)}}}).empty());
}

// A frame is not_ours when its start byte, 0xB0 or the format marker is wrong, which leaves it to
// other readers. Once those three match, any later fault makes it malformed.
TEST(EnrollmentFrame, DecoderSortsForeignAndBrokenFrames) {
    const Bytes good = encode_frame({MessageKind::status, 3, 4, 0, 1, {{tlv::progress, {10}}}});
    // The good frame has 13 bytes: data length at index 4, the two header bytes at 5 and 6, then
    // the item's type, length and single value byte at 7 to 9. With fix_checksum the sum is redone
    // after the edit, so the case turns on the edited byte.
    auto changed = [&](std::size_t at, std::uint8_t value, bool fix_checksum) {
        Bytes frame = good;
        frame[at] = value;
        return fix_checksum ? with_checksum(frame) : frame;
    };
    struct Case {
        const char* what;
        Bytes frame;
        DecodeStatus expected;
    };
    // An older panel's reply: sub-type 3, data code 36, two data bytes.
    const Bytes older = with_checksum({0x0D, 0xB0, 0x03, 0x24, 0x02, 0x01, 0x02, 67, 0x00, 0x0A});
    Bytes truncated = good;
    truncated.pop_back();
    Bytes longer = good;
    // Goes in just before the tag, so the frame holds six data bytes while its length byte still
    // says five.
    longer.insert(longer.end() - 3, 0x00);
    // In the last case the part number equals the part count, 2 and 2. Parts count from 0, so 1
    // would be the highest valid number.
    const std::vector<Case> cases = {
        {"empty", {}, DecodeStatus::not_ours},
        {"older panel", older, DecodeStatus::not_ours},
        {"not 0xB0", changed(1, 0xA2, true), DecodeStatus::not_ours},
        {"no start byte", changed(0, 0x55, false), DecodeStatus::not_ours},
        {"truncated", truncated, DecodeStatus::malformed},
        {"length too short", changed(4, good[4] - 1, true), DecodeStatus::malformed},
        {"byte added", with_checksum(longer), DecodeStatus::malformed},
        {"end byte", changed(good.size() - 1, 0x0B, false), DecodeStatus::malformed},
        {"checksum", changed(good.size() - 2, good[good.size() - 2] + 1, false), DecodeStatus::malformed},
        {"unknown kind", changed(3, 0x50, true), DecodeStatus::malformed},
        {"item runs past the end", changed(8, 5, true), DecodeStatus::malformed},
        {"header missing", with_checksum({0x0D, 0xB0, 0x81, 0x42, 0x01, 0x03, 67, 0x00, 0x0A}),
         DecodeStatus::malformed},
        {"part beyond count", with_checksum({0x0D, 0xB0, 0x81, 0x01, 0x04, 0x01, 0x02, 0x02, 0x02, 67, 0x00, 0x0A}),
         DecodeStatus::malformed},
    };
    for (const Case& c : cases) {
        Message message;
        EXPECT_EQ(decode_frame(c.frame, message), c.expected) << c.what;
    }
}

TEST(EnrollmentFrame, RequestSplitsIntoOrderedPartsThatEachFit) {
    std::vector<TlvItem> items = {{tlv::command, {2}}};
    // Each device item takes 160 bytes with its type and length. Two of them cannot share a frame,
    // but the 3-byte command fits beside the first, so six items make five parts.
    for (int i = 0; i < 5; ++i) items.push_back({tlv::devices, Bytes(158, static_cast<std::uint8_t>(i))});
    const auto parts = split_request(9, items);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 5u);
    std::vector<TlvItem> joined;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const Message& part = (*parts)[i];
        EXPECT_EQ(part.part, i);
        EXPECT_EQ(part.part_count, 5);
        EXPECT_EQ(part.command_id, 9);
        EXPECT_FALSE(encode_frame(part).empty());
        // Joining the parts in order must give back the item list, as items are moved whole and
        // never cut.
        joined.insert(joined.end(), part.items.begin(), part.items.end());
    }
    ASSERT_EQ(joined.size(), items.size());
    EXPECT_EQ(joined.back().value, items.back().value);

    EXPECT_FALSE(split_request(1, {{tlv::devices, Bytes(200, 0)}}));  // one item too big for a frame
    // Every item needs a part of its own here, and 256 parts exceed what the one-byte part count
    // can hold.
    EXPECT_FALSE(split_request(1, std::vector<TlvItem>(256, {tlv::devices, Bytes(160, 0)})));
}

// Expected bytes are written out because the record layout is fixed: numbers are little-endian and
// gaps are zero. In the device record the first byte is followed by three zero bytes, so the
// 16-bit fields land at offsets 4 and 6.
TEST(EnrollmentRecords, EveryLayoutTravelsAndLandsAtItsOffsets) {
    const auto device = decode_record_item(device_item(dcode_walk_test, {3, 0x0102, 0x0304}));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->code, dcode_walk_test);
    EXPECT_EQ(device->record, (Bytes{3, 0, 0, 0, 0x02, 0x01, 0x04, 0x03}));

    const auto version = decode_record_item(version_item(0x01020304));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->record, (Bytes{4, 3, 2, 1}));

    const EventRecord event{0x0102, 0x0A0B0C0D, 5, 0x0304, 7, 8};
    const auto decoded_event = decode_record_item(event_item(dcode_en_event_log, event));
    ASSERT_TRUE(decoded_event);
    // Gaps sit at offsets 2, 3 and 9, keeping the 32-bit time stamp at offset 4 and the next
    // 16-bit field at 10, for 14 bytes in all.
    EXPECT_EQ(decoded_event->record, (Bytes{2, 1, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 5, 0, 4, 3, 7, 8}));
    const auto read_back = read_event_record(decoded_event->record);
    ASSERT_TRUE(read_back);
    EXPECT_EQ(read_back->time_stamp, event.time_stamp);
    EXPECT_EQ(read_back->device_number, event.device_number);

    PanelStatusRecord status{};
    // Setting the first and last of the 32 bytes shows up a shifted or shortened copy.
    status[0] = 1;
    status[31] = 0xFF;
    const auto decoded_status = decode_record_item(panel_status_item(status));
    ASSERT_TRUE(decoded_status);
    EXPECT_EQ(decoded_status->code, dcode_cp_status);
    EXPECT_EQ(read_panel_status_record(decoded_status->record), status);

    const ParameterRecord parameter{1, {69, 4, 1}, {0x10, 0x20}};
    const auto decoded_parameter = decode_record_item(parameter_item(dcode_ee_parameter, parameter));
    ASSERT_TRUE(decoded_parameter);
    const auto parameter_back = read_parameter_record(decoded_parameter->record);
    ASSERT_TRUE(parameter_back);
    EXPECT_EQ(parameter_back->key, parameter.key);
    EXPECT_EQ(parameter_back->value, parameter.value);

    const auto log = decode_record_item(log_item(Bytes{1, 2, 3}));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->code, dcode_debug_log);
    EXPECT_EQ(log->record, (Bytes{1, 2, 3}));
}

TEST(EnrollmentRecords, RecordsThatDoNotFitTheirCodeAreRefused) {
    TlvItem short_device = device_item(dcode_lqs_24h, {});
    short_device.value.pop_back();
    TlvItem version_as_device = device_item(dcode_protocol_ver, {});
    TlvItem unknown_code = device_item(dcode_lqs_24h, {});
    // The first byte of an item's value is its code, and dcode_count is not accepted as one.
    unknown_code.value[0] = dcode_count;
    TlvItem parameter_key_too_long = parameter_item(dcode_ee_parameter, {1, {1, 2}, {}});
    // Index 5 holds the key length, after the code and four more bytes. It now claims nine key
    // bytes where only two were written.
    parameter_key_too_long.value[5] = 9;
    for (const TlvItem& item : {short_device, version_as_device, unknown_code, parameter_key_too_long,
                                TlvItem{tlv::device_record, {}}, TlvItem{tlv::progress, {1}}})
        EXPECT_FALSE(decode_record_item(item));
    // Readers of record bytes stay inside what they are given.
    EXPECT_FALSE(read_device_record(Bytes(7, 0)));
    EXPECT_FALSE(read_event_record(Bytes(13, 0)));
    EXPECT_FALSE(read_panel_status_record(Bytes(31, 0)));
    EXPECT_FALSE(read_parameter_record(Bytes{0, 0, 0, 0, 3, 1}));
    // A number that would reach past the end reads as 0, even when some of its bytes are present.
    EXPECT_EQ(get_u32(Bytes{1, 2, 3}, 0), 0u);
    EXPECT_EQ(get_u16(Bytes{1, 2, 3}, 5), 0u);
}

TEST(SerialPacket, ElementsAndInfoStayInsideThePacket) {
    const Bytes frame = encode_frame({MessageKind::poll, 1, 2, 0, 1, {}});
    SerialPacket packet(frame.data(), static_cast<unsigned char>(frame.size()));
    unsigned char marker = 0, kind = 0, length = 0;
    packet.get_B0_info(marker, kind, length);
    EXPECT_EQ(marker, kFormatMarker);
    EXPECT_EQ(kind, static_cast<unsigned char>(MessageKind::poll));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(packet.getMsgElement(1), 0xB0);
    // The index equal to the size is the first one outside; it yields 0, as does one far beyond.
    EXPECT_EQ(packet.getMsgElement(static_cast<unsigned int>(frame.size())), 0);
    EXPECT_EQ(packet.getMsgElement(100000), 0);

    // A 260-byte frame given with its length modulo 256 is cut to 4 bytes.
    const Bytes long_frame(260, 0x0D);
    SerialPacket cut(long_frame.data(), static_cast<unsigned char>(long_frame.size() % 256));
    EXPECT_EQ(cut.bytes().size(), 4u);
    cut.get_B0_info(marker, kind, length);
    // The length byte belongs at index 4, just past the four bytes kept, so it reads as 0 and not
    // as the 0x0D lying there in long_frame.
    EXPECT_EQ(length, 0);
    SerialPacket none(nullptr, 10);
    EXPECT_TRUE(none.bytes().empty());
}
