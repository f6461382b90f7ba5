// The checks a code or identity cell's new value must pass before it is
// stored: codes that must differ, the download code of 0000, the ranges
// and uniqueness of keyfob and keypad identities, telephone numbers.

#include <optional>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/presenter.h"
#include "platform/text.h"

namespace {

// Decides whether new text may go into a code or identity cell; nothing is stored here.
// CPanel::ValidateCodeCell asks the open model which columns hold the special codes, reads them
// through CellText, and compares the new text with them by the rules of the table being edited. A
// negative column gives no value in CellText, and Same never matches no value, so a code the model
// lacks needs no case of its own. The first rule that fails ends the check with false.
const std::string kUnsetCode = "0000";
const std::string kEmptyIdentity = "00000000";

// The text of a cell, or none when the table or the column is missing.
std::optional<std::string> CellText(const CTableDef* table, int column, int row = 0) {
    if (!table || column < 0 || column >= table->GetHeadingCount() || row < 0 || row >= table->GetRowCount())
        return std::nullopt;
    return table->GetValue(row, column);
}

bool Same(const std::optional<std::string>& code, const std::string& text) {
    return code && platform::equalsIgnoringCase(*code, text);
}

bool EqualsAnyUserCode(const std::string& text) {
    // Column 1 is searched in every row. A missing table counts as no match, so it does not block
    // the edit.
    const CTableDef* users = FindTableById(TableId::UserCodes);
    if (!users) return false;
    for (int r = 0; r < users->GetRowCount(); ++r)
        if (platform::equalsIgnoringCase(users->GetValue(r, 1), text)) return true;
    return false;
}

// The older models of subtypes 26 and 30 keep their installer code in
// column 10 of the account table.
bool InstallerInColumn10(const CTarvModel& model) {
    return model.type == 0 && (model.subtype == 26 || model.subtype == 30);
}

// One installer code for every rule: the installer-code column, or column
// 10 of the account table on the two older subtypes that keep it there.
int InstallerCodeColumn(const CTarvModel& model, const CTableDef* account) {
    // The subtype test comes first because those two models have type 0: the next line would give
    // them -1, and their installer code would drop out of every comparison.
    if (InstallerInColumn10(model)) return 10;
    return model.type >= 1 ? model.GetInstallerCodeField(account) : -1;
}

bool IdentityTaken(const CTableDef* table, int column, int record, const std::string& text) {
    // Stored identities are compared after ReverseHexBytes, so text must already be in that
    // reversed form. The edited row is skipped, or entering a row's own identity again would be
    // refused.
    for (int r = 0; r < table->GetRowCount(); ++r)
        if (r != record && CService::ReverseHexBytes(table->GetValue(r, column)) == text) return true;
    return false;
}

}  // namespace

bool CPanel::ValidateCodeCell(CTableDef* table, int column, int record, const std::string& text, bool show_messages) {
    const CTarvDoc* document = GetOpenDocument();
    if (!document || !table || column < 0 || column >= table->GetHeadingCount() || record < 0 ||
        record >= table->GetRowCount())
        return false;
    // With show_messages false a rule still refuses the value but stays silent.
    auto reject = [&](int text_id) {
        if (show_messages) theService().ShowMessageById(text_id);
        return false;
    };
    const int id = table->GetId();
    // The first user's code may not be set to 0000. This refusal shows no message, even when
    // messages are on.
    if (id == TableId::UserCodes && column == 1 && record == 0 && text == kUnsetCode) return false;

    const CTarvModel* model = document->GetModel();
    if (!model) return true;
    const CTableDef* account = FindTableById(TableId::Account);
    const CTableDef* codes = FindTableById(TableId::Codes);
    const CTableDef* comm = FindTableById(TableId::CommSettings);
    const int master_column = model->GetMasterCodeField(account);
    const int extra_column = model->GetExtraCodeField(account);
    const int installer_column = InstallerCodeColumn(*model, account);
    const int duress_column = model->GetDuressCodeField();
    const auto master = CellText(account, master_column);
    const auto extra = CellText(account, extra_column);
    const auto installer = CellText(account, installer_column);
    const auto duress = CellText(codes, duress_column);

    // 0000 stands for an unset code and may occur in several places at once, so this rule and the
    // next two leave it out of their comparisons.
    if (id == TableId::UserCodes && column == 1 && text != kUnsetCode) {
        if (Same(duress, text) || Same(master, text) || Same(extra, text) || Same(installer, text))
            return reject(33083);
    }
    if (id == TableId::Account && text != kUnsetCode && column != -1 &&
        (column == installer_column || column == extra_column || column == master_column)) {
        if (Same(duress, text) || EqualsAnyUserCode(text)) return reject(33083);
    }
    if (id == TableId::Codes && column == duress_column && text != kUnsetCode) {
        if (Same(master, text) || Same(extra, text) || EqualsAnyUserCode(text) || Same(installer, text))
            return reject(33083);
    }
    const bool download_code_cell =
        (id == TableId::CommSettings && column != -1 &&
         (column == model->GetPanelDownloadCodeField(table) ||
          column == model->GetPanelInstallerDownloadCodeField(table))) ||
        (id == TableId::Account && column != -1 &&
         (column == model->GetMasterDownloadCodeField(table) || column == model->GetInstallerDownloadCodeField(table)));
    // show_messages is tested before the call, so a silent check accepts 0000 without asking. With
    // messages on, only Cancel refuses it.
    if (download_code_cell && text == kUnsetCode && show_messages &&
        theService().ShowMessageById(43040) == platform::mb::IdCancel)
        return false;
    if (id == TableId::Keyfobs && column == model->GetKeyfobIdField() && text != kEmptyIdentity) {
        // Both ends of the range are allowed: 00150000 and 0016FFFF pass, 0014FFFF is refused with
        // 43042. kEmptyIdentity skips the range and the uniqueness test, so several rows may hold
        // it.
        const int value = CService::HexTextToInt(text);
        if (value < 0x00150000 || value > 0x0016FFFF) return reject(43042);
        if (IdentityTaken(table, column, record, text)) return reject(43041);
    }
    if (id == TableId::IdTable && column == model->GetIdField() && text != kEmptyIdentity) {
        const int value = CService::HexTextToInt(text);
        if (value < 0x0013C000 || value > 0x0013FFFF) return reject(43043);
        if (IdentityTaken(table, column, record, text)) return reject(43041);
    }
    if (model->GetTypeKey() == 0x104 && (id == TableId::CommSettings || id == TableId::TimeDateFormat)) {
        if (!text.empty() && (text[0] == 'F' || text[0] == 'f')) return true;
        // With same_table set the edited column is passed over, otherwise an unchanged number
        // would clash with itself. CellText reads row 0 here.
        auto taken_in = [&](const CTableDef* other, std::initializer_list<int> columns, bool same_table) {
            for (int c : columns) {
                if (same_table && c == column) continue;
                const auto number = CellText(other, c);
                if (number && *number == text) return true;
            }
            return false;
        };
        if (id == TableId::CommSettings && taken_in(table, {2, 4, 22, 14, 15, 16, 17}, true)) return reject(43053);
        // The second call looks in another table, where the edited column's number means nothing,
        // so it passes false and skips no column.
        if (id == TableId::TimeDateFormat && (taken_in(table, {2, 3, 4, 5}, true) || taken_in(comm, {2, 4, 22}, false)))
            return reject(43053);
    }
    return true;
}
