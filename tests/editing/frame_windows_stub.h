#pragma once
// A main window side that shows nothing: every window of the frame's
// commands answers as cancelled. Tests override the windows they drive.

#include "shell/frame_windows.h"

class FrameWindowsStub : public FrameWindows {
public:
    std::optional<std::string> ChooseSiteToOpen(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ChooseSiteToSave(const std::string&) override { return std::nullopt; }
    bool RunNewSite(int, bool) override { return false; }
    SitesChoice RunSites(bool) override { return {}; }
    void RunDatabaseConsistencyCheck() override {}
    void RunOptions(const std::string&, std::string_view) override {}
    bool RunTimeDialog(CSetSysTimeDlg&) override { return false; }
    void ShowCatalog(const CCatalogDlg&) override {}
    void RunMessageList() override {}
    void ShowAbout() override {}
    void Print() override {}
    void PrintPreview() override {}
    void PrintSetup() override {}
    void SetWaitCursor(bool) override {}
    void EnableLoginButton(bool) override {}
};
