#pragma once
// What the table grid asks of the windows around it: the main window's
// commands and the dialogs that other windows own (zone selection, zone
// record, device actions). The main window installs one host; without it
// those cell actions do nothing.

#include <memory>
#include <optional>
#include <string>

#include "panel/action_on_new_device.h"

class CTableDef;

// The device action dialog: while it runs, the panel session shows the
// enrollment results in it.
class DeviceActionDialog : public ActionOnNewDevice {
public:
    enum class Choice { None, ShowSettings, ModifySettings, DeleteDevice, AddDevice };

    // Shows the dialog modally; false when it could not be shown (its
    // fields are then read as they stand).
    virtual bool RunModal() = 0;

    int row = 0;                   // the device's slot, from 1 (its record + 1)
    int deviceType = 3;            // the device type of the grid's table
    int deviceId = 0;              // the radio identifier, 13 bits
    std::string deviceNumberText;  // "%03d" of the device number
    int resultCode = -1;           // the last enrollment result; 0, 1, 5 and 9 are success
    Choice choice = Choice::None;  // None: cancelled
};

class MainTableHost {
public:
    virtual ~MainTableHost() = default;

    // The main window's Upload Table command without its questions.
    virtual void UploadTableQuiet() = 0;

    // The zone selection dialog over the zone names table; the chosen text,
    // nothing when cancelled.
    virtual std::optional<std::string> SelectZone(CTableDef& zone_names, const std::string& current) = 0;

    // The zone record dialog of one record of a table, captioned (an empty
    // caption keeps the dialog's own).
    virtual void ShowZoneRecord(CTableDef& table, int record, const std::string& caption, bool editable) = 0;

    // A new device action dialog; null when none can be made.
    virtual std::unique_ptr<DeviceActionDialog> CreateDeviceActionDialog() = 0;
};
