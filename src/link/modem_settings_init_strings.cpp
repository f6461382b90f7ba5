/*
 * Turns a text file of line pairs into rows to choose from, and carries one initialisation string
 * from entry to OK. The caller sets m_strInitString and m_strFileName before OnInitDialog, which
 * reads the rows. Clicks change only m_result, and OnOK alone copies it back, so leaving without
 * OK keeps the string on entry.
 */
#include "link/modem_settings_init_strings.h"

#include "model/user_messages.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// The list is a small text file; anything larger is not one.
constexpr std::size_t kLargestList = 1u << 20;

}  // namespace

CInitStringsDlg::CInitStringsDlg(UserMessages& messages, std::string home_folder)
    : m_messages(messages), m_homeFolder(std::move(home_folder)) {}

bool CInitStringsDlg::IsChoosable(std::string_view init_string) {
    return init_string.find("==") == std::string_view::npos &&
           init_string.find("Initialization String") == std::string_view::npos;
}

// Empty lines are kept and count in the pairing, so one stray blank line shifts every pair after
// it.
std::vector<CInitStringsDlg::Row> CInitStringsDlg::ParseList(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool gathering = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (byte == '\r' || byte == '\n') {
            // CR LF must count as one end; taken as two it would add an empty line and break the
            // pairs.
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(std::move(line));
            line.clear();
            gathering = false;
            continue;
        }
        line += byte;
        gathering = true;
    }
    // Tells an unfinished last line from a finished one: "A", CR LF, "B" gives two lines, and a
    // further CR LF at the end still gives two.
    if (gathering) lines.push_back(std::move(line));
    std::vector<Row> rows;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        rows.push_back(Row{lines[i], lines[i + 1], IsChoosable(lines[i + 1])});
    return rows;
}

void CInitStringsDlg::OnInitDialog() {
    m_rows.clear();
    m_selected = -1;
    // OK without a click therefore returns the string on entry.
    m_result = m_strInitString;
    if (!m_strFileName.empty()) {
        const auto path = platform::findEntryIgnoringCase(m_homeFolder, m_strFileName);
        if (path)
            if (std::optional<std::string> bytes = platform::readFile(*path, kLargestList)) m_rows = ParseList(*bytes);
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (platform::equalsIgnoringCase(m_rows[i].initString, m_strInitString)) m_selected = static_cast<int>(i);
    // Depends on the string, not on a selected row, so a current string missing from the list can
    // still be confirmed.
    m_okEnabled = !m_strInitString.empty();
    changed.notify();
}

void CInitStringsDlg::OnClickRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        // Empty space chooses nothing: the string on entry stays the result.
        m_selected = -1;
        m_result = m_strInitString;
        m_okEnabled = !m_strInitString.empty();
    } else {
        // A heading can be selected and even becomes the result; only OK is switched off for it.
        m_selected = row;
        m_result = m_rows[static_cast<std::size_t>(row)].initString;
        m_okEnabled = m_rows[static_cast<std::size_t>(row)].choosable;
    }
    changed.notify();
}

bool CInitStringsDlg::OnDoubleClickRow(int row) {
    // The click is handled first, so a refused double click still moves the selection.
    OnClickRow(row);
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || !m_rows[static_cast<std::size_t>(row)].choosable)
        return false;
    OnOK();
    return true;
}

void CInitStringsDlg::OnOK() { m_strInitString = m_result; }

void CInitStringsDlg::OnHelp() { m_messages.ShowHelpContents(); }
