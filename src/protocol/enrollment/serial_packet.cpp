/*
 * Holds a private copy of one frame, so the caller's buffer may go away once the packet is built.
 */
#include "protocol/enrollment/serial_packet.h"

SerialPacket::SerialPacket(const unsigned char* frame, unsigned char length) {
    if (frame != nullptr) bytes_.assign(frame, frame + length);
}

SerialPacket::~SerialPacket() = default;

unsigned char SerialPacket::getMsgElement(unsigned int i) const { return i < bytes_.size() ? bytes_[i] : 0; }

void SerialPacket::get_B0_info(unsigned char& marker, unsigned char& kind, unsigned char& data_length) const {
    marker = 0;
    kind = 0;
    data_length = 0;
    // Element 4 is the last one read, so five bytes are needed.
    if (bytes_.size() < 5) return;
    marker = bytes_[2];
    kind = bytes_[3];
    data_length = bytes_[4];
}
