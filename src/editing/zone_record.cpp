/*
 * Shows one record of a table as a row of cells and stores edits cell by cell in the table and the
 * panel. OnInitDialog picks the shown columns, refreshes the cells that quote zone names and
 * builds the texts; BeginEdit then opens an editor, and CommitText or CommitChoice stores its
 * value and closes it. m_columns, m_headings and m_cells run in parallel, so a shown position has
 * to go through m_columns before it can address recordTable. The table and index must be set
 * before OnInitDialog, and until that has succeeded BeginEdit opens nothing.
 */
#include "editing/zone_record.h"

#include <cctype>

#include "editing/device_indicator.h"
#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/service.h"
#include "model/service_grid.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/texts.h"
#include "panel/panel.h"
#include "platform/text.h"

namespace {

constexpr int kNameColumn = 2;
constexpr int kIndicatorProtocol = 3;

bool IsShown(const CTblHeading& heading) {
    return heading.valueType != FieldType::Hidden && heading.valueType != FieldType::KeptInImage;
}

// The zone number a reference cell holds: the digits after its first
// character ("Z05: ..." gives 5), leading blanks skipped; 0 when none.
int ReferencedZone(std::string value) {
    // The padding makes positions 1 and 2 readable even in an empty cell. At most two digits
    // count: "Z05: Door" gives 0, then 5; "Z 7" gives 7; "None" stops at the "o" and gives 0.
    value += std::string(9, ' ');
    int zone = 0;
    std::size_t at = 1;
    while (at < 3 && value[at] == ' ') ++at;
    for (; at < 3 && std::isdigit(static_cast<unsigned char>(value[at])); ++at) zone = zone * 10 + (value[at] - '0');
    return zone;
}

}  // namespace

ZoneRecord::ZoneRecord(CPanel& panel, CTarvApp& app, const FieldConversion& fields, const Palette& palette,
                       const ProfileSettings& settings, const Texts& texts, Beeper beep)
    : m_panel(panel),
      m_app(app),
      m_fields(fields),
      m_palette(palette),
      m_settings(settings),
      m_texts(texts),
      m_beep(std::move(beep)) {}

ZoneRecord::~ZoneRecord() { Close(); }

// May be called repeatedly: the first call releases the indicator, and a later one, such as the
// destructor's, finds nothing to stop.
void ZoneRecord::Close() {
    if (m_indicator) m_indicator->Stop();
    m_indicator.reset();
}

// An indicator object can exist without having started, so both are tested.
bool ZoneRecord::IndicatorOn() const { return m_indicator && m_indicator->Started(); }

void ZoneRecord::OnInitDialog() {
    CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    // Any of these returns leaves m_filled as it was, false on a first opening, and that keeps
    // BeginEdit from touching a missing table or a bad index.
    if (!model || document->GetTableCount() == 0 || !recordTable || model->type < 7) return;
    if (recordIndex < 0 || recordIndex >= recordTable->GetRowCount()) return;
    m_leading = static_cast<int>(recordTable->GetWord2()) > 0 ? 1 : 0;
    m_columns.clear();
    m_headings.clear();
    for (int c = 0; c < recordTable->GetHeadingCount(); ++c) {
        const CTblHeading* heading = recordTable->GetHeading(c);
        if (!heading || !IsShown(*heading)) continue;
        m_columns.push_back(c);
        m_headings.push_back(heading->name);
    }
    // Has to precede the loop below, which copies the cell texts; otherwise the row would show
    // outdated zone names.
    FillLinkCells();
    m_cells.clear();
    for (std::size_t i = 0; i < m_columns.size(); ++i) m_cells.push_back(ShownText(m_columns[i]));
    m_filled = true;

    if (m_app.panelProtocolVersion >= kIndicatorProtocol) {
        int type = 3;
        std::vector<std::uint8_t> numbers;
        bool whole = false;
        if (m_panel.CollectSelectedDevices(type, numbers, whole, false, false))
            m_indicator = std::make_unique<DeviceIndicator>(m_panel, type, recordIndex);
    }
    changed.notify();
}

void ZoneRecord::FillLinkCells() {
    CTarvDoc* document = m_app.GetDocument();
    const CTableDef* names = document ? document->GetTableById(TableId::ZoneNames) : nullptr;
    // Yields an empty name for a missing table or a record outside it, so a reference to an
    // unknown zone still keeps its number.
    auto zone_name = [names](int record) {
        return names && record >= 0 && record < names->GetRowCount() ? names->GetValue(record, kNameColumn)
                                                                     : std::string();
    };
    for (const int column : m_columns) {
        const int link = recordTable->GetHeading(column)->subKind;
        if (link == kZoneReference) {
            // The number is kept and the name behind it renewed: "Z05: Old" becomes "Z05: " plus
            // the name in record 4. This changes the table's text alone; nothing is sent and the
            // site is not marked as modified.
            const int zone = ReferencedZone(recordTable->GetValue(recordIndex, column));
            recordTable->SetValue(recordIndex, column,
                                  zone == 0 ? m_texts.GetText(kNoneText, "None")
                                            : platform::format("Z%02d: %s", zone, zone_name(zone - 1).c_str()));
        } else if (link == kZoneName) {
            recordTable->SetValue(recordIndex, column, zone_name(recordIndex));
        }
    }
}

std::string ZoneRecord::ShownText(int column) const {
    const CTblHeading* heading = recordTable->GetHeading(column);
    std::string text = recordTable->GetValue(recordIndex, column);
    // Times and dates are converted to their display form first; the panel's own formatting then
    // works on the converted text.
    if (heading->valueType == FieldType::Time || heading->valueType == FieldType::Date)
        text = m_fields.ConvertFieldValue(text, ColumnKindOf(*heading, m_app.GetDocument()->GetModel()));
    m_panel.FormatCellText(recordTable, column, recordIndex, text);
    return text;
}

std::uint32_t ZoneRecord::ReadOnlyColour() const { return m_palette.GetPaletteColor(GridPalette::kDisabled); }

std::string ZoneRecord::RecordNumberText() const { return std::to_string(recordIndex + 1); }

bool ZoneRecord::HasDropDown(int shown) const {
    if (shown < 0 || shown >= static_cast<int>(m_columns.size())) return false;
    const CTblHeading* heading = recordTable->GetHeading(m_columns[static_cast<std::size_t>(shown)]);
    return heading->valueType == FieldType::OptionList && !(heading->kindFlags & FK_PC_ONLY);
}

void ZoneRecord::BeginEdit(int shown) {
    // Settles the cell still being edited before another opens. Afterwards no editor is left, so
    // the early returns here leave none open either.
    CommitPending();
    if (readOnly || !m_filled || shown < 0 || shown >= static_cast<int>(m_columns.size())) return;
    const int column = m_columns[static_cast<std::size_t>(shown)];
    const CTblHeading& heading = *recordTable->GetHeading(column);
    const ColumnKind kind = ColumnKindOf(heading, m_app.GetDocument()->GetModel());
    const std::string stored = recordTable->GetValue(recordIndex, column);
    Editor editor;
    editor.column = shown;
    switch (kind.kind->editor) {
    case CellEditor::EditBox:
        editor.kind = EditorKind::Text;
        // A width of 0 or less means the column sets no limit, which the editor expresses as -1.
        editor.maxLength = kind.textWidth > 0 ? kind.textWidth : -1;
        editor.text = stored;
        m_panel.FormatCellText(recordTable, column, recordIndex, editor.text);
        break;
    case CellEditor::TimeOrDateBox:
        editor.kind = EditorKind::Text;
        editor.text = m_fields.ConvertFieldValue(stored, kind);
        break;
    case CellEditor::List: {
        editor.kind = EditorKind::List;
        for (int i = 0; i < recordTable->GetOptionCount(column); ++i)
            editor.options.push_back(recordTable->GetOptionText(column, i));
        std::string shown_text = stored;
        m_panel.FormatCellText(recordTable, column, recordIndex, shown_text);
        // The search uses the formatted text, since the stored one may be written differently from
        // the options.
        editor.selected = recordTable->FindOption(column, shown_text);
        break;
    }
    default: return;
    }
    m_editor = std::move(editor);
    changed.notify();
}

void ZoneRecord::StoreInPanel(int column) {
    // Address 0 marks a field without a place in the panel; its value stays in the site's table.
    if (recordTable->GetFieldAddress(recordIndex, column) == 0) return;
    const bool send = m_settings.GetSetting("Settings", "Auto Send", "0") == "1";
    // The value is stored in either case; send only adds the transmission, and a missing setting
    // counts as "0".
    m_panel.SetCellValue(recordTable, recordIndex, column, send);
    if (recordTable->GetId() == TableId::Account) m_panel.LoadTablesFromImage();
}

void ZoneRecord::EndEdit() {
    m_editor = Editor{};
    if (CTarvDoc* document = m_app.GetDocument()) document->SetModifiedFlag(true);
    changed.notify();
}

bool ZoneRecord::CommitText(const std::string& typed) {
    if (m_editor.kind != EditorKind::Text) return false;
    const auto shown = static_cast<std::size_t>(m_editor.column);
    const int column = m_columns[shown];
    const CTblHeading& heading = *recordTable->GetHeading(column);
    const ColumnKind kind = ColumnKindOf(heading, m_app.GetDocument()->GetModel());
    std::string text = typed;
    const CommitRule rule = kind.kind->commit;
    // Always converts even an empty text, UnlessEmpty lets an empty one pass as it is, and under
    // other rules the typed text goes on unconverted. An empty result of the conversion means
    // refusal.
    if (rule == CommitRule::Always || (rule == CommitRule::UnlessEmpty && !text.empty())) {
        text = m_fields.ConvertFieldValue(text, kind, TypedDigits(kind));
        if (text.empty()) {
            // Refused: the cell keeps its value and the editor its text.
            if (m_beep) m_beep(256, 100);
            m_editor.text = typed;
            changed.notify();
            return false;
        }
    }
    // False refuses here, while CheckCellText below refuses with true. Both keep the typed text in
    // the editor and store nothing.
    if (!m_panel.ValidateCodeCell(recordTable, column, recordIndex, text, true)) {
        m_editor.text = typed;
        changed.notify();
        return false;
    }
    m_panel.CheckCommModeCell(recordTable, column, recordIndex, text);
    const std::string panel_form = InPanelLetters(kind, text);
    if (m_panel.CheckCellText(recordTable, recordIndex, column, panel_form)) {
        if (m_beep) m_beep(256, 100);
        m_editor.text = typed;
        changed.notify();
        return false;
    }
    // StoreInPanel is given a column but no text, so the cell itself must hold the panel's letters
    // during that call. The readable text is put back right after it, and swapping these steps
    // would send the wrong form.
    recordTable->SetValue(recordIndex, column, panel_form);
    StoreInPanel(column);
    recordTable->SetValue(recordIndex, column, text);
    m_panel.AutoSendCell(recordTable, column, recordIndex, text);
    m_cells[shown] = ShownText(column);
    m_panel.MarkSiteChanged();
    // Must stay behind the last use of typed: CommitPending passes m_editor.text itself by
    // reference, and EndEdit empties it.
    EndEdit();
    return true;
}

bool ZoneRecord::CommitChoice(int option) {
    // Also turns away -1, the value of a list with nothing selected.
    if (m_editor.kind != EditorKind::List || option < 0 || option >= static_cast<int>(m_editor.options.size()))
        return false;
    const auto shown = static_cast<std::size_t>(m_editor.column);
    const int column = m_columns[shown];
    const std::string text = m_editor.options[static_cast<std::size_t>(option)];
    // Options are stored as they stand, without the conversion and checks a typed text goes
    // through.
    recordTable->SetValue(recordIndex, column, text);
    StoreInPanel(column);
    m_cells[shown] = text;
    m_panel.MarkSiteChanged();
    EndEdit();
    return true;
}

void ZoneRecord::CommitPending() {
    if (m_editor.kind == EditorKind::Text) {
        // Success is read from the editor, which EndEdit has reset to None, rather than from the
        // return value.
        CommitText(m_editor.text);
        // A refused text is dropped when the operator moves on.
        if (m_editor.kind != EditorKind::None) {
            m_editor = Editor{};
            changed.notify();
        }
    } else if (m_editor.kind == EditorKind::List) {
        if (!CommitChoice(m_editor.selected)) {
            m_editor = Editor{};
            changed.notify();
        }
    }
}
