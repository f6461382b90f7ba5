#pragma once
// One whole 0xB0 frame (0x0D to 0x0A) as it crosses the library's border:
// the library hands the program one to send, the program hands it one for
// each received frame. The length is one byte, so a packet holds at most 255
// bytes of a frame.

#include <cstdint>
#include <span>
#include <vector>

class SerialPacket {
public:
    // Copies length bytes of the frame; a null frame gives an empty packet.
    SerialPacket(const unsigned char* frame, unsigned char length);
    ~SerialPacket();

    // Byte i of the frame; 0 outside it.
    unsigned char getMsgElement(unsigned int i) const;

    // Bytes 2 and 3 of the frame (our format marker and the message kind)
    // and the data length n from byte 4: the program sends elements 1 to
    // n + 4. All three are 0 for a packet too short to hold them.
    void get_B0_info(unsigned char& marker, unsigned char& kind, unsigned char& data_length) const;

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};
