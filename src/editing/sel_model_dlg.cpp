/*
 * Lists the catalogue's models and tracks which one is chosen, keeping pointers into the
 * catalogue, which must therefore outlive the dialog. Both the initial selection and a double
 * click go through OnItemChanged, so row, model and description change together.
 */
#include "editing/sel_model_dlg.h"

#include <cstdint>

#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/text.h"

CSelModelDlg::CSelModelDlg(const CTarvModels& models) : m_models(models) {}

void CSelModelDlg::InitDialog() {
    m_rows.clear();
    for (const CTarvModel* model = m_models.GetNext(nullptr); model; model = m_models.GetNext(model)) {
        // The number is stored as a signed word: a negative one hides the model.
        if (static_cast<std::int32_t>(model->definitionNumber) < 0) continue;
        m_rows.push_back(Row{model->name, platform::format("%u", static_cast<unsigned>(model->GetTypeKey())),
                             model->definitionFileName, model});
    }
    if (!m_rows.empty()) OnItemChanged(0);
    // Needed for an empty list, where OnItemChanged was not called and sent no signal.
    changed.notify();
}

void CSelModelDlg::OnItemChanged(int row) {
    // A row outside the list keeps the earlier choice.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    m_chosenRow = row;
    m_chosen = m_rows[static_cast<std::size_t>(row)].model;
    m_description = m_chosen ? m_chosen->description : std::string();
    changed.notify();
}

bool CSelModelDlg::OnDoubleClick(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    OnItemChanged(row);
    return true;
}
