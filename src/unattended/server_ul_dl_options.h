#pragma once
// A table page of the server settings sheet, for one kind of call (0 the
// first call of a new account, 1 the periodic calls): which of the open
// site's tables the server uploads, and whether it sets the panel's clock
// and reads its system status. The page stores its choice in the kind's
// section: the tables as "Tables List" (one digit per table id) and what
// the choice amounts to as "CustomizeFullTransfer".

#include <string>
#include <vector>

#include "platform/signal.h"

class ProfileSettings;

// A table of the open site as the page offers it: its shown name and id.
struct ServerTable {
    std::string name;
    int id = 0;
};

class CServerUlDlOptions {
public:
    static constexpr int kEventLogTable = 7;
    // What "CustomizeFullTransfer" stores.
    static constexpr int kAllButEventLog = 0;
    static constexpr int kChosenTables = 1;
    static constexpr int kAllTables = 2;
    static constexpr int kNoTable = 3;

    // site_tables: the open site's tables in list order (none without a
    // site); those whose id has no digit in "Tables List" are not offered.
    CServerUlDlOptions(int kind, ProfileSettings& settings, std::vector<ServerTable> site_tables);

    int Kind() const { return m_kind; }
    const char* Section() const;

    // Reads the kind's section; the page counts as changed at once, so an
    // opened page is always stored.
    void Open();
    bool IsOpen() const { return m_open; }
    bool IsModified() const { return m_modified; }

    const std::vector<ServerTable>& Tables() const { return m_tables; }
    bool IsTableChecked(int index) const;
    void SetTableChecked(int index, bool checked);
    bool GetUpdateTime() const { return m_updateTime; }
    void SetUpdateTime(bool on);
    bool GetSystemStatus() const { return m_systemStatus; }
    void SetSystemStatus(bool on);

    // What the ticked tables amount to ("CustomizeFullTransfer").
    int CustomizeFullTransfer() const;
    // "Tables List": a "1" at the id of every ticked table, "0" elsewhere.
    std::string TablesList() const;

    // Writes the page's values; nothing when it was never opened.
    void Apply();

    platform::Signal<> changed;

private:
    void MarkModified();

    int m_kind;
    ProfileSettings& m_settings;
    std::vector<ServerTable> m_tables;
    std::vector<bool> m_checked;
    bool m_updateTime = false;
    bool m_systemStatus = false;
    bool m_open = false;
    bool m_modified = false;
};
