// A cell's text to its bytes in the panel memory image, and back: the
// field kinds (cell_codec) convert; this file places the bytes, keeps a bit
// field's neighbours, and sends.

#include <algorithm>
#include <ctime>

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/cell_codec.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/panel_lookups.h"
#include "panel/panel_memory_access.h"
#include "panel/session_links.h"
#include "panel/tarv_msg.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

constexpr std::size_t kMemoryMessageBytes = 8;
// "The value ... does not fit the field ...".
constexpr int kValueDoesNotFitText = 36250;
// "The panel did not confirm ...".
constexpr int kCellsNotReachedText = 47643;

// The mask a table gives a bit-field cell: the schedule of table 11 keeps
// one bit per record.
std::uint8_t CellMask(const CTableDef& table, int record, int column) {
    if (table.GetId() == TableId::Schedule11)
        return record >= 0 && record < 8 ? static_cast<std::uint8_t>(1u << record) : 0;
    return table.GetFieldState(record, column);
}

// The cell whose bits a masked byte at an address holds: a column of the
// given record first; then a row of a column whose rows share one byte
// (they all have the byte's address, each its own bit). Record and column
// stay as they are when none matches.
void FindBitFieldCell(const CTableDef& table, std::uint32_t address, std::uint8_t mask, int& record, int& column) {
    for (int c = 0; c < table.GetHeadingCount(); ++c) {
        if (CellMask(table, record, c) == mask && table.GetFieldAddress(record, c) == address) {
            column = c;
            return;
        }
    }
    for (int c = 0; c < table.GetHeadingCount(); ++c) {
        if (!(table.GetHeading(c)->kindFlags & FK_SHARED_BYTE)) continue;
        for (int r = 0; r < table.GetRowCount(); ++r) {
            if (CellMask(table, r, c) == mask && table.GetFieldAddress(r, c) == address) {
                record = r;
                column = c;
                return;
            }
        }
    }
}

}  // namespace

bool CPanel::SetCellValueIfMapped(CTableDef* table, int record, int column) {
    if (!table || table->GetFieldAddress(record, column) == 0) return false;
    return SetCellValue(table, record, column, true);
}

bool CPanel::SetCellValue(CTableDef* table, int record, int column, bool send) {
    if (column == -1 || !table) return false;
    const CTblHeading* heading = table->GetHeading(column);
    if (!heading) return false;
    const std::string text = table->GetValue(record, column);
    CTarvApp& app = theApp();
    if ((app.commandBusyMask & CPanel::kBatchRecording) && app.m_siteHooks.batchRecorder)
        app.m_siteHooks.batchRecorder->AddChangeLine(table->GetName(), heading->name, platform::format("%d", record),
                                                     text);

    const CTarvModel* model = GetOpenModel();
    const std::uint32_t address = table->GetFieldAddress(record, column);
    const std::uint32_t width = heading->bitWidth / 8;
    const bool bit_field = heading->IsBitField();
    const std::uint8_t mask = table->GetFieldState(record, column);
    // A bit field without bits has nowhere to go.
    if (bit_field && mask == 0) return false;
    const cell_codec::Cell cell{*this, *table, record, column, *heading, model, address, mask};
    // A value the cell cannot hold is never written as another one.
    if (const cell_codec::Refusal refusal = cell_codec::Check(cell, text)) {
        if (refusal.reason == cell_codec::Refusal::Reason::TooWide)
            RefuseBitFieldValue(table, record, column, text, cell_codec::LargestBitValue(mask));
        else
            platform::debugOutput(platform::format("'%s' does not fit column '%s' (it takes %s); nothing written\n",
                                                   text.c_str(), heading->name.c_str(), refusal.takes.c_str()));
        return false;
    }
    const cell_codec::Encoded encoded = cell_codec::CodecOf(*heading, model).encode(cell, text);
    if (encoded.result == cell_codec::Encoded::Result::NoPanelValue) return false;

    std::uint8_t merged = 0;
    std::vector<std::uint8_t> data;
    if (bit_field) {
        const int shift = cell_codec::LowestBit(mask);
        const std::uint8_t value = encoded.bytes.empty() ? 0 : encoded.bytes.front();
        merged = static_cast<std::uint8_t>(value << shift);
        merged = static_cast<std::uint8_t>(merged | (ImageByte(address) & ~mask));
        data = {merged, mask};
    } else {
        data = encoded.bytes;
        data.resize(width, 0);
    }
    if (!model) return false;
    // Cells without an address live only in the site file.
    if (address == 0) return true;

    const std::uint32_t bound = GetImageBound();
    const std::size_t written = bit_field ? 1 : data.size();
    if (address < bound) Image().Write(address, {data.data(), std::min<std::size_t>(written, bound - address)});
    MemoryMapView* memory_map = app.m_siteHooks.memoryMap;
    const std::uint32_t map_bound = model->type >= 7 ? 0xFFFF : bound;
    if (memory_map && memory_map->IsVisible() && address < map_bound)
        memory_map->UpdateBytes(address, static_cast<std::uint32_t>(written));

    if ((m_sessionFlags & kLoggedIn) && send) {
        const CellEdit edit{table->GetId(), record, column, text};
        if (!SendCellBytes(address, data, bit_field)) {
            TellCellsNotReached({edit});
        } else if (!m_memoryAccess && (m_sessionFlags & kWaitingReply) && !m_lastFrame.empty()) {
            // Sent without waiting: it counts as arrived when the panel
            // acknowledges it, and as not arrived when the session ends first.
            m_unconfirmedCellWrites.push_back({m_lastFrame, edit});
        }
    } else {
        SetChangedNotDownloaded(true);
    }
    return true;
}

void CPanel::ConfirmCellWrite(const std::vector<std::uint8_t>& frame) {
    std::erase_if(m_unconfirmedCellWrites, [&](const UnconfirmedCellWrite& write) { return write.frame == frame; });
}

void CPanel::TellCellsNotReached(const std::vector<CellEdit>& edits) {
    if (edits.empty()) return;
    // The next download takes them, and closing the site warns until then.
    SetChangedNotDownloaded(true);
    std::string values;
    for (const CellEdit& edit : edits) {
        // The value as the table shows it now (the operator's form), while
        // the site still has the cell.
        std::string text = edit.text;
        std::string column;
        const CTableDef* table = FindTableById(edit.tableId);
        if (const CTblHeading* heading = table ? table->GetHeading(edit.column) : nullptr) {
            if (edit.record < table->GetRowCount()) text = table->GetValue(edit.record, edit.column);
            FormatCellText(table, edit.column, edit.record, text);
            column = " (" + platform::trim(heading->name) + ")";
        }
        if (!values.empty()) values += ", ";
        values += "\"" + platform::trimRight(text) + "\"" + column;
    }
    theService().ShowMessageById(kCellsNotReachedText, {values});
}

cell_codec::Refusal CPanel::CheckCellText(const CTableDef* table, int record, int column,
                                          const std::string& text) const {
    const CTblHeading* heading = table ? table->GetHeading(column) : nullptr;
    if (!heading) return {};
    const std::uint32_t address = table->GetFieldAddress(record, column);
    const std::uint8_t mask = table->GetFieldState(record, column);
    const cell_codec::Cell cell{*this, *table, record, column, *heading, GetOpenModel(), address, mask};
    return cell_codec::Check(cell, text);
}

bool CPanel::SendCellBytes(std::uint32_t address, const std::vector<std::uint8_t>& data, bool bit_field) {
    if (bit_field) {
        if (!CanWriteAddress(address)) {
            session_links::LogUnwritable(address, 1);
            return false;
        }
        if (NeedsExtendedWrite(address)) return SendBitFieldAsWholeByte(address, data[0], data[1]);
        return SendMemoryMessage(panel_op::MaskedWrite, address, data);
    }
    std::size_t reachable = 0;
    while (reachable < data.size() && CanWriteAddress(address + static_cast<std::uint32_t>(reachable))) ++reachable;
    // A write never straddles 0xFFFF: the bytes below go in the 16-bit form,
    // the rest in the extended one.
    auto chunk_length = [&](std::size_t at) {
        std::size_t n = std::min(kMemoryMessageBytes, reachable - at);
        const std::uint32_t start = address + static_cast<std::uint32_t>(at);
        if (!NeedsExtendedWrite(start) && NeedsExtendedWrite(start + static_cast<std::uint32_t>(n) - 1))
            n = 0xFFFF - start;
        return n;
    };
    bool sent = true;
    if (reachable > 0 && chunk_length(0) == reachable) {
        const std::vector<std::uint8_t> bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(reachable));
        const std::uint8_t opcode = NeedsExtendedWrite(address)
                                        ? panel_op::ExtendedWrite
                                        : static_cast<std::uint8_t>(panel_op::WriteBase + reachable);
        sent = SendMemoryMessage(opcode, address, bytes);
    } else {
        // Several writes, each waited for before the next.
        for (std::size_t at = 0; at < reachable;) {
            const std::size_t n = chunk_length(at);
            const std::vector<std::uint8_t> chunk(data.begin() + static_cast<std::ptrdiff_t>(at),
                                                  data.begin() + static_cast<std::ptrdiff_t>(at + n));
            if (!WriteMemoryBlock(static_cast<std::uint32_t>(address + at), chunk)) {
                sent = false;
                break;
            }
            at += n;
        }
    }
    if (reachable < data.size()) {
        session_links::LogUnwritable(address + static_cast<std::uint32_t>(reachable), data.size() - reachable);
        return false;
    }
    return sent;
}

bool CPanel::SendBitFieldAsWholeByte(std::uint32_t address, std::uint8_t merged, std::uint8_t mask) {
    // The masked write has only a 16-bit address: up there the whole byte
    // goes, so it is read from the panel first and only the field's bits
    // change; the panel's other bits stay its own, as under a masked write.
    // The image keeps its own byte.
    const std::uint8_t own = ImageByte(address);
    // A counted read reaches there whatever blocks the panel uses.
    const bool read =
        m_memoryAccess ? m_memoryAccess->ReadBytes(address, 1) : ReadMemoryInBlocks(address, 1, kVariableBlockBytes);
    const std::uint8_t panel_byte = ImageByte(address);
    Image().Write(address, {own});
    if (!read) {
        session_links::LogLine(platform::format(
            "Not written: the panel's byte at 0x%05X could not be read, so its other bits cannot be kept", address));
        return false;
    }
    const auto byte = static_cast<std::uint8_t>((panel_byte & ~mask) | (merged & mask));
    return SendMemoryMessage(panel_op::ExtendedWrite, address, {byte});
}

void CPanel::RefuseBitFieldValue(CTableDef* table, int record, int column, const std::string& text, int largest) {
    const CTblHeading* heading = table->GetHeading(column);
    const std::string name = heading ? heading->name : std::string();
    theService().ShowMessageById(kValueDoesNotFitText, {text, name, std::to_string(largest)});
    // The cell shows again what the image (and so the panel) holds.
    const std::uint32_t address = table->GetFieldAddress(record, column);
    const std::vector<std::uint8_t> bytes = {ImageByte(address), table->GetFieldState(record, column)};
    SetCellFromImage(table, address, record, column, bytes, false);
}

bool CPanel::SetCellFromImage(CTableDef* table, std::uint32_t address, int record, int column,
                              const std::vector<std::uint8_t>& given, bool enrolled_marks) {
    const CTarvDoc* document = GetOpenDocument();
    if (!document || !table) return false;
    const CTblHeading* heading = table->GetHeading(column);
    if (!heading) return false;
    const CTarvModel* model = document->GetModel();
    std::vector<std::uint8_t> bytes = given;
    std::uint8_t mask = 0;
    if (heading->IsBitField()) {
        if (bytes.size() < 2 || bytes[1] == 0) return false;
        mask = bytes[1];
        // The masked byte may belong to another cell of the table (the
        // panel's own masked writes name only the byte); its bits are read
        // either way.
        FindBitFieldCell(*table, address, mask, record, column);
        heading = table->GetHeading(column);
        bytes = {static_cast<std::uint8_t>((bytes[0] & mask) >> cell_codec::LowestBit(mask))};
    }
    const cell_codec::Cell cell{*this, *table, record, column, *heading, model, address, mask};
    const cell_codec::FieldCodec& codec = cell_codec::CodecOf(*heading, model);
    const cell_codec::Decoded decoded = codec.decode(cell, bytes);
    if (decoded.result == cell_codec::Decoded::Result::NoValue) return false;
    if (enrolled_marks && heading->valueType == FieldType::OptionList && !bytes.empty())
        NoteEnrolledMark(table, record, column, bytes[0]);
    if (decoded.result == cell_codec::Decoded::Result::Text && table->GetValue(record, column) != decoded.text) {
        // Only another value marks the site changed, not the same value
        // shown anew (a blank a new site wrote as zeros, a time shown with
        // the other clock). A site marked already needs no second look.
        if (!IsSiteChanged() && !cell_codec::HoldsValue(codec, cell, table->GetValue(record, column), bytes))
            MarkSiteChanged();
        table->SetValue(record, column, decoded.text);
    }
    PostCellChanged(table->GetId(), static_cast<std::uint32_t>(column) * 65536u + static_cast<std::uint32_t>(record),
                    false);
    return true;
}

void CPanel::NoteEnrolledMark(CTableDef* table, int record, int column, int mark) {
    // The "Enrolled" column of a device table tells the row's state.
    int enrolled_column = -1;
    if (table->GetKind() != TableId::Devices ||
        !FindColumnByName(table, enrolled_column, theMultiLang().GetText(33022, "Enrolled")) ||
        enrolled_column != column)
        return;
    table->SetRowStatus(record, mark);
    int type = 3;
    if (!GetTableDeviceType(type, table)) return;
    const auto device_type = static_cast<std::uint16_t>(type);
    const auto index = static_cast<std::uint16_t>(record);
    if (mark == 1) {
        m_deviceData.AddEnrolled(device_type, index);
        m_deviceData.RemovePreEnrolled(device_type, index);
    } else if (mark == 2) {
        m_deviceData.AddPreEnrolled(device_type, index);
        m_deviceData.RemoveEnrolled(device_type, index);
    } else if (mark == 0) {
        m_deviceData.RemoveEnrolled(device_type, index);
        m_deviceData.RemovePreEnrolled(device_type, index);
    }
}
