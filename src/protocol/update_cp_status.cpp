/*
 * Stores a readable status block; an unreadable one changes nothing and also returns 0.
 */
#include "protocol/update_cp_status.h"

int CUpdateCpStatus::SetData(std::span<const std::uint8_t> record) {
    if (auto read = enrollment::read_panel_status_record(record)) {
        status = *read;
        m_hasRecord = true;
    }
    return 0;
}
