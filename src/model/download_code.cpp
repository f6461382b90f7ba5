/*
 * Tries the profile first and looks at the document only when that entry is empty, so an empty
 * text from StoredOrSiteDownloadCode can only be the site's own cell.
 */
#include "model/download_code.h"

#include "model/field_kind.h"
#include "model/profile_settings.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"

std::string StoredDownloadCode(const ProfileSettings& settings) {
    return settings.GetProtectedSetting(kDownloadCodeSection, kDownloadCodeEntry, "");
}

std::optional<std::string> StoredOrSiteDownloadCode(const ProfileSettings& settings, const CTarvDoc* document) {
    std::string code = StoredDownloadCode(settings);
    if (!code.empty()) return code;
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    const CTableDef* account = document ? document->GetTableById(TableId::Account) : nullptr;
    if (!model || !account) return std::nullopt;
    const int column = model->GetMasterDownloadCodeField(account);
    // A negative column gives no value at all, which a caller can tell from a code that is present
    // but empty.
    if (column < 0) return std::nullopt;
    return account->GetValue(0, column);
}
