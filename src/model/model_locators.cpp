// Where given items lie in a model's tables: by model and panel address,
// or by column title in the open document.

#include "model/document_lookups.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "registry/app_context.h"

namespace {

// The first column (skipping hidden type 6) whose panel address is the one given.
int FindColumnAtAddress(const CTableDef* table, std::uint32_t address) {
    if (!table) return -1;
    for (int i = 0; i < table->GetHeadingCount(); ++i) {
        const CTblHeading* column = table->GetHeading(i);
        // Hidden columns are passed over but still counted: the answer is an index among all the
        // table's headings.
        if (column->valueType == FieldType::Hidden) continue;
        if (column->address == address) return i;
    }
    return -1;
}

// Also false without a context or views, in which case LookupByTitle uses its fallback.
bool MainWindowHasTableGrid() {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return false;
    SiteViews* views = context->app().m_siteHooks.views;
    return views && views->HasTableGrid();
}

}  // namespace

// These subtypes of type 1 share fixed answers in several getters below; 6, 23 and 99 are outside
// the group and handled there by number.
bool CTarvModel::IsInGroupG() const {
    if (type != 1) return false;
    switch (subtype) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 10:
    case 21: return true;
    default: return false;
    }
}

// Type 0, and subtype 99 of family 1, get fixed indexes without a look at the table. The others
// are found by panel address, with -1 when no visible column has it.
int CTarvModel::GetPanelAccountField(const CTableDef* table) const {
    if (type == 0) {
        if (family == 0 && (subtype == 9 || subtype == 15)) return 2;
        if (family == 0 && subtype == 29) return -1;
        return 3;
    }
    if (type == 1 && subtype == 99 && family == 1) return 3;
    return FindColumnAtAddress(table, 296);
}

int CTarvModel::GetPanelAccountPrefixField(const CTableDef* table) const { return FindColumnAtAddress(table, 286); }

// Type 0 is settled by subtype and, for 9, 15 and 29, by family as well: subtype 9 gives 12 in
// family 0, 15 in family 1 and 22 in any other.
int CTarvModel::GetPanelDownloadCodeField(const CTableDef* table) const {
    if (type == 0) {
        switch (subtype) {
        case 1:
        case 6:
        case 12: return 15;
        case 4:
        case 10:
        case 20: return 12;
        case 9:
        case 15: return family == 0 ? 12 : family == 1 ? 15 : 22;
        case 29: return family == 0 ? -1 : 22;
        case 30: return 19;
        default: return 22;
        }
    }
    if (type == 1 && (subtype == 2 || subtype == 5)) return 27;
    if (type == 1 && subtype == 4) return 26;
    if (type == 1 && subtype == 99 && family == 1) return 27;
    if (type == 1 && subtype == 99 && family == 0) return 15;
    return FindColumnAtAddress(table, HasTwoFamilies() && family == 0 ? 528 : 526);
}

int CTarvModel::GetPanelInstallerDownloadCodeField(const CTableDef* table) const {
    const bool model99 = type == 1 && subtype == 99;
    if (model99 && family == 1) return 28;
    if (type == 0) return -1;
    // Subtype 99 of family 1 has its answer by now, so flag bit 0x10 together with family 1 leads
    // to the search.
    if ((model99 || (flags & 0x10)) && family == 1) return FindColumnAtAddress(table, 528);
    return -1;
}

// The fixed answers lie just behind the download code columns: subtype 4 has 26 there and 27 here.
// Subtype 99 of family 1 skips one, from 27 to 29, because 28 is its installer download code.
int CTarvModel::GetFrameTagField(const CTableDef* table) const {
    if (type == 0) return -1;
    if (type == 1 && (subtype == 2 || subtype == 5)) return 28;
    if (type == 1 && subtype == 4) return 27;
    if (type == 1 && subtype == 99 && family == 1) return 29;
    if (type == 1 && subtype == 99 && family == 0) return 16;
    return FindColumnAtAddress(table, 370);
}

int CTarvModel::GetMasterCodeField(const CTableDef* table) const {
    if (type == 0 && subtype == 29 && family == 1) return 9;
    if (type == 0 && subtype == 29 && family == 0) return 8;
    if (type == 0) return 9;
    if (IsInGroupG()) return 9;
    if (type == 1 && subtype == 99) return family == 1 ? 10 : 9;
    return FindColumnAtAddress(table, HasTwoFamilies() && family == 0 ? 522 : 524);
}

int CTarvModel::GetInstallerCodeField(const CTableDef* table) const {
    const bool model99 = type == 1 && subtype == 99;
    if (model99 && family == 1) return 11;
    if (type == 0) return -1;
    // Unlike the installer download code, this search does not ask for family 1, so subtype 99 of
    // family 0 reaches it too.
    if (model99 || (flags & 0x10)) return FindColumnAtAddress(table, 522);
    return -1;
}

int CTarvModel::GetExtraCodeField(const CTableDef* table) const {
    if (type == 0) return -1;
    return FindColumnAtAddress(table, 504);
}

int CTarvModel::GetMasterDownloadCodeField(const CTableDef* table) const {
    if (type == 0 || IsInGroupG()) return 8;
    int found = FindColumnAtAddress(table, HasTwoFamilies() && family == 0 ? 528 : 526);
    // A PS model without a column at the download address gets a second try at the address
    // GetMasterCodeField searches: family 1 tries 526, then 524.
    if (found == -1 && IsPsModel()) found = FindColumnAtAddress(table, family == 0 ? 522 : 524);
    return found;
}

int CTarvModel::GetInstallerDownloadCodeField(const CTableDef* table) const {
    const bool model99 = type == 1 && subtype == 99;
    if (model99 && family == 1) return 9;
    if (type == 0) return -1;
    if ((model99 || (flags & 0x10)) && family == 1) {
        int found = FindColumnAtAddress(table, 528);
        if (found == -1 && IsPsModel()) found = FindColumnAtAddress(table, 522);
        return found;
    }
    return -1;
}

// A missing table gives -1 whatever the fallback. Otherwise the translated title is searched while
// a table grid is shown, and the fallback answers when there is no grid or no such title.
int CTarvModel::LookupByTitle(int table_id, int text_id, const char* english, int fallback) const {
    const CTableDef* table = FindTableById(table_id);
    if (!table) return -1;
    if (MainWindowHasTableGrid()) {
        int index = -1;
        if (FindHeadingIndex(table, index, theMultiLang().GetText(text_id, english))) return index;
    }
    return fallback;
}

// The fallbacks run from 0 to 6 in the order of these getters, so City is 3 when its title is not
// matched.
int CTarvModel::GetAccountNumberField() const { return LookupByTitle(0, 43357, "Account number", 0); }
int CTarvModel::GetClientField() const { return LookupByTitle(0, 43356, "Client", 1); }
int CTarvModel::GetAddressField() const { return LookupByTitle(0, 35004, "Address", 2); }
int CTarvModel::GetCityField() const { return LookupByTitle(0, 35011, "City", 3); }
int CTarvModel::GetStateField() const { return LookupByTitle(0, 35005, "State", 4); }
int CTarvModel::GetPostalCodeField() const { return LookupByTitle(0, 35006, "Zip Code", 5); }
int CTarvModel::GetPrimaryPhoneField() const { return LookupByTitle(0, 43176, "Primary Phone No.", 6); }

int CTarvModel::GetPrimaryCommModeField() const {
    if (type == 0 || IsInGroupG()) return -1;
    return LookupByTitle(0, 43199, "Primary Communication Mode", 7);
}

int CTarvModel::GetSecondaryPhoneField() const {
    if (type == 0 || IsInGroupG()) return -1;
    return LookupByTitle(0, 43177, "Secondary Phone No.", 8);
}

int CTarvModel::GetSecondaryCommModeField() const {
    if (type == 0 || IsInGroupG()) return -1;
    return LookupByTitle(0, 43200, "Secondary Communication Mode", 9);
}

int CTarvModel::GetAdditionalInfoField() const {
    // The primary mode, secondary phone and secondary mode getters answer -1 for these models, so
    // this column moves up by three, from 10 to 7.
    if (type == 0 || IsInGroupG()) return 7;
    return LookupByTitle(0, 35008, "Additional Information", 10);
}

int CTarvModel::GetTimeZoneField() const {
    if (type == 0 || IsInGroupG()) return -1;
    // For PS models this closes a run of fallbacks: contact phones 11 to 14, password to contract
    // number 15 to 19, then 20 here.
    return LookupByTitle(0, 43405, "Time Zone", IsPsModel() ? 20 : 11);
}

int CTarvModel::GetContactPhoneField(int n) const {
    if (n < 1 || n > 4) return -1;
    const std::string title = "Contact Phone" + std::to_string(n);
    // The text ids are consecutive: n = 3 gives text 43180, the title "Contact Phone3" and, for a
    // PS model, fallback 13.
    return LookupByTitle(0, 43178 + n - 1, title.c_str(), IsPsModel() ? n + 10 : -1);
}

int CTarvModel::GetPasswordField() const { return LookupByTitle(0, 43183, "Password", IsPsModel() ? 15 : -1); }
int CTarvModel::GetInstallationDateField() const {
    return LookupByTitle(0, 43182, "Installation Date", IsPsModel() ? 16 : -1);
}
int CTarvModel::GetLastDiagnosticField() const {
    return LookupByTitle(0, 43184, "Last Diagnostic", IsPsModel() ? 17 : -1);
}
int CTarvModel::GetBranchOfficeField() const { return LookupByTitle(0, 43185, "Branch Office", IsPsModel() ? 18 : -1); }
int CTarvModel::GetContractNumberField() const {
    return LookupByTitle(0, 43526, "Contract Number", IsPsModel() ? 19 : -1);
}

int CTarvModel::GetDuressCodeField() const {
    // Subtypes not listed take 25, so a new type 0 subtype without this column needs its own case.
    if (type == 0) {
        switch (subtype) {
        case 0:
        case 1:
        case 4:
        case 5:
        case 6:
        case 9: return -1;
        case 12: return 22;
        default: return 25;
        }
    }
    if (type == 1 && (subtype == 2 || subtype == 5 || subtype == 99)) return 23;
    if (type == 1 && subtype == 4) return 22;
    return LookupByTitle(3, 42924, "Duress", 21);
}

// Subtype 7 belongs to group G but is left out of the fixed answer and goes to the title search.
// GetDateFormatField has the same cases one column further on: 10 and 11, 4 and 5, 8 and 9.
int CTarvModel::GetTimeFormatField() const {
    if (type == 0) return -1;
    if ((IsInGroupG() && subtype != 7) || (type == 1 && subtype == 99)) return 10;
    if (type == 1 && (subtype == 6 || subtype == 23)) return 4;
    return LookupByTitle(1, 42841, "Time Format", 8);
}

int CTarvModel::GetDateFormatField() const {
    if (type == 0) return -1;
    if ((IsInGroupG() && subtype != 7) || (type == 1 && subtype == 99)) return 11;
    if (type == 1 && (subtype == 6 || subtype == 23)) return 5;
    return LookupByTitle(1, 42844, "Date Format", 9);
}

int CTarvModel::GetKeyfobIdField() const { return LookupByTitle(6, 35183, "Keyfob ID", 3); }

// Shares text id 35183 with GetKeyfobIdField but passes its own English text, trailing blanks
// included; type 0 has no fallback position.
int CTarvModel::GetIdField() const { return LookupByTitle(18, 35183, "ID        ", type != 0 ? 2 : -1); }
