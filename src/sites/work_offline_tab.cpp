// The offline page of the New Site dialog: the models of the catalogue, one
// per definition number, less those the operator removed from the list.

#include <map>

#include "model/service.h"
#include "model/site_panel.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "sites/new_site_dlg.h"

namespace {

// The bars on both sides make the search exact: number 1 gives "|1|", which is not found in
// "|12||21|", while a bare 1 would be.
std::string HideEntry(const CTarvModel& model) { return platform::format("|%u|", model.definitionNumber); }

}  // namespace

void CWorkOfflineTab::OnInitDialog() { FillModelList(false); }

void CWorkOfflineTab::FillModelList(bool no_preselection) {
    const std::string hidden = m_services.app.settings.GetSetting("Settings", "ModelHide", "");
    const std::string last = m_services.app.settings.GetSetting("Settings", "LastWorkingModel", "-1");
    const CTarvModels& models = m_services.tarvApp.m_models;
    const CTarvModel* last_model = nullptr;
    // Example: "2,5" splits at the comma into 2 and 5, and FindModel() gets 2 * 256 + 5 = 517.
    // Only the low 8 bits of each part count, so 300 would act as 44. Without a comma no model is
    // remembered.
    const std::size_t comma = last.find(',', 1);
    if (last != "-1" && comma != std::string::npos) {
        const long type = platform::parseLeadingInt(last.substr(0, comma));
        const long subtype = platform::parseLeadingInt(last.substr(comma + 1));
        last_model = models.FindModel((static_cast<std::uint32_t>(type & 0xFF) << 8) |
                                      static_cast<std::uint32_t>(subtype & 0xFF));
    }
    m_rows.clear();
    int remembered = -1;
    // The first model of each definition number, in number order (walked
    // by the models, so a wild number in a model file costs nothing).
    std::map<std::uint32_t, CTarvModel*> first_of_number;
    // Hidden models are skipped before the insert, and emplace() leaves an existing key alone, so
    // a later model with the same number does not replace the first.
    for (CTarvModel* model = models.GetNext(nullptr); model; model = models.GetNext(model))
        if (hidden.find(HideEntry(*model)) == std::string::npos)
            first_of_number.emplace(model->definitionNumber, model);
    for (const auto& [number, model] : first_of_number) {
        // Compared by pointer, so a remembered model that is hidden, or is not the first of its
        // number, matches no row.
        if (!no_preselection && model == last_model) remembered = static_cast<int>(m_rows.size());
        m_rows.push_back({model->name, model});
    }
    // Reset first, because an empty list skips SelectRow() and would otherwise keep the row and
    // model of the old list.
    m_selectedRow = -1;
    m_selectedModel = nullptr;
    // With no_preselection the first row is still selected; only the remembered model is ignored.
    if (!m_rows.empty()) SelectRow(remembered >= 0 ? remembered : 0);
    changed.notify();
}

void CWorkOfflineTab::SelectRow(int row) {
    // A row outside the list clears row and model together; OnRemove() relies on this when it
    // passes -1.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        m_selectedRow = -1;
        m_selectedModel = nullptr;
    } else {
        m_selectedRow = row;
        m_selectedModel = m_rows[static_cast<std::size_t>(row)].model;
    }
    changed.notify();
}

void CWorkOfflineTab::OnDoubleClick(int row) {
    // A double click that hits no row must stop here, or it would clear the selection and still go
    // on to OnOk().
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    SelectRow(row);
    OnOk();
}

void CWorkOfflineTab::OnOk() {
    m_services.panel.SetSiteBinding(CPanel::kBindCheckModel);
    if (m_owner) m_owner->Online().ApplyToDocument(false);
    // Cleared after ApplyToDocument(), so a mark that step might set does not remain.
    m_services.panel.SetChangedNotDownloaded(false);
    if (m_owner) m_owner->OnOk();
}

void CWorkOfflineTab::OnCancel() {
    if (m_owner) m_owner->OnCancel();
}

void CWorkOfflineTab::OnRemove() {
    if (!IsRemoveEnabled() || m_selectedRow < 0) return;
    const CTarvModel* model = m_rows[static_cast<std::size_t>(m_selectedRow)].model;
    std::string hidden = m_services.app.settings.GetSetting("Settings", "ModelHide", "");
    // The number is appended only if it is not in the setting yet. The catalogue itself stays
    // untouched, which is why OnLoad() can bring the model back.
    if (model && hidden.find(HideEntry(*model)) == std::string::npos) {
        hidden += HideEntry(*model);
        m_services.app.settings.WriteSetting("Settings", "ModelHide", hidden);
    }
    const int removed = m_selectedRow;
    m_rows.erase(m_rows.begin() + removed);
    // Example with rows 0 to 3: removing 1 selects the new row 1, formerly 2; removing 3 selects
    // 2. Removing the only row gives -1, which clears the selection.
    SelectRow(removed < static_cast<int>(m_rows.size()) ? removed : removed - 1);
}

// Emptying the setting brings all the removed models back, and the list then starts at its first
// row instead of the model used last.
void CWorkOfflineTab::OnLoad() {
    m_services.app.settings.WriteSetting("Settings", "ModelHide", "");
    FillModelList(true);
}
