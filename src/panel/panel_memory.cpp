// Memory messages: building and sending them, reading memory ranges and
// cells, and storing the memory-data frames the panel sends back.

#include <algorithm>

#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/panel_memory_access.h"
#include "panel/session_link.h"
#include "panel/session_links.h"
#include "panel/tarv_msg.h"
#include "panel/transfer_progress.h"
#include "platform/loop.h"
#include "registry/app_context.h"
#include "registry/link_types.h"

using namespace session_links;

namespace {

constexpr std::size_t kEightByteForm = 8;
// A read request's 16-bit count and a 0x5A request's 16-bit address.
constexpr std::uint32_t kLast16BitAddress = 0xFFFF;

}  // namespace

bool CPanel::SendSessionMessage(std::uint8_t opcode, std::uint32_t address, std::vector<std::uint8_t> data) {
    if (!ConnectionOpen()) return false;
    if (opcode == 0) {
        theService().ShowMessageById(32825);
        return false;
    }
    const bool extended_protocol = NewerProtocol();
    std::vector<std::uint8_t> payload;
    if (opcode < 0x20) {
        // A short frame carries nothing but its opcode.
    } else if (opcode == panel_op::VariableDownload) {
        if (data.size() > 176) return false;
        AppendLe16(payload, address);
        payload.push_back(static_cast<std::uint8_t>(data.size()));
        payload.insert(payload.end(), data.begin(), data.end());
    } else if (opcode == panel_op::ExtendedWrite && address >= kLast16BitAddress && extended_protocol) {
        // From 0xFFFF up: the address bytes FF FF of the 16-bit form are
        // the panel's marker of this one.
        if (data.size() > 172) return false;
        AppendLe16(payload, kLast16BitAddress);
        payload.push_back(static_cast<std::uint8_t>(data.size() + 4));
        AppendLe32(payload, address);
        payload.insert(payload.end(), data.begin(), data.end());
    } else if (opcode == panel_op::ExtendedWrite) {
        AppendLe16(payload, address);
        payload.insert(payload.end(), data.begin(), data.end());
    } else if (opcode == panel_op::VariableUploadRequest && address > kLast16BitAddress && extended_protocol) {
        AppendLe16(payload, kLast16BitAddress);
        payload.insert(payload.end(), data.begin(), data.end());
    } else {
        // The 8-byte form: what the caller gives, then the image's bytes.
        if (data.size() > kEightByteForm) return false;
        const std::uint32_t limit = ProtocolAddressLimit();
        for (std::size_t i = data.size(); i < kEightByteForm; ++i) {
            const std::uint32_t at = address + static_cast<std::uint32_t>(i);
            data.push_back(at < limit ? Image().Byte(at) : 0);
        }
        AppendLe16(payload, address);
        payload.insert(payload.end(), data.begin(), data.end());
    }
    return TransmitFrame(BuildFrame(opcode, payload));
}

bool CPanel::SendMemoryMessage(std::uint8_t command, std::uint32_t address, const std::vector<std::uint8_t>& data) {
    if (m_memoryAccess) return m_memoryAccess->SendMemoryMessage(command, address, data);
    return SendSessionMessage(command, address, data);
}

bool CPanel::SendShortMessage(std::uint8_t opcode, std::vector<std::uint8_t> data) {
    if (opcode < 0x20) return SendSessionMessage(opcode, 0, {});
    if (!ConnectionOpen()) return false;
    data.resize(10, 0);
    return TransmitFrame(BuildFrame(opcode, data));
}

bool CPanel::WriteMemoryBlock(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    if (m_memoryAccess) return m_memoryAccess->WriteMemoryBlock(address, data);
    if (data.empty() || data.size() > kEightByteForm) return false;
    const std::uint8_t opcode = NeedsExtendedWrite(address)
                                    ? panel_op::ExtendedWrite
                                    : static_cast<std::uint8_t>(panel_op::WriteBase + data.size());
    if (!SendSessionMessage(opcode, address, data)) return false;
    return WaitForReply(0);
}

bool CPanel::ReadMemory(std::uint8_t command, std::uint32_t address, int block_count) {
    if (m_memoryAccess) return m_memoryAccess->ReadMemory(command, address, block_count);
    if (block_count <= 0) return false;
    return ReadMemory(address, static_cast<std::uint32_t>(block_count) * 8u);
}

bool CPanel::ReadMemory(std::uint32_t address, std::uint32_t count) {
    if (m_nBlockSize <= 0) return false;
    return ReadMemoryInBlocks(address, count, static_cast<std::uint32_t>(m_nBlockSize));
}

bool CPanel::ReadMemoryInBlocks(std::uint32_t address, std::uint32_t count, std::uint32_t block_size) {
    // A cancel belongs to the transfer it was given in, not to this read.
    m_transfers.ClearAbortUpload();
    // Address 0 is never asked for through a message.
    if (count == 0 || address == 0 || block_size == 0) return false;
    const int blocks = static_cast<int>((count + block_size - 1) / block_size);
    // The 8-byte request carries a 16-bit address: it cannot reach beyond.
    if (block_size == 8 && address + static_cast<std::uint32_t>(blocks) * 8u - 1 > kLast16BitAddress) return false;
    m_nDataFrames = 0;
    if (block_size != 8) PumpMessagesFor(140);
    CTarvMsg message;
    if (block_size == 8) {
        message.SetCommand(panel_op::PartUploadRequest);
        if (message.AddCountAndAddress(address, blocks) != 1) return false;
    } else {
        message.SetCommand(panel_op::VariableUploadRequest);
        if (message.AddCountAndAddress(address, static_cast<int>(count)) != 1) return false;
        if (message.AddByte(address, static_cast<std::uint8_t>(block_size), true) != 1) return false;
    }
    // The frames of this request are no repeats of an earlier one's.
    m_nLastReplyAddress = -1;
    m_nLastReplyExtAddress = -1;
    m_nReadStart = address;
    m_nReadStoredEnd = address;
    m_nReadEnd = address + (block_size == 8 ? static_cast<std::uint32_t>(blocks) * 8u : count);
    if (!message.Send()) return false;
    m_bReadIconToggle = !m_bReadIconToggle;
    SetStatusIcon(m_bReadIconToggle ? 1 : 2);
    // Done when every byte up to the last address is in: repeats of a frame
    // whose acknowledge the panel missed, and the frames of a request sent
    // again, do not count twice.
    AppContext::current().loop().runUntil(
        [&] { return m_transfers.IsUploadAbortRequested() || m_sessionFlags == 0 || m_nReadStoredEnd >= m_nReadEnd; }, WaitDeadline_ms());
    if (m_transfers.IsUploadAbortRequested() || m_sessionFlags == 0) return false;
    return m_nReadStoredEnd >= m_nReadEnd;
}

bool CPanel::ReadCell(CTableDef* table, int column, int record) {
    if (!table || column < 0 || column >= table->GetHeadingCount()) return false;
    if (record != 0 && (record < 0 || record >= table->GetRowCount())) return false;
    const std::uint32_t address = table->GetFieldAddress(record, column);
    if (address == 0) return false;
    m_transfers.ClearAbortUpload();
    m_nLastReplyAddress = -1;
    m_nLastReplyExtAddress = -1;
    const int size = std::max(table->GetFieldSize(column, false), 1);
    return ReadMemory(address, static_cast<std::uint32_t>(size));
}

void CPanel::OnMemoryData(const std::uint8_t* f, std::size_t length) {
    const std::uint8_t opcode = f[1];
    const std::uint32_t address16 = ReadLe16(f + 2);
    const bool extended_protocol = NewerProtocol();
    const bool extended = opcode == panel_op::VariableUpload && extended_protocol && address16 == 0xFFFF;
    std::size_t data_at = 4;
    std::size_t count = 8;
    std::uint32_t address = address16;
    if (opcode == panel_op::VariableUpload) {
        data_at = extended ? 9 : 5;
        count = f[4];
        if (extended) {
            // The length counts the 4 address bytes.
            if (count < 4 || length < 11) return;
            count -= 4;
            address = ReadLe32(f + 5);
        }
    }
    // Only what lies inside the frame (before its checksum and end byte).
    if (data_at + count + 2 > length) return;

    SessionLink* link = ComDlg();
    if ((m_sessionFlags & (kBlockDownload | kListDownload)) && link && link->connectionState == kModemDataLine) return;
    ++m_nDataFrames;
    if (m_transfers.IsUploadAbortRequested()) {
        // A cancelled whole upload leaves the site as it was; a list upload
        // sees the cancel in its own read and does the same.
        const bool whole_upload = (m_sessionFlags & kWholeUpload) != 0;
        SendSessionMessage(panel_op::CancelUpload, 0, {});
        m_sessionFlags &= ~(kWaitingReply | kWholeUpload | kListUpload);
        SetStatusIcon(3);
        if (whole_upload) m_transfers.RestoreUploadSnapshot();
        return;
    }
    Acknowledge();
    const std::int64_t last = extended ? m_nLastReplyExtAddress : m_nLastReplyAddress;
    if (static_cast<std::int64_t>(extended ? address : address16) == last) {
        SetStatusIcon(1);
        return;
    }

    bool clear = true;
    if (opcode == panel_op::DownloadData && m_lastFrame.size() == 14 && m_lastFrame[1] == panel_op::PartUploadRequest) {
        const std::uint32_t request_address = ReadLe16(m_lastFrame.data() + 2);
        const std::uint32_t request_blocks = ReadLe16(m_lastFrame.data() + 4);
        clear = address16 + 7 == request_address + 8 * request_blocks - 1;
    } else if (opcode == panel_op::VariableUpload && m_lastFrame.size() >= 14 &&
               m_lastFrame[1] == panel_op::VariableUploadRequest) {
        const std::uint32_t request_count = ReadLe16(m_lastFrame.data() + 4);
        if (!extended_protocol && address16 == 0xFFFF) {
            clear = true;
        } else {
            const std::uint32_t request_address =
                extended ? ReadLe32(m_lastFrame.data() + 7) : ReadLe16(m_lastFrame.data() + 2);
            const std::int64_t request_end = static_cast<std::int64_t>(request_address) + request_count - 1;
            const std::int64_t frame_end = static_cast<std::int64_t>(address) + static_cast<std::int64_t>(count) - 1;
            clear = frame_end <= request_end;
        }
    }
    if (clear) m_sessionFlags &= ~kWaitingReply;
    if (TransferProgress* progress = Progress()) progress->Step(1);
    m_nLastReplyAddress = address16;
    m_nLastReplyExtAddress = extended ? address : address16;
    if (address >= m_nReadStart && address <= m_nReadStoredEnd)
        m_nReadStoredEnd = std::max(m_nReadStoredEnd, address + static_cast<std::uint32_t>(count));
    const std::uint32_t limit = ProtocolAddressLimit();
    if (address < limit) Image().Write(address, {f + data_at, std::min<std::size_t>(count, limit - address)});
    SetStatusIcon(1);
}
