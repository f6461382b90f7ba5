#pragma once
// The whole-memory commands of the factory tools: a block write, the memory
// image saved as an Intel HEX file, a HEX file downloaded into the panel,
// the upper memory filled with one byte, and the whole memory read. The
// factory parameter page and the memory map share them. Messages are plain
// message boxes; nothing here reaches the program's objects by itself.

#include <cstdint>
#include <span>
#include <string>

#include "editing/hex_text_parser.h"

class CPanel;
class TransferProgress;
class UserMessages;
namespace platform {
class Presenter;
}

class FactoryMemoryTools {
public:
    // The most records a HEX download sends.
    static constexpr int kMaxDownloadRecords = 8192;
    // The most bytes one block-write message carries.
    static constexpr std::size_t kBlockMessageBytes = 172;
    // The reset fills the memory from here to its end.
    static constexpr std::uint32_t kResetStart = 0x10001;
    static constexpr std::size_t kResetBlockBytes = 8192;
    static constexpr int kMaxResetFailures = 20;

    // progress may be null (no progress window).
    FactoryMemoryTools(CPanel& panel, UserMessages& messages, platform::Presenter& presenter,
                       TransferProgress* progress);

    // One past the last address of the panel memory the session reads and
    // keeps: the protocol's address limit (0xFFFF, or 0x1FFFF from
    // generation 3), never beyond the image.
    std::uint32_t MemoryEnd() const;
    bool IsLoggedIn() const;

    // Writes the bytes from the address in ';' messages of at most 172
    // bytes, each waited for; false at the first that fails.
    bool SendBlock(std::span<const std::uint8_t> bytes, std::uint32_t address);

    // Saves the image up to MemoryEnd() in 16-byte records; an empty name
    // takes "upload_<seconds>.hex". False (and told) when the file could
    // not be written.
    bool SaveImageAsHex(std::string file_name);
    // The same for the range [first, end).
    bool SaveImageRange(std::string file_name, std::uint32_t first, std::uint32_t end);

    // Reads the whole memory into the image and saves what was read as a
    // HEX file. Nothing is saved when the read did not finish.
    bool UploadWholeMemory(const std::string& file_name);

    struct DownloadResult {
        HexReadResult read;  // the file's check: a fault sends nothing
        int sent = 0;        // records written
        int failures = 0;    // records that could not be written
        bool cancelled = false;
        bool connected = true;
    };
    // Checks the whole file first (shape, checksums, record types, data
    // inside the memory; a byte at the limit itself is taken but not sent)
    // and writes nothing when it is refused; then sends its records, at
    // most kMaxDownloadRecords, until Cancel.
    DownloadResult DownloadHexFile(const std::string& file_name);

    struct ResetResult {
        int blocks = 0;  // blocks written
        int failures = 0;
        bool cancelled = false;
        bool connected = true;
        std::uint32_t first = 0;  // the range filled: [first, end)
        std::uint32_t end = 0;
    };
    // Fills [kResetStart, MemoryEnd()) with the byte, each address once, in
    // blocks of kResetBlockBytes; Cancel stops it; more than
    // kMaxResetFailures failed blocks stop it.
    ResetResult ResetMemory(std::uint8_t fill);

    // A list line of one record: ":%02X %04X 00 <bytes> %02X".
    static std::string HexLine(std::span<const std::uint8_t> bytes, std::uint32_t address);

private:
    void Tell(const std::string& text) const;
    void StartProgress(const std::string& caption, int steps);
    void StepProgress(int steps);
    void CloseProgress();
    bool CancelRequested() const;

    CPanel& m_panel;
    UserMessages& m_messages;
    platform::Presenter& m_presenter;
    TransferProgress* m_progress;
};
