#pragma once
// What a simulated panel is: its identity, its download code, its protocol
// generation and memory, its state at login, its event log and clock, and
// how patiently it waits for the program.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panelsim/event_log.h"
#include "panelsim/panel_clock.h"

namespace panelsim {

// The state the panel reports at identification.
enum class PanelState : std::uint8_t {
    Disarm = 0,
    ExitDelayHome = 1,
    ExitDelayAway = 2,
    EntryDelay = 3,
    Home = 4,
    Away = 5,
    UserTest = 6,
    Download = 7,
    Programming = 8,
};

// The bytes of the identification frame: head 2..5, subtype 6, type 7,
// family 8, state 9, partitions 10, tail 11.
struct PanelIdentity {
    std::uint8_t type = 0;
    std::uint8_t subtype = 21;
    std::uint8_t family = 0;
    std::uint8_t partitions = 0;
    std::array<std::uint8_t, 4> head{};
    std::uint8_t tail = 0;
};

struct PanelConfig {
    PanelIdentity identity;
    // Four hexadecimal digits; the login frame carries them as two bytes.
    // The panel keeps its codes in its memory (high digits first), where the
    // program can change them; "0000" there lets nobody in.
    std::string downloadCode = "5555";
    std::string installerDownloadCode;         // empty: left as the memory holds it
    std::uint32_t downloadCodeAddress = 526;   // 0: the code lives outside the memory
    std::uint32_t installerCodeAddress = 528;  // 0: no installer download code
    // Where a newer panel keeps the tag its message-layer frames carry; the
    // program reads it with the communication settings and tags its own
    // frames with it. 0: the tag lives outside the memory.
    std::uint32_t frameTagAddress = 0;
    // Generation 3 and above address memory beyond 64 KiB (the FF FF
    // address marker) and have twice the memory.
    int protocolGeneration = 2;
    // Identifies with 0x3C and streams a whole-memory upload in counted
    // 0x3F frames instead of 8-byte 0x33 frames.
    bool variableBlocks = false;
    // 0: by type and generation (memorySizeFor).
    std::uint32_t memorySize = 0;
    // Bytes a whole-memory upload streams from address 0 (the model's
    // memory sizes for 8-byte and for larger blocks).
    std::uint32_t uploadBytes8 = 2744;
    std::uint32_t uploadBytesVariable = 0x12000;

    PanelState state = PanelState::Disarm;
    bool refuseLoginWhenArmed = false;
    bool installerMenuActive = false;
    // Some panels acknowledge the login frame before they identify.
    bool acknowledgeLogin = false;

    // Frames that need the program's acknowledge are sent again after this
    // silence, this many times, before the panel gives up on them.
    int ackTimeout_ms = 1000;
    int maxResends = 3;
    // The panel leaves programming mode after this much silence (0: never).
    int idleLogout_ms = 240000;
    // After this many wrong download codes in a row the panel stops
    // listening to logins for lockout_ms (0 attempts: never).
    int lockoutAttempts = 6;
    int lockout_ms = 30000;

    EventLogLayout eventLog;
    CivilTime clockStart;

    // What the memory holds at start beyond zeros (the panel's own
    // defaults), as blocks of bytes at their addresses.
    struct MemoryBlock {
        std::uint32_t address = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<MemoryBlock> initialMemory;

    // Where a newer panel's memory keeps each device type's enrolled mark
    // (0 none, 1 enrolled, 2 pre-enrolled) and sub type, one byte each for
    // `slots` devices `step` bytes apart. The simulator writes them from its
    // enrollment side, so that an upload shows the devices it lists.
    struct DeviceMarks {
        std::uint8_t type = 0;  // the enrollment side's device type
        std::uint16_t slots = 0;
        std::uint32_t enrolledAt = 0;
        std::optional<std::uint32_t> subTypeAt;  // none: the memory keeps no sub type
        std::uint32_t step = 1;
    };
    std::vector<DeviceMarks> deviceMarks;

    // The sample models the program ships: "classic30" (older family,
    // 8-byte blocks) and "harbour64" (newer family, larger blocks).
    static std::optional<PanelConfig> preset(std::string_view model);
    // The memory a panel of this type and generation has.
    static std::uint32_t memorySizeFor(std::uint8_t type, int protocol_generation);
    std::uint32_t effectiveMemorySize() const;
    // The two login bytes of the download code; none unless it is four
    // hexadecimal digits.
    static std::optional<std::array<std::uint8_t, 2>> codeBytes(std::string_view code);
};

// Where the clock block lies in memory: second, minute, hour, day, month,
// year - 2000, flags (bit 0 time set, bit 1 date set), one spare byte.
inline constexpr std::uint32_t kClockAddress = 248;
inline constexpr std::uint32_t kClockBytes = 8;

}  // namespace panelsim
