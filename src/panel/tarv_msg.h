#pragma once
// A memory message being collected: a command, a start address and data
// bytes, sent through the panel session and waited for. With auto-send on
// it sends itself when full, and when destroyed with data pending.

#include <cstdint>
#include <vector>

class CTarvMsg {
public:
    CTarvMsg() = default;
    virtual ~CTarvMsg();
    CTarvMsg(const CTarvMsg&) = delete;
    CTarvMsg& operator=(const CTarvMsg&) = delete;

    void Reset();
    void ClearData() { m_data.clear(); }
    void SetCommand(int command) { m_command = command; }
    void SetAddress(std::uint32_t address) { m_startAddress = address; }
    void SetMaxLength(int length) { m_maxLength = length; }
    void SetAutoSend(bool on) { m_autoSend = on; }

    // 0 full, nothing added; 1 added; 2 became full and was sent and
    // emptied; 3 became full and sending failed (data kept).
    int AddByte(std::uint32_t address, std::uint8_t byte, bool extended);
    // 0 when full; else appends the count (16 bits, low first) and gives 3
    // for an address beyond the protocol's reach, 1 otherwise.
    int AddCountAndAddress(std::uint32_t address, int count);
    // Sends the data (nothing when empty or the start address is 0) and
    // waits for the reply. The data stay; callers clear them.
    bool Send();
    // The opcode the command goes out as.
    std::uint8_t Opcode() const;

    int GetCommand() const { return m_command; }
    std::uint32_t GetAddress() const { return m_startAddress; }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }
    bool IsFull() const { return static_cast<int>(m_data.size()) >= m_maxLength; }

private:
    int m_command = 0;
    std::uint32_t m_startAddress = 0;
    std::vector<std::uint8_t> m_data;
    bool m_autoSend = false;
    int m_maxLength = 8;
};

// The highest address the panel protocol reaches: 0xFFFF up to generation
// 2, 0x1FFFF from generation 3.
std::uint32_t ProtocolAddressLimit();
// Whether a write at this address must take the extended form: from 0xFFFF
// up on generation 3 and above, where FF FF in the 16-bit field marks it.
bool NeedsExtendedWrite(std::uint32_t address);
// Whether a write can reach this address at all: the panels below
// generation 3 carry 16-bit addresses, and a longer one would be cut to its
// low bits and land somewhere else.
bool CanWriteAddress(std::uint32_t address);
