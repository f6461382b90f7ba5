// Cells of the device tables that start an action on their row's device
// rather than take a value: the device's settings in the zone record, the
// device action dialog that adds or deletes it, the removal of a radio
// identifier (the zone record blinks the device's light while it is open).

#include <memory>

#include "editing/main_table.h"
#include "editing/main_table_host.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Starts a device action from a clicked table cell. DeviceCellAction turns the grid cell into a
// record and column, checks that the row's device is enrolled or the column is open without
// enrollment, and derives from the device text the table that holds its settings. Control then
// goes to the zone record, to RunDeviceAction while a session is open, or to RunLinkCodeAction.
// Link bits in the heading's subKind steer the choice, and the two dialog routines need a host and
// an open model with flag 0x800.
constexpr int kArmedHome = 4;
constexpr int kArmedAway = 5;

bool ModelHasDeviceCells() {
    const CTarvModel* model = GetOpenModel();
    return model && (model->flags & 0x800);
}

// Result codes with which an add or delete in the dialog counts as done. With another code, such
// as 2, RunDeviceAction leaves the pre-enrolled list and the sub types as they were.
bool SuccessfulResult(int code) { return code == 0 || code == 1 || code == 5 || code == 9; }

}  // namespace

// Bits 0x04 and 0x10 each open the column alone, 0x02 and 0x08 just as a pair: 0x0A opens it, 0x02
// by itself does not. A null heading counts as closed.
bool CMainTable::IsColumnOpenWithoutEnrollment(const CTableDef& table, int column) {
    const CTblHeading* heading = table.GetHeading(column);
    if (!heading) return false;
    const auto link = static_cast<std::uint32_t>(heading->subKind);
    return (link & 0x04) || (link & 0x10) || ((link & 0x02) && (link & 0x08));
}

void CMainTable::DeviceCellAction(int grid_row, int grid_col, bool check_box) {
    CPanel& panel = m_panel;
    CTarvDoc* document = m_app.GetDocument();
    CTableDef* table = CurrentTable();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (panel.GetPanelState() == kArmedHome || panel.GetPanelState() == kArmedAway || !table || !model ||
        model->type < 7)
        return;
    int record = 0;
    int column = 0;
    if (!CellOfGrid(grid_row, grid_col, record, column)) return;
    const bool open = IsColumnOpenWithoutEnrollment(*table, column);

    std::string device_text;
    if (m_app.panelProtocolVersion < 3) {
        if (!IsDeviceRowEnrolled(record, column, device_text, false)) return;
    } else {
        int type = 3;
        if (!GetTableDeviceType(type, table)) return;
        // For these types enrollment is looked up by type and zero-based record, and an open
        // column passes even with no device. Other types fall back to the row check, where being
        // open does not help.
        if (type == 0 || type == 2 || type == 3 || type == 4 || type == 5 || type == 10) {
            const auto t = static_cast<std::uint16_t>(type);
            const auto index = static_cast<std::uint16_t>(record);
            if (!panel.IsDeviceEnrolled(t, index) && !panel.IsDevicePreEnrolled(t, index) && !open) return;
            // This lookup counts devices from 1, the enrollment calls above from 0: record 4 is
            // device 5 here.
            panel.GetDeviceTypeEntry(table, record + 1, nullptr, &device_text);
        } else if (!IsDeviceRowEnrolled(record, column, device_text, false)) {
            return;
        }
    }
    const int config_id = GetConfigTableOfDeviceText(m_texts, device_text);

    // The click came from the settings table itself, so its companion table is shown instead.
    // OnGridClick sets m_editTable before this runs, and this test depends on it.
    if (m_editTable && m_editTable->GetId() == config_id) {
        const int companion_id = GetCompanionTableId(config_id);
        CTableDef* companion = companion_id >= 0 ? FindTableById(m_app.GetDocument(), companion_id) : nullptr;
        if (!companion) return;
        if (m_host) m_host->ShowZoneRecord(*companion, record, device_text, false);
    } else if (table->GetKind() == TableKind::Devices && !open) {
        // On newer panels the zone record blinks the device's light from
        // before it shows until it has closed.
        if (CTableDef* settings = FindTableById(m_app.GetDocument(), config_id); settings && m_host)
            m_host->ShowZoneRecord(*settings, record, device_text, false);
        RunLinkCodeAction(*table, record, column);
        return;
    }
    if (open && panel.GetSessionFlags() != 0) {
        RunDeviceAction(*table, grid_row, column, check_box, config_id, device_text);
        return;
    }
    RunLinkCodeAction(*table, record, column);
}

void CMainTable::RunLinkCodeAction(CTableDef& table, int record, int column) {
    const CTblHeading* heading = table.GetHeading(column);
    if (!heading || !ModelHasDeviceCells() || !m_host) return;
    const auto link = static_cast<std::uint32_t>(heading->subKind);
    // Needs both bits, so a column opened by 0x04 or 0x10 alone does nothing here.
    if (!(link & 0x02) || !(link & 0x08)) return;
    std::unique_ptr<DeviceActionDialog> dialog = m_host->CreateDeviceActionDialog();
    if (!dialog) return;
    dialog->RunModal();
    using Choice = DeviceActionDialog::Choice;
    if (dialog->choice == Choice::ShowSettings || dialog->choice == Choice::ModifySettings) {
        if (CTableDef* sirens = FindTableById(m_app.GetDocument(), TableId::SirenCompanion))
            m_host->ShowZoneRecord(*sirens, record, "", true);
        return;
    }
    if (dialog->choice != Choice::DeleteDevice) return;
    platform::MessageRequest question;
    question.text = "Are you sure? ";
    question.caption = "Delete RF-ID Confirmation";
    question.style = platform::mb::YesNo | platform::mb::IconInformation;
    if (m_rightToLeft) question.style |= platform::mb::RightAligned | platform::mb::RightToLeftReading;
    if (m_presenter.showMessage(question) != platform::mb::IdYes) return;
    // The cell two columns to the right is emptied and the check goes to "0", first in the table,
    // then in the grid at the record's present row, so the display follows without a refill.
    table.SetValue(record, column + 2, "");
    table.SetValue(record, column, "0");
    const int row = GridRowOfRecord(record);
    m_grid.SetTextMatrix(row, GridColOf(table, column + 2), "");
    m_grid.SetTextMatrix(row, GridColOf(table, column), "0");
    SetCheckPicture(row, GridColOf(table, column), false);
}

void CMainTable::RunDeviceAction(CTableDef& table, int grid_row, int column, bool check_box, int config_table_id,
                                 const std::string& device_text) {
    if (!ModelHasDeviceCells() || !m_host) return;
    CPanel& panel = m_panel;
    std::unique_ptr<DeviceActionDialog> dialog = m_host->CreateDeviceActionDialog();
    if (!dialog) {
        m_messages.ShowMessage("Dialog box could not be created!", 0);
        return;
    }
    // Both pointers borrow the dialog, which the unique_ptr destroys on return. They are cleared
    // at the end, so a return added in between would leave them dangling.
    m_openDeviceDialog = dialog.get();
    panel.SetActionDialog(dialog.get());
    // A sorted grid shows the record elsewhere: the device is the record's.
    const int record = RecordOfGridRow(grid_row);
    // Device entries lie 10 bytes apart: record 3 starts 30 bytes after the heading's address. The
    // id is low byte first and 13 bits wide, so bytes 0x34 and 0xF2 give 0x1234.
    const std::uint32_t at = table.GetHeading(column)->address + static_cast<std::uint32_t>(record) * 10;
    dialog->row = record + 1;
    dialog->deviceId = ((panel.ImageByte(at + 1) << 8) | panel.ImageByte(at)) & 0x1FFF;
    int type = 3;
    const bool device_table = GetTableDeviceType(type, &table);
    dialog->deviceType = type;
    const int number = device_table ? panel.GetDeviceTypeEntry(&table, record + 1, nullptr, nullptr) : 0;
    dialog->deviceNumberText = platform::format("%03d", number);

    using Choice = DeviceActionDialog::Choice;
    // The Zones48 table skips the dialog and goes straight to the settings, which are then looked
    // up in the Zones table.
    Choice choice = Choice::ModifySettings;
    if (table.GetId() != TableId::Zones48) {
        if (!dialog->RunModal()) m_messages.ShowMessage("Dialog box could not be created!", 0);
        choice = dialog->choice;
    }
    CTableDef* settings = FindTableById(m_app.GetDocument(), config_table_id);
    switch (choice) {
    case Choice::ShowSettings:
        if (settings) m_host->ShowZoneRecord(*settings, record, device_text, true);
        if (check_box) {
            table.SetValue(record, column, "1");
            SetCheckPicture(grid_row, GridColOf(table, column), true);
        }
        break;
    case Choice::ModifySettings:
        if (CTableDef* shown =
                table.GetId() == TableId::Zones48 ? FindTableById(m_app.GetDocument(), TableId::Zones) : settings)
            m_host->ShowZoneRecord(*shown, record, device_text, false);
        break;
    case Choice::DeleteDevice:
    case Choice::AddDevice: {
        if (!SuccessfulResult(dialog->resultCode)) break;
        const bool upload = m_app.m_loginOptions.autoUploadAfterEnrollment;
        if (upload) m_host->UploadTableQuiet();
        CDeviceData& devices = panel.GetDeviceData();
        const auto t = static_cast<std::uint16_t>(type);
        const auto index = static_cast<std::uint16_t>(record);
        // Adding marks the device pre-enrolled, which opens its row to editing, and stores the sub
        // type of the number read back from the dialog's text. Deletion must undo both, or a sub
        // type would outlive its device.
        if (choice == Choice::AddDevice) {
            devices.AddPreEnrolled(t, index);
            const int chosen = static_cast<int>(platform::parseLeadingInt(dialog->deviceNumberText));
            devices.SetSubType(t, index, static_cast<std::uint16_t>(panel.GetSubTypeOfDeviceNumber(&table, chosen)));
        } else {
            devices.RemovePreEnrolled(t, index);
            devices.RemoveSubType(t, index);
        }
        if (!upload) FillGrid();
        break;
    }
    case Choice::None: break;
    }
    panel.SetActionDialog(nullptr);
    m_openDeviceDialog = nullptr;
}
