// A cell's text to its bytes in the panel memory image, and back.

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
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "panel/tarv_msg.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

constexpr std::size_t kMemoryMessageBytes = 8;
// "The value ... does not fit the field ...".
constexpr int kValueDoesNotFitText = 36250;
constexpr std::size_t kSpacePaddedBytes = 16;

int LowestBit(std::uint8_t mask) {
    int bit = 0;
    while (bit < 8 && !(mask & (1u << bit))) ++bit;
    return bit;
}

long NumberAt(const std::string& text, std::size_t at, std::size_t count) {
    return at < text.size() ? platform::parseLeadingInt(text.substr(at, count)) : 0;
}

std::uint32_t LittleEndian32(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// A zero-terminated panel text: each byte through the panel character set,
// up to the first zero byte (before any mapping: the end must not read back
// as a letter).
std::string PanelBytesToText(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    const CService& service = theService();
    const PanelCharset charset = service.GetPanelCharset();
    const int code_page = service.GetLegacyCodePage();
    std::string text;
    for (std::size_t i = 0; i < count && i < bytes.size() && bytes[i] != 0; ++i)
        platform::utf8Append(text, CService::FromPanelCharCode(bytes[i], charset, code_page));
    return text;
}

// A space-padded panel text: one character for every byte, a zero byte
// included (a letter on some panels). A code that is no letter of the
// panel's set shows as the blank the text is padded with.
std::string PaddedPanelBytesToText(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    const CService& service = theService();
    const PanelCharset charset = service.GetPanelCharset();
    const int code_page = service.GetLegacyCodePage();
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = i < bytes.size() ? CService::FromPanelCharCode(bytes[i], charset, code_page) : ' ';
        platform::utf8Append(text, c < 0x20 || c == 0x7F ? ' ' : c);
    }
    return text;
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
    std::string text = table->GetValue(record, column);
    CTarvApp& app = theApp();
    if ((app.commandBusyMask & 0x2) && app.m_siteHooks.batchRecorder)
        app.m_siteHooks.batchRecorder->AddChangeLine(table->GetName(), heading->name, platform::format("%d", record), text);

    const std::uint32_t k = heading->kindFlags;
    if (k & FK_IP_ADDRESS) {
        std::string dotted = text;
        if (CService::NormalizeIpAddress(dotted)) {
            text = CService::ConvertIpText(dotted, true);
        } else {
            std::string back = CService::ConvertIpText(text, false);
            if (!CService::NormalizeIpAddress(back)) text.clear();
        }
    }
    if (k & FK_DECIMAL5) text = CService::ConvertDecimal5(text, true);

    const CTarvModel* model = GetOpenModel();
    const std::uint32_t address = table->GetFieldAddress(record, column);
    const std::uint32_t width = heading->bitWidth / 8;
    std::vector<std::uint8_t> bytes;
    switch (heading->valueType) {
    case FieldType::PanelValue:
        if (k & (FK_SPACE_PADDED | FK_TEXT)) {
            const CService& service = theService();
            const PanelCharset charset = service.GetPanelCharset();
            const int code_page = service.GetLegacyCodePage();
            std::size_t pos = 0;
            while (pos < text.size())
                bytes.push_back(CService::ToPanelChar(platform::utf8Next(text, pos), charset, code_page));
            // A space-padded text fills its bytes with blanks: a zero byte
            // is a letter on some panels and would read back as one.
            if ((k & FK_SPACE_PADDED) && bytes.size() < width) bytes.resize(width, ' ');
        } else {
            for (char c : platform::asciiUpper(text)) {
                if (c == ' ') continue;
                const int digit = static_cast<unsigned char>(c) >= 'A' ? c - 0x37 : c - 0x30;
                bytes.push_back(static_cast<std::uint8_t>(digit));
            }
        }
        break;
    case FieldType::OptionList: {
        if (!model) return false;
        // A text without a value for the panel writes nothing: a guessed
        // byte would reach the panel as a wrong setting.
        const int value = table->GetOptionValue(column, text);
        if (value >= 0) {
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
            if (model->type >= 7) bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        } else {
            const int option = table->FindOption(column, text);
            if (option < 0 || table->HasOptionValues(column)) {
                platform::debugOutput(platform::format("No panel value for '%s' in column '%s'; nothing written\n",
                                                       text.c_str(), heading->name.c_str()));
                return false;
            }
            // A list without values is kept by position.
            bytes.push_back(static_cast<std::uint8_t>(option));
        }
        break;
    }
    case FieldType::Time: {
        std::string padded = platform::asciiUpper(text + std::string(13, ' '));
        long hour = NumberAt(padded, 0, 2), minute = NumberAt(padded, 3, 2);
        if (GetTimeDateFormat(0) == 0) {
            if (padded[6] == 'A' && hour == 12) hour = 0;
            if (padded[6] == 'P' && hour >= 1 && hour <= 11) hour += 12;
        }
        const bool minute_first = table->GetId() == 7 || table->GetId() == 26;
        bytes.push_back(static_cast<std::uint8_t>(minute_first ? minute : hour));
        bytes.push_back(static_cast<std::uint8_t>(minute_first ? hour : minute));
        break;
    }
    case FieldType::Date: {
        const std::string padded = text + std::string(13, ' ');
        long day = 0, month = 0, year = 0;
        const int format = GetTimeDateFormat(1);
        if (format == 0 || format == 1) {
            month = NumberAt(padded, format == 0 ? 0 : 3, 2);
            day = NumberAt(padded, format == 0 ? 3 : 0, 2);
            year = NumberAt(padded, 6, 4);
            if (year >= 2000) year -= 2000;
            if (year < 0) year = 0;
        }
        bytes = {static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(year)};
        break;
    }
    case FieldType::ZoneReference:
        if (heading->subKind == FieldSubKind::ZoneReference)
            bytes.push_back(static_cast<std::uint8_t>(NumberAt(text + std::string(11, ' '), 1, 2)));
        break;
    case FieldType::KeptInImage:
        bytes.push_back(ImageByte(address));
        break;
    default:
        break;
    }

    const bool variable = (k & FK_VARIABLE_LENGTH) != 0;
    if (!variable && bytes.empty()) bytes.push_back(0);
    if (variable) {
        const std::size_t n = (k & FK_HEX_DISPLAY) ? width * 2 : width;
        if (bytes.size() < n) bytes.push_back(0xFF);  // the end mark
    }
    if (k & FK_HEX_DISPLAY) {
        if (k & FK_BYTE_VALUE) {
            if (bytes.size() < 3) bytes.insert(bytes.begin(), 3 - bytes.size(), 0);
            if (bytes.size() > 1 && bytes.size() % 3 == 0) {
                std::vector<std::uint8_t> packed;
                for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
                    packed.push_back(static_cast<std::uint8_t>(bytes[i] * 100 + bytes[i + 1] * 10 + bytes[i + 2]));
                bytes = std::move(packed);
            }
        } else {
            if (!variable && bytes.size() < width * 2) bytes.insert(bytes.begin(), width * 2 - bytes.size(), 0);
            if (bytes.size() > 1) {
                std::vector<std::uint8_t> packed;
                for (std::size_t i = 0; i < bytes.size(); i += 2) {
                    if (i + 1 < bytes.size())
                        packed.push_back(static_cast<std::uint8_t>(((bytes[i] & 0xF) << 4) | (bytes[i + 1] & 0xF)));
                    else
                        packed.push_back(bytes[i]);
                }
                bytes = std::move(packed);
            }
            if (bytes.size() > width) bytes.resize(width);
        }
    }

    const bool bit_field = heading->IsBitField();
    const std::uint8_t mask = table->GetFieldState(record, column);
    std::uint8_t merged = 0;
    if (bit_field) {
        // A cell without bits has nowhere to go.
        if (mask == 0) return false;
        const std::uint8_t value = bytes.empty() ? 0 : bytes.front();
        const int shift = LowestBit(mask);
        // A value wider than its bits would set its neighbours' bits.
        if (value > (mask >> shift)) {
            RefuseBitFieldValue(table, record, column, text, mask >> shift);
            return false;
        }
        merged = static_cast<std::uint8_t>(value << shift);
        merged = static_cast<std::uint8_t>(merged | (ImageByte(address) & ~mask));
    } else if (bytes.size() > width) {
        bytes.resize(width);
    }
    if (!model) return false;
    // Cells without an address live only in the site file.
    if (address == 0) return true;

    std::vector<std::uint8_t> data;
    if (bit_field) {
        data = {merged, mask};
    } else {
        data = bytes;
        data.resize(width, 0);
    }
    const std::uint32_t bound = GetImageBound();
    const std::size_t written = bit_field ? 1 : data.size();
    for (std::size_t i = 0; i < written; ++i)
        if (address + i < bound) panelImage[address + i] = bit_field ? merged : data[i];
    MemoryMapView* memory_map = app.m_siteHooks.memoryMap;
    const std::uint32_t map_bound = model->type >= 7 ? 0xFFFF : bound;
    if (memory_map && memory_map->IsVisible() && address < map_bound)
        memory_map->UpdateBytes(address, static_cast<std::uint32_t>(written));

    if ((m_sessionFlags & kLoggedIn) && send) {
        if (!SendCellBytes(address, data, bit_field)) changedNotDownloaded = true;
    } else {
        changedNotDownloaded = true;
    }
    return true;
}

bool CPanel::SendCellBytes(std::uint32_t address, const std::vector<std::uint8_t>& data, bool bit_field) {
    if (bit_field) {
        if (!CanWriteAddress(address)) {
            session_links::LogUnwritable(address, 1);
            return false;
        }
        // The masked write has only a 16-bit address: up there the whole
        // byte goes, its other bits as the image holds them.
        if (NeedsExtendedWrite(address)) return SendMemoryMessage(panel_op::ExtendedWrite, address, {data[0]});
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
        const std::uint8_t opcode = NeedsExtendedWrite(address) ? panel_op::ExtendedWrite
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

void CPanel::RefuseBitFieldValue(CTableDef* table, int record, int column, const std::string& text, int largest) {
    const CTblHeading* heading = table->GetHeading(column);
    const std::string name = heading ? heading->name : std::string();
    theService().ShowClassifiedMessage(
        CService::FillPlaceholders(CService::MessageText(kValueDoesNotFitText), {text, name, std::to_string(largest)}),
        kValueDoesNotFitText);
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
    std::uint32_t k = heading->kindFlags;
    std::string t;

    if (k & FK_HEX_DISPLAY) {
        if (bytes.empty()) return false;
        if (k & FK_BYTE_VALUE) {
            t = platform::format("%03d", bytes[0]);
        } else {
            for (std::uint8_t b : bytes) t += platform::format("%02X", b);
            const std::size_t digits = heading->bitWidth / 4;
            if (t.size() > digits) t.resize(digits);
        }
    }
    if (k & FK_VARIABLE_LENGTH) {
        t = platform::asciiUpper(t);
        const std::size_t f = t.find('F');
        if (f == 0) t.assign(t.size(), 'F');
        else if (f != std::string::npos) t.resize(f);
        if (t.empty()) return false;
    }
    if (k & FK_IP_ADDRESS) {
        t = CService::ConvertIpText(t, false);
        std::string check = t;
        if (!CService::NormalizeIpAddress(check)) t.clear();
    }
    if (k & FK_DECIMAL5) t = CService::ConvertDecimal5(t, false);
    if (heading->IsBitField()) {
        if (bytes.size() < 2 || bytes[1] == 0) return false;
        const std::uint8_t mask = bytes[1];
        for (int i = 0; i < table->GetHeadingCount(); ++i) {
            const std::uint32_t column_mask = table->GetId() == 11 ? (record < 8 ? 1u << record : 0u)
                                                                   : table->GetFieldState(0, i);
            if (column_mask == mask && table->GetFieldAddress(record, i) == address) {
                column = i;
                heading = table->GetHeading(i);
                k = heading->kindFlags;
                bytes[0] = static_cast<std::uint8_t>((bytes[0] & mask) >> LowestBit(mask));
                break;
            }
        }
        bytes.resize(1);
    }
    if (k & FK_YES_NO) {
        bool any = false;
        for (std::uint32_t i = 0; i < std::max<std::uint32_t>(heading->bitWidth / 8, 1); ++i)
            any = any || ImageByte(address + i) != 0;
        bytes.assign(1, any ? 1 : 0);
    }
    if (k & FK_SPACE_PADDED) t = PaddedPanelBytesToText(bytes, kSpacePaddedBytes);
    if (k & FK_TEXT) {
        const long characters = static_cast<long>(heading->bitWidth / 8) - 1;
        t = PanelBytesToText(bytes, characters > 0 ? static_cast<std::size_t>(characters) : 0);
    }

    switch (heading->valueType) {
    case FieldType::PanelValue: {
        const int width = CService::GetFieldTextWidth(heading);
        if (width != -1 && static_cast<long>(platform::utf8Length(t)) > width)
            t = platform::utf8Prefix(t, static_cast<std::size_t>(width));
        table->SetValue(record, column, t);
        if ((k & FK_HEX_WORD) && (table->GetId() == 13 || table->GetKind() == 40)) {
            const std::uint32_t a = heading->address + static_cast<std::uint32_t>(record) * 10;
            int number = GetDeviceTypeEntry(table, record + 1, nullptr, nullptr);
            int value = ((ImageByte(a + 1) << 8) | ImageByte(a)) & 0x1FFF;
            if (table->GetId() == 13 && number == 50) value = ImageByte(a);
            table->SetValue(record, column, platform::format("%03d - %04d", number, value));
        }
        break;
    }
    case FieldType::OptionList: {
        if (!model) return false;
        if (bytes.empty() && !(model->type < 7 && table->HasOptionValues(column))) return false;
        if (model->type >= 7) {
            if (table->HasOptionValues(column)) {
                int value = bytes[0];
                if ((k & FK_WORD_OPTION) && bytes.size() > 1) value += bytes[1] * 256;
                t = table->GetOptionTextByValue(column, value);
            } else {
                t = table->GetOptionText(column, bytes[0]);
            }
        } else if (table->HasOptionValues(column)) {
            t = bytes.empty() ? std::string() : table->GetOptionTextByValue(column, bytes[0]);
        } else {
            t = table->GetOptionText(column, bytes[0]);
        }
        int enrolled_column = -1;
        if (enrolled_marks && table->GetKind() == 40 && !bytes.empty() &&
            FindColumnByName(table, enrolled_column, theMultiLang().GetText(33022, "Enrolled")) &&
            enrolled_column == column) {
            const int mark = bytes[0];
            table->SetRowStatus(record, mark);
            int type = 3;
            if (GetTableDeviceType(type, table)) {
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
        }
        table->SetValue(record, column, t);
        break;
    }
    case FieldType::Time: {
        if (bytes.size() < 2 || !model) return false;
        const CService& service = theService();
        if (model->type >= 7 && heading->subKind == FieldSubKind::EpochTime) {
            if (bytes.size() < 4) return false;
            const std::uint32_t seconds = LittleEndian32(bytes);
            if (seconds == 0xFFFFFFFFu) return false;
            FormatLogTime(seconds, t);
        } else {
            const bool minute_first = table->GetId() == 7 || table->GetId() == 26;
            const int hour = minute_first ? bytes[1] : bytes[0];
            const int minute = minute_first ? bytes[0] : bytes[1];
            t = service.ConvertFieldValue(platform::format("%02d-%02d", hour, minute), FieldType::Time, 0, 0);
        }
        table->SetValue(record, column, t);
        break;
    }
    case FieldType::Date: {
        if (bytes.size() < 3 || !model) return false;
        if (model->type >= 7 && heading->subKind == FieldSubKind::EpochDate) {
            if (bytes.size() < 4) return false;
            FormatLogDate(LittleEndian32(bytes), t);
        } else {
            t = theService().ConvertFieldValue(platform::format("%02d-%02d-%02d", bytes[1], bytes[0], bytes[2]),
                                               FieldType::Date, 0, 0);
        }
        table->SetValue(record, column, t);
        break;
    }
    case FieldType::ZoneReference: {
        if (heading->subKind != FieldSubKind::ZoneReference) break;
        long zone = 0;
        if (table->GetId() == 9 || table->GetId() == 11) zone = bytes.empty() ? 0 : bytes[0];
        else zone = NumberAt(table->GetValue(record, column) + std::string(9, ' '), 1, 2);
        if (zone == 0) {
            t = theMultiLang().GetText(35031, "None");
        } else {
            const CTableDef* names = FindTableById(5);
            const std::string name = names ? names->GetValue(static_cast<int>(zone - 1), 2) : std::string();
            t = platform::format("Z%02ld: %s", zone, name.c_str());
        }
        table->SetValue(record, column, t);
        break;
    }
    default:
        break;
    }
    PostCellChanged(table->GetId(), static_cast<std::uint32_t>(column) * 65536u + static_cast<std::uint32_t>(record), false);
    siteChanged = true;
    return true;
}
