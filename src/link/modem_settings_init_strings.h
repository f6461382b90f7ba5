#pragma once
// The recommended initialisation strings, without the window: the list file
// of the home folder ("Modems.txt", read only) holds pairs of lines, a
// modem's name and its initialisation string. Rows whose string contains
// "==" or "Initialization String" are separators and headings: shown, but
// they cannot be chosen.

#include <string>
#include <string_view>
#include <vector>

#include "platform/signal.h"

class UserMessages;

class CInitStringsDlg {
public:
    // The list file is looked for in the home folder; Help opens the guide.
    CInitStringsDlg(UserMessages& messages, std::string home_folder);

    struct Row {
        std::string modemName;
        std::string initString;
        bool choosable = true;
    };

    // The current string on entry, the chosen one after OK.
    std::string m_strInitString;
    // The list file's name in the home folder.
    std::string m_strFileName;

    // The rows of a list file's bytes: lines end with CR LF (a lone CR or LF
    // ends one too); a final line without an end still counts, a name
    // without a string after it does not.
    static std::vector<Row> ParseList(std::string_view bytes);
    static bool IsChoosable(std::string_view init_string);

    // Reads the list (a file that cannot be read gives no rows) and selects
    // the last row whose string equals the current one, ignoring case.
    void OnInitDialog();
    const std::vector<Row>& GetRows() const { return m_rows; }
    int GetSelectedRow() const { return m_selected; }
    bool IsOkEnabled() const { return m_okEnabled; }

    // A click on a row (-1: below the last row) makes its string the result.
    void OnClickRow(int row);
    // A double click chooses a row; true when that closes the dialog with OK.
    bool OnDoubleClickRow(int row);
    const std::string& GetResult() const { return m_result; }
    // OK: the result becomes m_strInitString.
    void OnOK();
    void OnHelp();

    platform::Signal<> changed;

private:
    UserMessages& m_messages;
    std::string m_homeFolder;
    std::vector<Row> m_rows;
    int m_selected = -1;
    bool m_okEnabled = false;
    std::string m_result;
};
