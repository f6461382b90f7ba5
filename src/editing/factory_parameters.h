#pragma once
// The factory tool's controller: pages of the panel's own EEPROM parameters
// read from the panel into the memory image, edited and written back a row
// or a page at a time; the panel's debug-log queue decoded; and the "Hex
// File" page's whole-memory commands (FactoryMemoryTools). Every value
// passes through the image. CFactoryParametersView shows it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editing/factory_parameter_pages.h"
#include "platform/signal.h"

class CPanel;
class FactoryMemoryTools;
class UserMessages;
namespace platform {
class Presenter;
}

class CFactoryParameters {
public:
    static constexpr std::uint8_t kFillBytes[3] = {0xFF, 0x5A, 0xA5};

    // debug_log_folder: where "dbgLog.txt" is written.
    CFactoryParameters(CPanel& panel, UserMessages& messages, platform::Presenter& presenter, FactoryMemoryTools& tools,
                       std::filesystem::path debug_log_folder);

    // ---- Pages ----
    int GetCurrentPage() const { return m_page; }
    // Selects a page and fills its values from the image.
    void SelectPage(int page);
    const FactoryParameterPage& Page() const { return m_rows; }
    // The texts of row k's two value boxes (editable, read-only).
    const std::string& ValueText(int row) const { return m_values.at(static_cast<std::size_t>(row)); }
    const std::string& SecondText(int row) const { return m_seconds.at(static_cast<std::size_t>(row)); }
    // The operator's text of an editable box.
    void SetValueText(int row, std::string text);
    // The page's values from the image again.
    void FillPageValues();

    // Stores the page's value boxes into the image; false, with the
    // message, at the first text a hexadecimal page refuses (the rows
    // before it keep their new bytes).
    bool StorePageEdits();
    // Stores the page and writes the row's bytes, one 'Q' message a byte.
    // Nothing is sent when the page's input was refused.
    bool DownloadRow(int row);
    // Stores the page and writes all its rows: 'X' messages of 8 bytes and
    // 'Q' messages for the rest of each run of adjacent rows. The Debug Log
    // page clears the log instead. Nothing is sent when input was refused.
    bool DownloadPage();
    // Reads the page's range from the panel and shows it.
    bool UploadPage();
    bool ClearDebugLog();

    // ---- Debug log ----
    const std::vector<std::string>& DebugLogLines() const { return m_logLines; }

    // ---- Hex File page ----
    int GetFillChoice() const { return m_fillChoice; }
    void SetFillChoice(int choice);
    std::uint8_t FillByte() const { return kFillBytes[m_fillChoice]; }
    FactoryMemoryTools& Tools() { return m_tools; }
    // The page's commands, each after its question: the whole memory read
    // and saved as the file, the file written into the panel, the upper
    // memory filled with the chosen byte.
    bool UploadWholeMemory(const std::string& file_name);
    bool DownloadHexFile(const std::string& file_name);
    bool ResetMemory();
    // Lists the records of a HEX file (nothing, and told, when it is refused).
    bool ShowHexFile(const std::string& file_name);
    const std::vector<std::string>& HexLines() const { return m_hexLines; }
    // The listed line's popup: its bytes written to the panel at its
    // address, or the panel's 16 bytes there read into the image and the
    // line shown again from it. False (and told) when that failed.
    enum class HexLineCommand { DownloadLine, UploadLine };
    bool OnHexLineCommand(int line, HexLineCommand command);

    platform::Signal<> changed;

private:
    bool SendByteMessages(std::uint32_t address, int count);
    bool SendEightBytes(std::uint32_t address);
    void DecodeDebugLog();
    std::string DebugLogLine(std::uint32_t record_address) const;

    CPanel& m_panel;
    UserMessages& m_messages;
    platform::Presenter& m_presenter;
    FactoryMemoryTools& m_tools;
    std::filesystem::path m_debugLogFolder;
    int m_page = 0;
    FactoryParameterPage m_rows;
    std::vector<std::string> m_values;
    std::vector<std::string> m_seconds;
    std::vector<std::string> m_logLines;
    std::vector<std::string> m_hexLines;
    int m_fillChoice = 0;
};
