#pragma once
// The automatic download window's controller: it holds the engine and is
// its report sink. It shows the report lines (newest on top, at most 100)
// and the figures of the task, starts and stops the engine's loop, and
// keeps the maximum task retries. The loop runs inside the handler of a
// one-shot one-second timer; the buttons pressed meanwhile only set the
// flags the loop reads. Escape and the window's close during a run count
// as Exit: the window closes when the loop has returned.
//
// While it lives, message boxes are silent and "ADM Active" is "1".

#include <deque>
#include <optional>
#include <string>

#include "model/app_services.h"
#include "platform/loop.h"
#include "platform/signal.h"
#include "unattended/adm.h"

class CADMDlg : public CADMReport {
public:
    static constexpr int kMaxReportLines = 100;
    static constexpr int kStartDelay_ms = 1000;  // the timer the loop starts on

    // command_line: the run of one task file from the command line (armed
    // at once, only the report list and Exit shown, closing by itself).
    // instance: the program's instance number (2 and above in the caption).
    CADMDlg(AppServices& services, platform::Loop& loop, AdmHost& host, AdmSession& session,
            CADM::TaskSourceFactory make_source, bool command_line, int instance);
    ~CADMDlg() override;
    CADMDlg(const CADMDlg&) = delete;
    CADMDlg& operator=(const CADMDlg&) = delete;

    int SetDBType(int kind);
    int SetSourceName(const std::string& text);

    void OnInitDialog();
    void OnRun();
    void OnExit();
    // Escape, or the window's close button.
    void OnCancel();
    void OnRetriesChanged(const std::string& text);

    // CADMReport
    void AddReportLine(const std::string& text) override;
    void StartProgress(const TaskProgress& progress, const std::string& title, const std::string& account) override;
    int StepProgress(int result) override;

    // What the window shows.
    std::string GetCaption() const;
    const std::deque<std::string>& Lines() const { return m_lines; }
    const TaskProgress& Figures() const { return m_figures; }
    std::string TaskText() const { return m_taskText; }
    std::string AccountText() const { return m_account; }
    std::string AccessedText() const;
    std::string RunText() const;
    bool IsRunEnabled() const { return m_runEnabled; }
    bool IsExitEnabled() const { return m_exitEnabled; }
    bool IsRunning() const { return m_running; }
    bool IsCommandLine() const { return m_commandLine; }
    const std::string& RetriesText() const { return m_retries; }
    std::string Text(int id, const char* fallback) const;
    CADM& Engine() { return m_engine; }
    // The status of the last account (for the command line's exit status).
    int LastAccountStatus() const { return m_engine.GetAccountStatus(); }
    // Why the task source could not be opened; empty when it was.
    const std::string& InitError() const { return m_engine.GetInitError(); }

    platform::Signal<> changed;
    // The window is to close: true for OK, false for Cancel.
    platform::Signal<bool> closeRequested;

private:
    void OnTimer();
    void StartTimer();
    void KillTimer();

    AppServices& m_services;
    platform::Loop& m_loop;
    AdmHost& m_host;
    SilentMessageBoxes m_silent;
    CADM m_engine;
    bool m_commandLine;
    int m_instance;

    std::deque<std::string> m_lines;
    std::string m_retries = "0";
    bool m_armed = false;
    bool m_exitRequested = false;
    bool m_running = false;
    bool m_runEnabled = true;
    bool m_exitEnabled = true;
    int m_sourceKind = 0;
    std::string m_sourceText;
    TaskProgress m_figures;
    std::string m_taskText;
    std::string m_account;
    std::optional<platform::TimerId> m_timer;
};
