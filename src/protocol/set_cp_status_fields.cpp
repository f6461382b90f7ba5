/*
 * Decodes one panel status block into rows of the panel status table and lines on the keypad.
 * Update takes the option bits, the trouble bits and the partitions in turn, and the clock last.
 * Option bit 0 decides whether one partition or three are reported. On the way, results are also
 * kept in the application object and the protocol layer, whose system status has to be set before
 * the keypad's controls are enabled. SetData must have stored a block first, or Update returns -1
 * and shows nothing.
 */
#include "protocol/set_cp_status_fields.h"

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/enrollment_text_tables.h"
#include "panel/keypilot_interface.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

namespace {

// Offsets in the status block.
constexpr std::size_t kOptions = 0;
// Four bytes of trouble bits, lowest bit first: trouble row 10 is bit 2 of byte 5.
constexpr std::size_t kTroubles = 4;
constexpr std::size_t kClock = 8;        // second, minute, hour, day, month, year
// Partition 2 starts at 20 and partition 3 at 24. Only the first two bytes of each group of four
// are read here.
constexpr std::size_t kPartitions = 16;  // arm state, status bits; 4 bytes a partition

bool Bit(std::uint8_t byte, int bit) { return (byte >> bit) & 1; }

// A partition's status bits: bit 0 ready, bit 7 active.
bool ReadyAndActive(std::uint8_t bits) { return Bit(bits, 0) && Bit(bits, 7); }

std::string Line(const std::string& caption, const std::string& separator, const std::string& value) {
    return "CPU: " + caption + separator + value;
}

}  // namespace

CSetCpStatusFields::CSetCpStatusFields(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateCpStatus(code), m_panel(panel), m_layer(layer) {}

int CSetCpStatusFields::Update() {
    if (!m_layer || !m_panel || !m_hasRecord) return -1;
    CKeypilotInterface* keypad = m_layer->currentKeypilotInterface;
    if (!keypad) return -2;
    CTarvApp& app = theApp();
    const CMultiLang& texts = theMultiLang();

    const std::vector<std::string>& options = m_layer->GetPartitionOptions();
    // The names decide how many bits are shown, and the limit of 8 keeps the shift inside the
    // single option byte. Unlike troubles, options get a keypad line whether they are on or off.
    for (std::size_t i = 0; i < options.size() && i < 8; ++i) {
        const std::string value = disableEnableTexts[Bit(status[kOptions], static_cast<int>(i))];
        keypad->UpdateStatus(TableId::PanelStatus, 0, options[i], value);
        keypad->InsertLine(-1, Line(options[i], ": ", value));
    }
    const std::vector<std::string>& troubles = m_layer->GetPanelTroubleRows();
    // The limit of 32 keeps j / 8 at 3 or below, so the last byte read is 7, just before the
    // clock.
    for (std::size_t j = 0; j < troubles.size() && j < 32; ++j) {
        const bool set = Bit(status[kTroubles + j / 8], static_cast<int>(j % 8));
        const std::string value = noYesTexts[set];
        keypad->UpdateStatus(TableId::PanelStatus, 0, troubles[j], value);
        // The table receives both answers, so a trouble that has ended is written as "no"; the
        // keypad lists just the ones that are set.
        if (set) keypad->InsertLine(-1, Line(troubles[j], ": ", value));
    }

    // The first option bit does double duty: it is shown as a row above and also switches the
    // partition handling below.
    const bool in_use = Bit(status[kOptions], 0);
    app.partitionsInUse = in_use ? 1 : 0;
    const std::string title = texts.GetText(35548, "Status");
    // With partitions in use, P2 and P3 get an empty text here and their real one in the partition
    // loop. Otherwise that loop stops at P1, so the disabled text written here is what these rows
    // receive. P1 is reported in both cases and needs no such step.
    for (int p = 2; p <= 3; ++p) {
        const std::string caption = title + platform::format(" P%d", p);
        keypad->UpdateStatus(TableId::PanelStatus, 0, caption, in_use ? std::string() : disableEnableTexts[0]);
        if (!in_use) keypad->InsertLine(-1, Line(caption, ": ", disableEnableTexts[0]));
    }

    // The arm states of three partitions are handed over even when partitions are not in use; the
    // order in the list is the partition order.
    partitionStates.push_back(status[kPartitions]);
    partitionStates.push_back(status[kPartitions + 4]);
    partitionStates.push_back(status[kPartitions + 8]);
    m_layer->SetBypassByPartitions(partitionStates);
    // Ready to arm means active and ready (bits 7 and 0); the keypad reads
    // it when its buttons are enabled below, before the partitions' loop.
    m_layer->SetSystemStatus(ReadyAndActive(status[kPartitions + 1]) ? 1 : 0);
    // Without partitions the first arm state stands for the whole panel, so it is passed on its
    // own after the list of three.
    if (!in_use) {
        m_layer->SetBypassByArmState(status[kPartitions]);
        keypad->EnableControls(true, true);
    }

    const std::vector<std::string>& arm_states = m_layer->GetArmStateNames();
    const std::vector<std::string>& flags = m_layer->GetStatusBitNames();
    const int partitions = in_use ? 3 : 1;
    // Within the loop this only goes from 0 to 1, so a later partition cannot take readiness back.
    // Three active partitions that are not ready, ready and not ready set the system status to 0,
    // 1 and 1.
    int ready = 0;
    for (int p = 1; p <= partitions; ++p) {
        const std::size_t offset = kPartitions + 4 * static_cast<std::size_t>(p - 1);
        const std::string caption = title + platform::format(" P%d", p);
        const std::uint8_t bits = status[offset + 1];
        auto& active = app.partitionActive[static_cast<std::size_t>(p - 1)];
        active = 1;
        std::string value;
        if (Bit(bits, 7)) {
            const std::uint8_t state = status[offset];
            // The arm state is an index into the names; one past the end gets a placeholder text
            // instead of an out-of-range read.
            value = state < arm_states.size() ? arm_states[state] : std::string("state???");
            value += "," + (Bit(bits, 0) ? texts.GetText(43250, "READY") : texts.GetText(43251, "NOT READY"));
            // Bits 0 and 7 are already dealt with, and the bit number is the index of the name.
            // Status bits 0x85 give the arm state, READY and the name at index 2.
            for (int b = 1; b <= 6; ++b)
                if (Bit(bits, b) && static_cast<std::size_t>(b) < flags.size())
                    value += "," + flags[static_cast<std::size_t>(b)];
            if (ReadyAndActive(bits)) ready = 1;
            if (in_use) m_layer->SetSystemStatus(ready);
        } else {
            active = 0;
            value = texts.GetText(35403, "Partition") + " " + texts.GetText(35497, "Not Active");
        }
        keypad->UpdateStatus(TableId::PanelStatus, 0, caption, value);
        keypad->SetDisplayText(p, Line(caption, " ", value));
    }

    m_panel->ShowPanelStatus(TableId::PanelStatus, std::to_string(app.panelProtocolVersion), "Protocol Version");

    CTableDef* table = FindTableById(TableId::PanelStatus);
    int time_column = -1;
    // The column is found by its translated heading. If it is not found, the keypad's clock line
    // is left out along with the table cell.
    if (table && FindColumnByName(table, time_column, texts.GetText(35308, "Time"))) {
        DateTimeFields when;
        when.second = status[kClock];
        when.minute = status[kClock + 1];
        when.hour = status[kClock + 2];
        when.day = status[kClock + 3];
        when.month = status[kClock + 4];
        when.year = status[kClock + 5];
        // Panels count the year from 2000.
        if (when.year < 100) when.year += 2000;
        // The panel's clock reading, in the panel's formats as the site's
        // date and time cells show them.
        const CService& service = theService();
        const CPanel& panel = thePanel();
        const std::string time = panel.FormatPanelTime(when, true);
        const std::string date = panel.FormatPanelDate(when);
        table->SetValue(0, time_column, time);
        table->SetCellColor(0, time_column, service.GetPaletteColor(6));
        // The clock takes the display position after the last partition: 2 without partitions, 4
        // with them.
        keypad->SetDisplayText(partitions + 1, "CPU: " + date + " " + time);
    }
    return 0;
}
