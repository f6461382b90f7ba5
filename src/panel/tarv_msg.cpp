/*
 * Collects bytes for one memory message and sends it through the panel session. AddByte or
 * AddCountAndAddress fills the data, Opcode turns the command into the byte that goes out, and
 * Send transmits and waits for the answer. The protocol generation, asked for at each call,
 * decides which addresses need the longer form.
 */
#include "panel/tarv_msg.h"

#include <algorithm>

#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/session_links.h"
#include "registry/app_context.h"

std::uint32_t ProtocolAddressLimit() { return session_links::NewerProtocol() ? 0x1FFFF : 0xFFFF; }

bool NeedsExtendedWrite(std::uint32_t address) { return session_links::NewerProtocol() && address >= 0xFFFF; }

bool CanWriteAddress(std::uint32_t address) { return session_links::NewerProtocol() || address <= 0xFFFF; }

CTarvMsg::~CTarvMsg() {
    // The context is checked first, so a message that outlives it is dropped. The result of this
    // last send is lost; callers who need it must call Send themselves.
    if (m_autoSend && !m_data.empty() && AppContext::currentOrNull()) Send();
}

void CTarvMsg::Reset() {
    m_command = 0;
    m_startAddress = 0;
    m_data.clear();
}

int CTarvMsg::AddByte(std::uint32_t address, std::uint8_t byte, bool extended) {
    if (IsFull()) return 0;
    // Only the first byte sets the start address, so the bytes that follow must be for consecutive
    // addresses. After an automatic send the data are empty and the next byte sets a new start.
    if (m_data.empty()) m_startAddress = address;
    m_data.push_back(byte);
    // Below generation 3 the limit is 0xFFFF, which leaves this range empty, so no address bytes
    // are added.
    if (extended && address >= 0xFFFF && address < ProtocolAddressLimit()) {
        AppendLe32(m_data, address);
    }
    if (static_cast<int>(m_data.size()) == m_maxLength && m_autoSend) {
        if (!Send()) return 3;
        m_data.clear();
        return 2;
    }
    return 1;
}

int CTarvMsg::AddCountAndAddress(std::uint32_t address, int count) {
    if (IsFull()) return 0;
    // The count goes in before the range check, so a result of 3 leaves it in the data and the old
    // start address in place.
    AppendLe16(m_data, static_cast<std::uint32_t>(count));
    if (address > ProtocolAddressLimit()) return 3;
    m_startAddress = address;
    return 1;
}

std::uint8_t CTarvMsg::Opcode() const {
    switch (m_command) {
    case panel_op::MaskedWrite:
    case panel_op::ExtendedWrite:
    case panel_op::VariableDownload:
    case panel_op::VariableUploadRequest:
    case panel_op::PartUploadRequest: return static_cast<std::uint8_t>(m_command);
    case 'Q':
    case 'X': return m_startAddress > 0xFFFF ? panel_op::ExtendedWrite : static_cast<std::uint8_t>(m_command);
    // A plain write carries its length in the opcode: five data bytes give WriteBase + 5.
    default: return static_cast<std::uint8_t>(panel_op::WriteBase + m_data.size());
    }
}

bool CTarvMsg::Send() {
    if (m_data.empty() || m_startAddress == 0) return true;
    CPanel& panel = thePanel();
    std::uint32_t address = m_startAddress;
    std::vector<std::uint8_t> data = m_data;
    // For address 0x10010 and three data bytes, the request becomes those three bytes, then 10 00
    // 01 00, then a closing 0, sent to address 0xFFFF. Working on copies leaves the message itself
    // unchanged.
    if (m_command == panel_op::VariableUploadRequest && address >= 0x10000 && address <= ProtocolAddressLimit()) {
        // The extended read request: count, block size, then the 32-bit
        // address, behind the FF FF marker.
        std::vector<std::uint8_t> extended(data.begin(), data.begin() + std::min<std::size_t>(3, data.size()));
        // Fewer than three data bytes are padded with zeros, so the address always starts at the
        // fourth byte.
        extended.resize(3, 0);
        AppendLe32(extended, address);
        extended.push_back(0);
        data = std::move(extended);
        address = 0xFFFF;
    }
    // A frame that did not go out has no answer to wait for.
    if (!panel.SendMemoryMessage(Opcode(), address, data)) return false;
    return panel.WaitForReply(0);
}
