#pragma once
// The list of sites both sites stores fill and the Sites dialog shows: one
// row per site, its texts in a fixed column order. In contract-number mode
// a contract-number column follows the first one; the site file's path is
// always at FilePathColumn().

#include <string>
#include <vector>

namespace site_list {

// Column positions without the contract-number column; Shifted() moves
// every one after the first by one in contract-number mode.
enum Column : int {
    kName = 0,
    kClient = 1,
    kAddress = 2,
    kCity = 3,
    kState = 4,
    kZipCode = 5,
    kPrimaryPhone = 6,
    kSecondaryPhone = 7,
    kAdditionalInfo = 8,
    kModel = 9,
    kFilePath = 10,
    kUpdated = 11,
};

// 1 in contract-number mode, else 0.
int ContractShift(bool contract_mode);
int ColumnCount(bool contract_mode);
int Shifted(Column column, bool contract_mode);
inline int FilePathColumn(bool contract_mode) { return Shifted(kFilePath, contract_mode); }
// Whether the program runs in contract-number mode (setting "Advance" /
// "0101010101", read at start-up).
bool ContractNumberMode();

}  // namespace site_list

struct SiteListRow {
    std::vector<std::string> texts;  // site_list::ColumnCount() of them
    int image = -1;                  // row image, -1 none
    std::string account;             // the database key (SQL store only)
};

using SiteList = std::vector<SiteListRow>;
