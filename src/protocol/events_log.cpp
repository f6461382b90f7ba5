/*
 * Turns one event record into a line of the panel's event log: SetData decodes and keeps the
 * fields, then Update hands them on or drops them by data code.
 */
#include "protocol/events_log.h"

#include "panel/panel.h"

CEventsLog::CEventsLog(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGui_base(code), m_panel(panel), m_layer(layer) {}

int CEventsLog::SetData(std::span<const std::uint8_t> record) {
    if (auto read = enrollment::read_event_record(record)) {
        entry = read->entry;
        timeStamp = read->time_stamp;
        deviceType = read->device_type;
        deviceNumber = read->device_number;
        description = read->description;
        extra = read->extra;
        // Set only after a successful read; until then Update answers -1, although SetData itself
        // returns 0 either way.
        m_hasRecord = true;
    }
    return 0;
}

int CEventsLog::Update() {
    if (!m_panel || !m_hasRecord) return -1;
    switch (dataCode) {
    case dcode_en_event_log:
        m_panel->AddEventLogEntry(entry, timeStamp, deviceType, deviceNumber, description, extra);
        return 0;
    case dcode_rprt_event_log: return 0;  // the report log is accepted and dropped
    default: return -1;
    }
}
