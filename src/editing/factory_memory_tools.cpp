#include "editing/factory_memory_tools.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "editing/hex_file_reader.h"
#include "editing/hex_file_writer.h"
#include "model/memory_image.h"
#include "model/user_messages.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/tarv_msg.h"
#include "panel/transfer_progress.h"
#include "platform/presenter.h"
#include "platform/text.h"

namespace {
constexpr std::uint32_t kLast16BitAddress = 0xFFFF;
}  // namespace

FactoryMemoryTools::FactoryMemoryTools(CPanel& panel, UserMessages& messages, platform::Presenter& presenter,
                                       TransferProgress* progress)
    : m_panel(panel), m_messages(messages), m_presenter(presenter), m_progress(progress) {}

std::uint32_t FactoryMemoryTools::MemoryEnd() const {
    // The session keeps and reads the panel's bytes below the protocol's
    // address limit only; the tools stop where it does.
    const std::uint64_t end = ProtocolAddressLimit();
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, m_panel.Image().Size()));
}

bool FactoryMemoryTools::IsLoggedIn() const { return (m_panel.GetSessionFlags() & CPanel::kLoggedIn) != 0; }

void FactoryMemoryTools::Tell(const std::string& text) const { m_messages.ShowMessage(text, platform::mb::Ok); }

void FactoryMemoryTools::StartProgress(const std::string& caption, int steps) {
    if (m_progress && m_progress->HasWindow()) m_progress->Start(caption, "Progress: 0%", "", steps);
}

void FactoryMemoryTools::StepProgress(int steps) {
    if (m_progress && m_progress->IsVisible()) m_progress->Step(steps);
}

void FactoryMemoryTools::CloseProgress() {
    if (m_progress && m_progress->IsVisible()) m_progress->Close();
}

bool FactoryMemoryTools::CancelRequested() const { return m_panel.Transfers().IsDownloadAbortRequested(); }

bool FactoryMemoryTools::SendBlock(std::span<const std::uint8_t> bytes, std::uint32_t address) {
    while (!bytes.empty()) {
        // From 0xFFFF up the write carries its 32-bit address; below, the
        // counted write with a 16-bit address, which must not run past it.
        const bool extended = NeedsExtendedWrite(address);
        if (!extended && address >= kLast16BitAddress) return false;  // beyond what the panel reaches
        std::size_t count = std::min(bytes.size(), kBlockMessageBytes);
        if (!extended && address < kLast16BitAddress) count = std::min<std::size_t>(count, kLast16BitAddress - address);
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        const std::uint8_t opcode = extended ? panel_op::ExtendedWrite : panel_op::VariableDownload;
        if (!m_panel.SendMemoryMessage(opcode, address, data)) return false;
        if (!m_panel.WaitForReply(0)) return false;
        bytes = bytes.subspan(count);
        address += static_cast<std::uint32_t>(count);
    }
    return true;
}

std::string FactoryMemoryTools::HexLine(std::span<const std::uint8_t> bytes, std::uint32_t address) {
    std::vector<std::uint8_t> record{static_cast<std::uint8_t>(bytes.size()), static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address), hex_format::kData};
    record.insert(record.end(), bytes.begin(), bytes.end());
    std::string data;
    for (std::uint8_t b : bytes) data += platform::format("%02X", b);
    return platform::format(":%02X %04X 00 %s %02X", static_cast<unsigned>(bytes.size()), address, data.c_str(),
                            hex_format::Checksum(record));
}

bool FactoryMemoryTools::SaveImageAsHex(std::string file_name) {
    return SaveImageRange(std::move(file_name), 0, MemoryEnd());
}

bool FactoryMemoryTools::SaveImageRange(std::string file_name, std::uint32_t first, std::uint32_t end) {
    if (file_name.empty())
        file_name = platform::format("upload_%04lld.hex", static_cast<long long>(std::time(nullptr)));
    HexFileWriter writer(file_name);
    bool written = writer.Open();
    const std::span<const std::uint8_t> image = m_panel.Image().Bytes();
    // Records stand on 16-byte boundaries; a first address inside one
    // starts with the rest of that record.
    for (std::uint32_t address = first; written && address < end;) {
        const std::uint32_t next = std::min<std::uint32_t>((address / 16 + 1) * 16, end);
        written = writer.WriteData(image.subspan(address, next - address), address);
        address = next;
    }
    if (!writer.Close()) written = false;
    if (!written) Tell("Could not save file \n because could not open file: " + file_name);
    return written;
}

bool FactoryMemoryTools::UploadWholeMemory(const std::string& file_name) {
    if (!IsLoggedIn()) {
        Tell("Sorry but Panel is not connected");
        return false;
    }
    // The file holds what was read or nothing at all: address 0 is never
    // read through a message.
    const std::uint32_t end = MemoryEnd();
    if (end <= 1 || !m_panel.UploadRange(1, end - 1, "")) return false;
    m_panel.CloseProgress();
    return SaveImageRange(file_name, 1, end);
}

FactoryMemoryTools::DownloadResult FactoryMemoryTools::DownloadHexFile(const std::string& file_name) {
    DownloadResult result;
    if (!IsLoggedIn()) {
        result.connected = false;
        Tell("Sorry but Panel is not connected");
        return result;
    }
    HexFileReader reader(file_name, m_presenter);
    // A file of the whole memory that runs up to and including the limit
    // (as earlier versions saved it) is taken; the byte at the limit,
    // which the session never reads or keeps, is not sent.
    const std::uint32_t end = MemoryEnd();
    reader.LimitToMemory(static_cast<std::uint64_t>(end) + 1);
    result.read = reader.Open();
    if (!result.read) {
        Tell("error during open file\n" + result.read.Describe());
        return result;
    }
    StartProgress("Downloding Data ...", static_cast<int>(ProtocolAddressLimit()));
    m_panel.Transfers().ClearAbortDownload();
    int index = 0;
    for (; index < kMaxDownloadRecords; ++index) {
        const HexRecord* record = reader.ReadRecord(static_cast<std::size_t>(index));
        if (!record) break;
        const std::span<const std::uint8_t> bytes(record->bytes);
        const std::size_t inside =
            record->address < end ? std::min<std::size_t>(bytes.size(), end - record->address) : 0;
        if (SendBlock(bytes.first(inside), record->address)) {
            ++result.sent;
            StepProgress(16);
            if (CancelRequested()) {
                result.cancelled = true;
                break;
            }
        } else {
            ++result.failures;
            // A link that is gone fails every further record the same way.
            if (!IsLoggedIn()) break;
        }
    }
    CloseProgress();
    if (result.failures > 0)
        Tell(platform::format("faled to send %d messages to Box\nEnd Download Hex File", result.failures));
    else if (!result.cancelled && index < kMaxDownloadRecords)
        Tell("End Download Hex File");
    return result;
}

FactoryMemoryTools::ResetResult FactoryMemoryTools::ResetMemory(std::uint8_t fill) {
    ResetResult result;
    result.first = kResetStart;
    result.end = std::max(MemoryEnd(), kResetStart);
    if (!IsLoggedIn()) {
        result.connected = false;
        Tell("Sorry but Panel is not connected");
        return result;
    }
    const std::vector<std::uint8_t> block(kResetBlockBytes, fill);
    StartProgress("Downloding Data ...", static_cast<int>(ProtocolAddressLimit()));
    m_panel.Transfers().ClearAbortDownload();
    // Consecutive blocks: each address is written once, and the last block
    // stops at the end of the memory.
    for (std::uint32_t address = result.first; address < result.end; address += kResetBlockBytes) {
        const std::size_t count = std::min<std::size_t>(kResetBlockBytes, result.end - address);
        if (SendBlock(std::span(block).first(count), address)) {
            ++result.blocks;
            StepProgress(16);
        } else if (++result.failures > kMaxResetFailures || !IsLoggedIn()) {
            break;
        }
        if (CancelRequested()) {
            result.cancelled = true;
            break;
        }
    }
    CloseProgress();
    if (result.failures > 0)
        Tell(platform::format("faled to send %d messages to Box\nEnd Download Reset Hex File", result.failures));
    return result;
}
