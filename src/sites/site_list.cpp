/*
 * Works out column positions: contract-number mode moves all but the first by one, so 12 columns
 * become 13 and kFilePath goes from 10 to 11.
 */
#include "sites/site_list.h"

#include "model/tarv_app.h"
#include "registry/app_context.h"

namespace site_list {

int ContractShift(bool contract_mode) { return contract_mode ? 1 : 0; }

int ColumnCount(bool contract_mode) { return 12 + ContractShift(contract_mode); }

int Shifted(Column column, bool contract_mode) {
    return column == kName ? 0 : static_cast<int>(column) + ContractShift(contract_mode);
}

// Without an application context the mode counts as off.
bool ContractNumberMode() {
    AppContext* context = AppContext::currentOrNull();
    return context && context->app().m_bUseContractNumber != 0;
}

}  // namespace site_list
