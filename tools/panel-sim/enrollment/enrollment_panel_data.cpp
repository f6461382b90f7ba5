/*
 * Builds one fixed panel whose devices, status bytes, logs and single parameter give the
 * responder's commands enrolled, pre-enrolled and sparsely described entries to report on.
 */
#include "enrollment_panel_data.h"

namespace panelsim {

EnrollmentPanelData sample_panel_data() {
    EnrollmentPanelData data;
    SimDevice contact;
    contact.sub_type = 41;
    contact.location = 3;
    contact.security_type = 2;
    contact.status = {{4, 12}, {7, 2}, {24, 0}, {25, 0}, {46, 255}, {13, 0}};
    // The index in the key counts from 0, so this is zone number 1; zone indexes 2 and 3 stay
    // free.
    data.devices[{kZone, 0}] = contact;

    SimDevice motion;
    motion.sub_type = 1;
    // Bits 0 and 2 are set, so the device belongs to partitions 1 and 3.
    motion.partitions = 0x05;
    motion.location = 7;
    motion.rssi_24h = 0;
    motion.config_result = 1;
    motion.walk_test_result = 0;
    motion.status = {{4, 3}, {7, 3}, {24, 1}, {25, 1}, {46, 0}, {13, 1}};
    data.devices[{kZone, 1}] = motion;

    SimDevice temperature;
    temperature.sub_type = 26;
    temperature.location = 9;
    temperature.temperature = 60;  // -10.5 degrees
    temperature.status = {{7, 1}};
    data.devices[{kZone, 4}] = temperature;

    SimDevice waiting;
    // While this is set, signal strength reads and bypass requests pass the device over.
    waiting.pre_enrolled = true;
    waiting.sub_type = 21;
    data.devices[{kZone, 5}] = waiting;

    SimDevice siren;
    siren.sub_type = 2;
    data.devices[{kSiren, 0}] = siren;

    SimDevice keyfob;
    keyfob.sub_type = 1;
    keyfob.rssi_now = 3;
    data.devices[{kKeyfob, 2}] = keyfob;

    SimDevice keypad;
    keypad.sub_type = 5;
    data.devices[{kKeypad, 0}] = keypad;

    data.panel_status[0] = 0x01;  // partitions in use
    data.panel_status[4] = 0x02;  // low battery
    data.panel_status[8] = 30;    // 10:20:30, 24.12.25
    data.panel_status[9] = 20;
    data.panel_status[10] = 10;
    data.panel_status[11] = 24;
    data.panel_status[12] = 12;
    data.panel_status[13] = 25;
    data.panel_status[16] = 0;  // partition 1 disarmed, ready and active
    data.panel_status[17] = 0x81;

    data.event_log = {{0, 1'700'000'000, kZone, 1, 12, 0},
                      {1, 1'700'000'100, kKeyfob, 3, 40, 1},
                      {2, 1'700'000'200, kZone, 2, 13, 0}};
    data.report_log = {{0, 1'700'000'050, kZone, 1, 12, 2}};
    // Longer than one 64-byte log chunk, so reading it takes two steps, of 64 and 36 bytes.
    data.debug_log = enrollment::Bytes(100, 0xA5);
    data.parameters[{69, 4, 1}] = {0x10, 0x20};
    return data;
}

}  // namespace panelsim
