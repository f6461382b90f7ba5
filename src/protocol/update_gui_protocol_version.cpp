/*
 * Stores the version of a readable record; otherwise the earlier version and flag stay.
 */
#include "protocol/update_gui_protocol_version.h"

#include "protocol/enrollment/enrollment_records.h"

int CUpdateGuiProtocolVersion::SetData(std::span<const std::uint8_t> record) {
    if (auto read = enrollment::read_version_record(record)) {
        version = *read;
        m_hasRecord = true;
    }
    return 0;
}
