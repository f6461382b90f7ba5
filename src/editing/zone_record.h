#pragma once
// The zone record dialog's controller, ZoneRecord ("Zone Record"): one
// record of one table of the open site as a one-row grid, the headings
// above, the values below; read-only, or edited cell by cell (each value
// stored at once and sent when Settings "Auto Send" is "1"). Filled only
// for models of type 7 and above. On newer panels the device of the
// record blinks its light from opening until the controller ends, however
// the window was closed. editing/ui/zone_record_view.h shows it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/signal.h"

class CPanel;
class FieldConversion;
class Palette;
class ProfileSettings;
class CTableDef;
class CTarvApp;
class DeviceIndicator;
class Texts;

class ZoneRecord {
public:
    static constexpr int kNoneText = 35031;
    static constexpr int kZoneReference = 1;  // link code: the cell holds a zone number
    static constexpr int kZoneName = 2;       // link code: the cell holds its record's zone name

    enum class EditorKind { None, Text, List };
    struct Editor {
        EditorKind kind = EditorKind::None;
        int column = -1;  // among the shown columns
        std::string text;
        int maxLength = -1;  // -1: no limit
        std::vector<std::string> options;
        int selected = -1;
    };
    using Beeper = std::function<void(int frequency_hz, int duration_ms)>;

    // fields: the typed values' conversion; palette: the read-only cells'
    // colour; settings: "Auto Send".
    ZoneRecord(CPanel& panel, CTarvApp& app, const FieldConversion& fields, const Palette& palette,
               const ProfileSettings& settings, const Texts& texts, Beeper beep = {});
    ~ZoneRecord();
    ZoneRecord(const ZoneRecord&) = delete;
    ZoneRecord& operator=(const ZoneRecord&) = delete;

    // Set by the opener before OnInitDialog.
    CTableDef* recordTable = nullptr;
    int recordIndex = 0;
    std::string titleText;
    bool readOnly = false;

    // Fills the row and, on newer panels, starts the device's light.
    void OnInitDialog();
    // Stops the light; the destructor does it too.
    void Close();

    bool IsFilled() const { return m_filled; }
    bool IndicatorOn() const;
    const std::string& Caption() const { return titleText; }
    // Grid columns before the first value (the record-number column).
    int LeadingColumns() const { return m_leading; }
    std::string RecordNumberText() const;
    const std::vector<std::string>& Headings() const { return m_headings; }
    const std::vector<std::string>& Cells() const { return m_cells; }
    bool HasDropDown(int shown) const;
    // The background of read-only value cells, 0x00BBGGRR.
    std::uint32_t ReadOnlyColour() const;

    // A click on a value cell: opens the editor its column takes.
    void BeginEdit(int shown);
    const Editor& CurrentEditor() const { return m_editor; }
    // Commits the edit box's text; false when the value was refused (the
    // editor stays open on the typed text).
    bool CommitText(const std::string& text);
    // Commits a choice of the list.
    bool CommitChoice(int option);
    // Any pending edit: the text or the list's choice, as it stands.
    void CommitPending();

    platform::Signal<> changed;

private:
    void FillLinkCells();
    std::string ShownText(int column) const;
    void StoreInPanel(int column);
    void EndEdit();

    CPanel& m_panel;
    CTarvApp& m_app;
    const FieldConversion& m_fields;
    const Palette& m_palette;
    const ProfileSettings& m_settings;
    const Texts& m_texts;
    Beeper m_beep;
    std::unique_ptr<DeviceIndicator> m_indicator;
    bool m_filled = false;
    int m_leading = 0;
    std::vector<int> m_columns;  // the table's column of each shown column
    std::vector<std::string> m_headings;
    std::vector<std::string> m_cells;
    Editor m_editor;
};
