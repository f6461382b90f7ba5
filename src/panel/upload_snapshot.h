#pragma once
// What an upload may change of the open site (the memory image, the
// tables, the flags), kept from its start so that a failed upload leaves
// the site as it was.

#include <cstdint>
#include <vector>

#include "model/table_def.h"
#include "panel/panel_transfers.h"

class CTarvDoc;
class CTarvModel;

struct PanelTransfers::UploadSnapshot {
    const CTarvDoc* document = nullptr;
    const CTarvModel* model = nullptr;
    std::vector<std::uint8_t> image;
    std::vector<CTableDef> tables;
    bool modified = false;
    bool siteChanged = false;
    bool changedNotDownloaded = false;
    bool uploaded = false;
};
