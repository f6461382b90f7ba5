// The device rows of the site's tables: whether a row's device is enrolled,
// the refresh of a table's enrolled column and row marks, and the texts of
// event-log time stamps.

#include <ctime>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "platform/text.h"
#include "registry/app_context.h"

using session_links::NewerProtocol;

namespace {

// Answers whether the device behind a table row is enrolled and brings the rows' status, colours
// and times into line with that; it also turns log time stamps into text. On the newer protocol
// enrollment comes from m_deviceData, where a pre-enrolled device counts too and the row number
// serves as the device index. Otherwise the table's own column decides. The two refresh methods
// share RowDeviceEnrolled for this choice, and the two log formatters share UtcFields.
constexpr int kNotEnrolledColour = 1;
constexpr int kEnrolledColour = 2;

}  // namespace

bool CPanel::IsDeviceEnrolled(std::uint16_t type, std::uint16_t index) const {
    if (NewerProtocol()) return m_deviceData.IsEnrolled(type, index) || m_deviceData.IsPreEnrolled(type, index);
    // Without the newer protocol type is not used: index is taken as a row of the table on screen,
    // and with no such table the answer is false.
    const CTableDef* shown = GetCurrentTable();
    return shown && IsRowEnrolled(shown, index, nullptr);
}

namespace {

// Whether the device of a row of a table is enrolled: by the device data on
// newer panels (for device tables), else by the row's "Enrolled" column.
bool RowDeviceEnrolled(const CPanel& panel, const CTableDef& table, int row) {
    int type = 3;
    // GetTableDeviceType fills in type and fails for a table that holds no devices. Such a table
    // falls through to its column even on the newer protocol.
    if (NewerProtocol() && GetTableDeviceType(type, &table)) {
        const auto device_type = static_cast<std::uint16_t>(type);
        const auto index = static_cast<std::uint16_t>(row);
        const CDeviceData& devices = panel.GetDeviceData();
        return devices.IsEnrolled(device_type, index) || devices.IsPreEnrolled(device_type, index);
    }
    return panel.IsRowEnrolledByColumn(row, nullptr, &table);
}

}  // namespace

bool CPanel::CurrentTableHasEnrolledDevice() const {
    const CTableDef* shown = GetCurrentTable();
    if (!shown) return false;
    int type = 3;
    const bool device_table = NewerProtocol() && GetTableDeviceType(type, shown);
    for (int row = 0; row < shown->GetRowCount(); ++row) {
        if (!device_table) {
            if (IsRowEnrolledByColumn(row, nullptr, shown)) return true;
            continue;
        }
        const auto index = static_cast<std::uint16_t>(row);
        const auto device_type = static_cast<std::uint16_t>(type);
        const bool enrolled =
            m_deviceData.IsEnrolled(device_type, index) || m_deviceData.IsPreEnrolled(device_type, index);
        // A zone counts in the settings table of its sub type only.
        if (type == 3 && GetConfigTableOfSubType(m_deviceData.GetSubType(3, index)) != shown->GetId()) continue;
        // Reached only if the zone belongs to this table. An enrolled zone whose sub type has its
        // settings elsewhere was skipped above, so it cannot make this table look occupied.
        if (enrolled) return true;
    }
    return false;
}

void CPanel::RefreshEnrolledColumn(int table_id) {
    CTableDef* table = FindTableById(table_id);
    if (!table) return;
    const bool is24 = GetTimeDateFormat(0) != 0;
    for (int column = 0; column < table->GetHeadingCount(); ++column) {
        const CTblHeading* heading = table->GetHeading(column);
        const bool enrolled_column = (heading->kindFlags & FK_ENROLLED_MARK) != 0;
        const bool time_column = heading->valueType == FieldType::Time;
        // Other columns are left alone. A column that is both marked and of type Time is handled
        // as the marked one below.
        if (!enrolled_column && !time_column) continue;
        for (int row = 0; row < table->GetRowCount(); ++row) {
            const bool enrolled = RowDeviceEnrolled(*this, *table, row);
            if (enrolled_column) {
                if (enrolled) {
                    table->SetRowStatus(row, 1);
                    table->SetValue(row, column, "No");
                    SetCellValue(table, row, column, false);
                } else {
                    table->SetRowStatus(row, 0);
                    // Row status drops to 0 in any table, but a status table keeps its cell
                    // colour.
                    if (table->GetKind() != kStatusTableKind)
                        table->SetCellColor(row, column, theService().GetPaletteColor(kNotEnrolledColour));
                }
            } else if (enrolled) {
                table->SetValue(row, column, theService().GetNowText(is24));
                SetCellValue(table, row, column, false);
            } else {
                table->SetCellColor(row, column, theService().GetPaletteColor(kNotEnrolledColour));
            }
        }
    }
}

void CPanel::RefreshEnrolledMarks(int table_id) {
    CTableDef* table = FindTableById(table_id);
    if (!table) return;
    // Read once before the loop, because the colour also serves as a marker: cells are compared
    // with it below.
    const COLORREF not_enrolled = theService().GetPaletteColor(kNotEnrolledColour);
    const COLORREF enrolled_colour = theService().GetPaletteColor(kEnrolledColour);
    for (int row = 0; row < table->GetRowCount(); ++row) {
        const bool enrolled = RowDeviceEnrolled(*this, *table, row);
        table->SetRowStatus(row, enrolled ? 1 : 0);
        for (int column = 0; column < table->GetHeadingCount(); ++column) {
            // An enrolled row changes only cells that still have the not-enrolled colour, so any
            // other colour survives. A row that is not enrolled is painted over completely; if
            // enrolled later, all its cells get the enrolled colour, not their earlier ones.
            if (!enrolled)
                table->SetCellColor(row, column, not_enrolled);
            else if (table->GetCellColor(row, column) == not_enrolled)
                table->SetCellColor(row, column, enrolled_colour);
        }
    }
}

namespace {

bool UtcFields(std::int64_t time_stamp, std::tm& fields) {
    // -1 stands for no time. Both formatters then return false and leave the caller's text as it
    // was. The fields are in UTC, with no shift to local time.
    if (time_stamp == -1) return false;
    const auto moment = static_cast<std::time_t>(time_stamp);
    return gmtime_r(&moment, &fields) != nullptr;
}

}  // namespace

bool CPanel::FormatLogTime(std::int64_t time_stamp, std::string& text) {
    std::tm fields{};
    if (!UtcFields(time_stamp, fields)) return false;
    // Seconds are put in after conversion. A short result such as 13:05 gets them at the end,
    // 13:05:09. In 01:05 PM the P is at index 6, so they go in at index 5, giving 01:05:09 PM. The
    // size test also keeps text[6] within the string. Longer text without such a mark stays
    // without seconds.
    text = theService().ConvertFieldValue(platform::format("%02d-%02d", fields.tm_hour, fields.tm_min), FieldType::Time,
                                          0, 0);
    // The seconds go after the minutes, before an AM/PM mark.
    if (text.size() < 7)
        text += platform::format(":%02d", fields.tm_sec);
    else if (text[6] == 'A' || text[6] == 'P')
        text.insert(5, platform::format(":%02d", fields.tm_sec));
    return true;
}

bool CPanel::FormatLogDate(std::int64_t time_stamp, std::string& text) {
    std::tm fields{};
    if (!UtcFields(time_stamp, fields)) return false;
    text = theService().ConvertFieldValue(
        platform::format("%02d-%02d-%02d", fields.tm_mon + 1, fields.tm_mday, fields.tm_year + 1900), FieldType::Date,
        0, 0);
    return true;
}
