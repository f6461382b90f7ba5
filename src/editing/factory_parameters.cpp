/*
 * Edits pages of the panel's EEPROM parameters by way of the memory image. SelectPage loads a
 * page's rows, FillPageValues turns image bytes into texts, and StorePageEdits turns the texts
 * back into image bytes. The downloads then send what the image holds, so edits must be stored
 * before anything is sent; the upload goes the other way, panel to image to texts. Page 8 decodes
 * the debug-log queue, and page 9 lists HEX records whose lines can be sent or read again. Sending
 * loops go on after a failed message but stop once the login flag is gone.
 */
#include "editing/factory_parameters.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "editing/factory_memory_tools.h"
#include "editing/hex_file_reader.h"
#include "model/memory_image.h"
#include "model/user_messages.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "platform/presenter.h"
#include "platform/text.h"

namespace {

constexpr std::uint8_t kWriteByte = panel_op::ByteWrite;    // 'Q'
constexpr std::uint8_t kWriteEight = panel_op::BlockWrite;  // 'X'
constexpr int kDebugRecordBytes = 6;

// Indexed by the event code, so the order of the names is part of the panel's format. The last
// code with a name is 20.
const char* const kDebugEventNames[] = {
    "GPRS_IP_FAIL",         "GPRS_NET_FAIL",     "GSM_NET_FAIL",      "TCP_SOCKET1_FAIL",    "TCP_SOCKET2_FAIL",
    "CMDM_COM_FAIL",        "CMDM_RSSI_FAIL",    "CMDM_HW_RESET_ON",  "CMDM_DETECTION_FAIL", "PSTN_RCVR1_ACK_FAIL",
    "PSTN_RCVR2_ACK_FAIL",  "IP_RCVR1_ACK_FAIL", "IP_RCVR2_ACK_FAIL", "SMS_SEND_FAIL",       "SRN585_SEND_FAIL",
    "PSTN_FATAL_ERR_FAIL",  "GSM_SIM_FAIL",      "GSM_PIN_CODE_FAIL", "TRBL_SPARE_FAIL",     "TRBL_SW_WATCHDOG_FAIL",
    "TRBL_PC2_MDM_COM_FAIL"};

// A code past the table gives an empty text, which leaves the end of the log line blank.
const char* EventName(unsigned code) { return code < std::size(kDebugEventNames) ? kDebugEventNames[code] : ""; }

// A row's value: its bytes little-endian, at most 4.
std::uint32_t RowValue(const MemoryImage& image, const FactoryParameterRow& row) {
    // Goes from the highest byte down, so the bytes 34 12 of a two-byte row give 0x1234. A row of
    // size 0 skips the loop and gives 0.
    std::uint32_t value = 0;
    for (int i = std::min(row.size, 4) - 1; i >= 0; --i)
        value = (value << 8) | image.Byte(row.address + static_cast<std::uint32_t>(i));
    return value;
}

}  // namespace

CFactoryParameters::CFactoryParameters(CPanel& panel, UserMessages& messages, platform::Presenter& presenter,
                                       FactoryMemoryTools& tools, std::filesystem::path debug_log_folder)
    : m_panel(panel),
      m_messages(messages),
      m_presenter(presenter),
      m_tools(tools),
      m_debugLogFolder(std::move(debug_log_folder)) {
    // Loads the first page at once, so that m_rows and both text lists agree before a view asks
    // for them.
    SelectPage(0);
}

void CFactoryParameters::SelectPage(int page) {
    // A page number outside the range leaves the current page and its texts as they are.
    if (page < 0 || page >= factory_pages::kPageCount) return;
    m_page = page;
    // The rows must be in place first, because FillPageValues sizes the text lists by them.
    m_rows = GetParameterPage(page);
    FillPageValues();
}

void CFactoryParameters::SetValueText(int row, std::string text) {
    // A row outside the page is ignored here, while ValueText and SecondText throw for one, as
    // they read with at().
    if (row >= 0 && static_cast<std::size_t>(row) < m_values.size())
        m_values[static_cast<std::size_t>(row)] = std::move(text);
}

void CFactoryParameters::SetFillChoice(int choice) {
    // FillByte indexes kFillBytes without a check of its own, so this test is what keeps
    // m_fillChoice in range.
    if (choice >= 0 && choice < static_cast<int>(std::size(kFillBytes))) m_fillChoice = choice;
}

void CFactoryParameters::FillPageValues() {
    // Both lists get one entry for each row, shown or not, so a row number fits all three lists.
    // Edits not yet stored are lost here.
    m_values.assign(m_rows.rows.size(), {});
    m_seconds.assign(m_rows.rows.size(), {});
    const bool hex = factory_pages::IsHexPage(m_page);
    for (std::size_t k = 0; k < m_rows.rows.size(); ++k) {
        const FactoryParameterRow& row = m_rows.rows[k];
        if (!row.shown) continue;
        const std::uint32_t value = RowValue(m_panel.Image(), row);
        // The editable box has the page's own base and the second box the other one: 255 shows as
        // "0xFF" and "255" on a hexadecimal page, and the other way round elsewhere.
        m_values[k] = platform::format(hex ? "0x%X" : "%u", value);
        m_seconds[k] = platform::format(hex ? "%u" : "0x%X", value);
    }
    // Each refill of the log page decodes the queue anew, and so can also rewrite the log file.
    if (m_page == factory_pages::kDebugLogPage) DecodeDebugLog();
    changed.notify();
}

bool CFactoryParameters::StorePageEdits() {
    const bool hex = factory_pages::IsHexPage(m_page);
    for (std::size_t k = 0; k < m_rows.rows.size(); ++k) {
        const FactoryParameterRow& row = m_rows.rows[k];
        // The text of a row that is not shown is empty. A hexadecimal page would refuse it and a
        // decimal page would store 0 over the row's bytes.
        if (row.size == 0 || !row.shown) continue;
        std::uint32_t value = 0;
        if (hex) {
            std::string text = m_values[k];
            // Upper case lets the one comparison with "0X" accept both "0x" and "0X".
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Three characters are the least that hold the prefix and one digit, so "0x" alone is
            // refused.
            if (text.size() < 3 || text.compare(0, 2, "0X") != 0) {
                m_messages.ShowMessage("Must be Hex format '0x' ", platform::mb::Ok);
                return false;
            }
            const std::string digits = text.substr(2);
            // strtoul would stop quietly at a wrong character, so the digits are checked before
            // the conversion.
            if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); })) {
                m_messages.ShowMessage("Must be Hex format '0x' [0-9, A-F]", platform::mb::Ok);
                return false;
            }
            // Only the low 32 bits count.
            const std::string low = digits.size() > 8 ? digits.substr(digits.size() - 8) : digits;
            // For "0x123456789" the text converted is "23456789", which gives 0x23456789.
            value = static_cast<std::uint32_t>(std::strtoul(low.c_str(), nullptr, 16));
        } else {
            // The decimal pages refuse nothing: text that does not begin with a number gives 0.
            value = static_cast<std::uint32_t>(std::atoll(m_values[k].c_str()));
        }
        std::vector<std::uint8_t> bytes;
        // Low byte first, as RowValue reads it: 0x1234 in a two-byte row is stored as 34 12. Upper
        // bytes that do not fit the row are dropped, so 300 in a one-byte row becomes 44. In a row
        // longer than 4 bytes the rest stays untouched.
        for (int i = 0; i < std::min(row.size, 4); ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        m_panel.Image().Write(row.address, bytes);
    }
    return true;
}

// Sends the image's bytes one message at a time, each waiting for its reply before the next. A
// failed byte makes the result false but the others are still tried; a count of 0 succeeds without
// sending.
bool CFactoryParameters::SendByteMessages(std::uint32_t address, int count) {
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i);
        // No reply is awaited for a message that could not be sent.
        if (!m_panel.SendMemoryMessage(kWriteByte, at, {m_panel.Image().Byte(at)}) || !m_panel.WaitForReply(0))
            all = false;
        // Without the login the remaining bytes are not tried.
        if (!(m_panel.GetSessionFlags() & CPanel::kLoggedIn)) return false;
    }
    return all;
}

// Takes 8 bytes from the image at any address; the caller must make sure that all of them belong
// to what it means to write.
bool CFactoryParameters::SendEightBytes(std::uint32_t address) {
    return m_panel.SendMemoryMessage(kWriteEight, address, m_panel.Image().Read(address, 8)) && m_panel.WaitForReply(0);
}

bool CFactoryParameters::DownloadRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.rows.size()) return false;
    // This stores all the page's boxes, not just this row's, so a bad text in another row also
    // stops the download.
    if (!StorePageEdits()) return false;
    // Shows the values as stored, so a typed "0x0a" becomes "0xA".
    FillPageValues();
    const FactoryParameterRow& entry = m_rows.rows[static_cast<std::size_t>(row)];
    // A box holds at most 32 bits, so only the first 4 bytes of a longer row go out; DownloadPage
    // sends such rows whole.
    return SendByteMessages(entry.address, std::min(entry.size, 4));
}

bool CFactoryParameters::DownloadPage() {
    // The two special pages are handled before the edits are stored, as neither sends rows to the
    // panel.
    if (m_page == factory_pages::kDebugLogPage) return ClearDebugLog();
    if (m_page == factory_pages::kHexFilePage) return false;
    if (!StorePageEdits()) return false;
    FillPageValues();
    // Runs of rows whose bytes follow one another.
    bool all = true;
    std::size_t k = 0;
    // Rows of 4, 4 and 2 bytes at 0x100, 0x104 and 0x108 form one run from 0x100 to 0x10A: one
    // message of 8 bytes, then two single bytes. A gap in the addresses or a row of size 0 ends
    // the run. Rows that are not shown are sent too, with the bytes the image has.
    while (k < m_rows.rows.size()) {
        if (m_rows.rows[k].size == 0) {
            ++k;
            continue;
        }
        const std::uint32_t start = m_rows.rows[k].address;
        std::uint32_t end = start;
        // The first pass always matches, since end starts at the row's own address; that moves k
        // on and lets the outer loop finish.
        while (k < m_rows.rows.size() && m_rows.rows[k].size > 0 && m_rows.rows[k].address == end) {
            end += static_cast<std::uint32_t>(m_rows.rows[k].size);
            ++k;
        }
        std::uint32_t address = start;
        // The distance left is compared, not the addresses, so a block never reaches past the end
        // of the run.
        for (; end - address >= 8; address += 8)
            if (!SendEightBytes(address)) {
                all = false;
                if (!(m_panel.GetSessionFlags() & CPanel::kLoggedIn)) return false;
            }
        if (!SendByteMessages(address, static_cast<int>(end - address))) all = false;
        // SendByteMessages reports a lost login only as false, so the flag is looked at again
        // before the next run starts.
        if (!(m_panel.GetSessionFlags() & CPanel::kLoggedIn)) return false;
    }
    return all;
}

// Reads one range from the first row's address, as long as all the row sizes together plus one. It
// relies on the page's rows following one another from the first.
bool CFactoryParameters::UploadPage() {
    if (m_page == factory_pages::kHexFilePage || m_rows.rows.empty()) return false;
    std::uint32_t length = 1;
    for (const FactoryParameterRow& row : m_rows.rows) length += static_cast<std::uint32_t>(row.size);
    const bool read = m_panel.UploadRange(m_rows.rows.front().address, length, "");
    m_panel.CloseProgress();
    // Done after a failed read as well, so the boxes show what the image holds now and unsaved
    // edits are gone.
    FillPageValues();
    return read;
}

// Writes a fixed header straight to the panel, without taking it from the image. Its second byte,
// 1, is the value that DecodeDebugLog takes as an empty log.
bool CFactoryParameters::ClearDebugLog() {
    static constexpr std::uint8_t kEmptyHeader[12] = {0xFF, 0x01, 0x26, 0x26, 0x27, 0x06,
                                                      0x00, 0x00, 0x00, 0x01, 0x00, 0xE2};
    bool all = true;
    for (std::uint32_t i = 0; i < std::size(kEmptyHeader); ++i) {
        const std::uint32_t at = factory_pages::kDebugLogHeader + i;
        if (!m_panel.SendMemoryMessage(kWriteByte, at, {kEmptyHeader[i]}) || !m_panel.WaitForReply(0)) all = false;
        if (!(m_panel.GetSessionFlags() & CPanel::kLoggedIn)) return false;
    }
    return all;
}

// A record is a 16-bit word and a 32-bit count of seconds since 1970, both low byte first. The
// word's low byte is the event code and its high byte the data.
std::string CFactoryParameters::DebugLogLine(std::uint32_t record_address) const {
    const MemoryImage& image = m_panel.Image();
    const unsigned word = image.Byte(record_address) | (image.Byte(record_address + 1) << 8);
    const std::uint32_t raw = image.Byte(record_address + 2) | (image.Byte(record_address + 3) << 8) |
                              (image.Byte(record_address + 4) << 16) |
                              (static_cast<std::uint32_t>(image.Byte(record_address + 5)) << 24);
    // A count with the top bit set, such as FF FF FF FF, turns negative here and gives an empty
    // line, which DecodeDebugLog leaves out.
    const auto seconds = static_cast<std::int32_t>(raw);
    if (seconds < 0) return {};
    const std::time_t time = seconds;
    std::tm utc{};
    // The time is shown as stored, without shifting it to the computer's time zone.
    gmtime_r(&time, &utc);
    const std::string when = platform::format("%02d/%02d/%04d - %02d:%02d:%02d", utc.tm_mday, utc.tm_mon + 1,
                                              utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    const unsigned code = word & 0xFF;
    const unsigned data = word >> 8;
    if (word < 84)
        return platform::format("%s   %s  event = 0x%x  data = 0x%x   %s", when.c_str(), "", code, data,
                                EventName(code));
    if (word >= 128 && word <= 211)
        return platform::format("%s   %s  restore event = 0x%x  data = 0x%x   %s", when.c_str(), "", code, data,
                                EventName(word));
    return platform::format("%s   %s  event = 0x%x  data = 0x%x ", when.c_str(), "", code, data);
}

// Reads the queue's header and records from the image only, so the log is as fresh as the last
// upload.
void CFactoryParameters::DecodeDebugLog() {
    m_logLines.clear();
    const MemoryImage& image = m_panel.Image();
    const std::uint32_t header = factory_pages::kDebugLogHeader;
    const int empty = image.Byte(header + 1);
    const int head = image.Byte(header + 2);
    const int tail = image.Byte(header + 3);
    const int slots = image.Byte(header + 4);
    const int size = image.Byte(header + 5);
    // With either early return a log file written before stays as it was, because it is opened
    // further down.
    if (empty == 1 || slots == 0) {
        m_logLines.push_back("Debug log is empty");
        return;
    }
    // Record addresses are worked out with the fixed size of 6, so a queue with another size would
    // be read at the wrong places.
    if (size != kDebugRecordBytes) {
        m_logLines.push_back(platform::format("item size=%d is wrong should be =%d ", size, kDebugRecordBytes));
        return;
    }
    std::vector<int> records;
    // A head at or before the tail means the queue went round its end. With 6 slots, tail 3 and
    // head 1 the order is 3, 4, 0, 1.
    if (head <= tail) {
        for (int i = tail; i <= slots - 2; ++i) records.push_back(i);
        for (int i = 0; i <= head; ++i) records.push_back(i);
    } else {
        // The queue has not wrapped: the records from the tail to the head.
        for (int i = tail; i <= head && i < slots; ++i) records.push_back(i);
    }
    // The file is replaced at each decoding. When it cannot be opened, the lines still reach the
    // list.
    std::ofstream file(m_debugLogFolder / "dbgLog.txt", std::ios::binary | std::ios::trunc);
    for (int index : records) {
        const std::string line =
            DebugLogLine(factory_pages::kDebugLogRecords + static_cast<std::uint32_t>(index * kDebugRecordBytes));
        if (line.empty()) continue;
        m_logLines.push_back(line);
        if (file) file << line << "\n\r";
    }
}

bool CFactoryParameters::UploadWholeMemory(const std::string& file_name) {
    if (m_messages.ShowMessage("Upload all file -> Are you sure?\n downlod split to 4 progress dialogs",
                               platform::mb::YesNo) != platform::mb::IdYes)
        return false;
    const bool saved = m_tools.UploadWholeMemory(file_name);
    // The listing is read back from the saved file. The result tells only whether saving worked,
    // not whether the listing did.
    if (saved) ShowHexFile(file_name);
    return saved;
}

bool CFactoryParameters::DownloadHexFile(const std::string& file_name) {
    if (m_messages.ShowMessage("Download all file -> Are you sure?", platform::mb::YesNo) != platform::mb::IdYes)
        return false;
    const FactoryMemoryTools::DownloadResult result = m_tools.DownloadHexFile(file_name);
    // Success needs all four: the file read, the panel connected, no failed message and no
    // cancelling.
    return result.read.ok() && result.connected && result.failures == 0 && !result.cancelled;
}

bool CFactoryParameters::ResetMemory() {
    // The question names the same byte that is then passed on to the reset.
    const std::string question =
        platform::format("Reset all memory with 0x%02X -> Are you sure?", static_cast<unsigned>(FillByte()));
    if (m_messages.ShowMessage(question, platform::mb::YesNo) != platform::mb::IdYes) return false;
    const FactoryMemoryTools::ResetResult result = m_tools.ResetMemory(FillByte());
    return result.connected && result.failures == 0 && !result.cancelled;
}

bool CFactoryParameters::OnHexLineCommand(int line, HexLineCommand command) {
    if (line < 0 || line >= static_cast<int>(m_hexLines.size())) return false;
    // ":CC AAAA 00 DD..DD SS": blank-separated count, address, type, data.
    std::vector<std::string> fields;
    std::istringstream words(m_hexLines[static_cast<std::size_t>(line)]);
    for (std::string word; words >> word;) fields.push_back(word);
    // The data is the fourth field, and the first must have something after its colon.
    if (fields.size() < 4 || fields[0].size() < 2) return false;
    // Skips the colon, so ":10" gives a count of 16.
    const auto count = static_cast<std::size_t>(std::strtoul(fields[0].c_str() + 1, nullptr, 16));
    const auto address = static_cast<std::uint32_t>(std::strtoul(fields[1].c_str(), nullptr, 16));
    std::vector<std::uint8_t> bytes;
    // Two digits make a byte, so "01FF" gives 01 and FF; a single digit left at the end is
    // ignored.
    for (std::size_t at = 0; at + 1 < fields[3].size(); at += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::strtoul(fields[3].substr(at, 2).c_str(), nullptr, 16)));
    if (command == HexLineCommand::DownloadLine) {
        if (m_tools.SendBlock(bytes, address)) return true;
        m_messages.ShowMessage("faled to send message", platform::mb::Ok);
        return false;
    }
    // Both reads go through the image, 8 bytes each. The second is not tried when the first fails,
    // and the listed line then stays unchanged.
    const bool read = m_panel.ReadMemory(address, 8) && m_panel.ReadMemory(address + 8, 8);
    if (!read) {
        m_messages.ShowMessage("Fail to upload the line", platform::mb::Ok);
        return false;
    }
    // The line keeps its own count, so a record of 8 bytes is shown again with 8, although 16 were
    // read.
    const std::vector<std::uint8_t> image = m_panel.Image().Read(address, count);
    m_hexLines[static_cast<std::size_t>(line)] = FactoryMemoryTools::HexLine(image, address);
    changed.notify();
    return true;
}

bool CFactoryParameters::ShowHexFile(const std::string& file_name) {
    // Cleared first, so a refused file leaves an empty list and not the lines of the one before.
    m_hexLines.clear();
    if (file_name.empty()) {
        m_messages.ShowMessage("Can not load unknown file name", platform::mb::Ok);
        changed.notify();
        return false;
    }
    HexFileReader reader(file_name, m_presenter);
    const HexReadResult read = reader.Open();
    if (!read) {
        m_messages.ShowMessage("error during open file\n" + read.Describe(), platform::mb::Ok);
    } else {
        for (const HexRecord& record : reader.Records())
            m_hexLines.push_back(FactoryMemoryTools::HexLine(record.bytes, record.address));
    }
    // Views are told after a failure too, as the old lines are already gone.
    changed.notify();
    return read.ok();
}
