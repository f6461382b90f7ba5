/*
 * Builds a list of check boxes from the open document's tables and stores each choice under its
 * table id. OnFirstShow fills two vectors in parallel, one for what is shown and one for what is
 * stored, and a box number indexes both. SetChecked changes the pair in memory, and OnApply hands
 * the held values to the settings. Without a document both stay empty and Apply writes nothing.
 */
#include "shell/opts_reports.h"

#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "platform/text.h"

namespace {

constexpr std::uint32_t kHiddenTable = 0x10;

}  // namespace

COptsReports::COptsReports(const OptionsServices& services) : OptionsPage(kPageId), m_services(services) {}

std::string COptsReports::Title() const { return m_services.app.texts.GetText(32949, "Reports"); }

std::string COptsReports::GroupTitle() const {
    return m_services.app.texts.GetText(32916, "Check desired report options:");
}

void COptsReports::OnFirstShow() {
    m_boxes.clear();
    m_values.clear();
    const CTarvDoc* document = m_services.tarvApp.GetDocument();
    if (!document) return;
    const int count = document->GetTableCount();
    for (int position = 0; position < count && position < CTarvDoc::kDisplayOrderSize; ++position) {
        // Counts the boxes made, not the positions passed, so skipped tables do not use up the 33
        // places.
        if (static_cast<int>(m_boxes.size()) == kBoxCount) break;
        const CTableDef* table = document->GetTable(document->m_tableOrder[static_cast<std::size_t>(position)]);
        // Skipping comes before either push, which keeps the vectors aligned. Flags of 0x00 or
        // 0x30 drop a table, while 0x01 keeps it.
        if (!table || table->GetFlags() == 0 || (table->GetFlags() & kHiddenTable) != 0) continue;
        OptsProfileValue value("Report", std::to_string(table->GetId()));
        value.Read(m_services.app.settings, "0");
        Box box;
        box.tableId = table->GetId();
        box.title = m_services.app.texts.GetText(static_cast<int>(table->GetNameTextId()), table->GetName());
        // Just the number 1 checks the box; a stored "2" shows as unchecked.
        box.checked = platform::parseLeadingInt(value.Text()) == 1;
        m_boxes.push_back(std::move(box));
        m_values.push_back(std::move(value));
    }
}

void COptsReports::SetChecked(int box, bool checked) {
    if (box < 0 || box >= static_cast<int>(m_boxes.size())) return;
    m_boxes[static_cast<std::size_t>(box)].checked = checked;
    m_values[static_cast<std::size_t>(box)].Set(checked ? "1" : "0");
    SetModified();
}

void COptsReports::OnApply() {
    for (OptsProfileValue& value : m_values) value.Write(m_services.app.settings);
}
