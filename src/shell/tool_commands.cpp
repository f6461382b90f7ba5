// The main window's commands that work on a connected panel beyond plain
// transfers: the panel's clock, the newer panels' device configuration,
// walk test and stop, the catalog and serial numbers, the custom zone
// names, the remote keypad and the login codes.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>

#include "editing/bypass_dlg.h"
#include "editing/keypilot_dlg.h"
#include "editing/catalog_dlg.h"
#include "editing/main_table.h"
#include "editing/set_sys_time_dlg.h"
#include "editing/update_login_data_dlg.h"
#include "editing/zone_name_update_dlg.h"
#include "link/com_dlg.h"
#include "link/progress_dlg.h"
#include "model/app_services.h"
#include "model/communication_settings.h"
#include "model/document_lookups.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "protocol/protocol2.h"
#include "shell/main_frame.h"

namespace {

constexpr int kMemoryWrite = 0x46;  // a six-byte memory write
// Index of the day in the panel's memory image; the month and the year follow it at 252 and 253.
constexpr std::uint32_t kDayByte = 251;
constexpr int kDefaultFrameTag = 67;
constexpr int kNoInstallerCode = 33095;
constexpr int kNoPhoneNumber = 33096;
constexpr int kPaletteRed = 9;
constexpr int kPaletteGold = 11;
constexpr int kStopAllSessions = 3;
// The keypad's last reading runs for at most its own time-out.
constexpr int kKeypadReadingEnd_ms = 60000;

bool LoggedIn(const CPanel& panel) { return (panel.GetSessionFlags() & CPanel::kLoggedIn) != 0; }

// The newer panels' keypad reading empties the program's list of enrolled
// devices and brings back only the zones: without the rest, a siren's or a
// keypad's own cells would stay shut until the next login. Once that
// reading has ended, the whole list is asked for again as the login asks.
void RefillDevicesAfterKeypad(CPanel& panel, CTarvApp& app, platform::Loop& loop) {
    if (app.panelProtocolVersion < 3 || !LoggedIn(panel)) return;
    // The wait ends once no command bit is left in the mask, and also on a logout, after which no
    // reading can finish.
    loop.runUntil([&] { return app.commandBusyMask == 0 || !LoggedIn(panel); }, kKeypadReadingEnd_ms);
    // The wait may have ended by its time-out or by a logout, so both conditions are tested again;
    // with a command still pending nothing is asked for.
    if (app.commandBusyMask != 0 || !LoggedIn(panel)) return;
    panel.RequestProtocolVersion();
}

}  // namespace

// ---------------------------------------------------------------- the clock

bool CMainFrame::GetPcDateTimeTexts(std::string& date_text, std::string& time_text, bool show_dialog,
                                    int minutes_shift) {
    // The shift counts in minutes and may be negative: -90 takes 5400 seconds off the PC's time.
    // The cast comes before the multiplication so that the product is formed in time_t.
    const DateTimeFields now = CService::LocalFields(m_clock.Now() + static_cast<std::time_t>(minutes_shift) * 60);
    // The panel's clock is set in the panel's own formats, as the site's
    // tables show its dates and times.
    const CPanel& panel = m_panel;
    date_text = panel.FormatPanelDate(now);
    time_text = panel.FormatPanelTime(now, false);
    if (!show_dialog) return true;
    // Returning false, here or after a dialog that was not accepted, makes SetPanelDateTime stop
    // before anything is sent. Both texts already hold the PC's time by then, so a caller must go
    // by the result and not by the texts.
    if (!m_windows) return false;
    CSetSysTimeDlg dialog(m_fields, m_services.messages, date_text, time_text);
    if (!m_windows->RunTimeDialog(dialog)) return false;
    date_text = dialog.dateText;
    time_text = dialog.timeText;
    return true;
}

// Turns the two texts into the six clock bytes in the panel's order: seconds, minute, hour, day,
// month, year. Parts of the date that cannot be read keep the values passed in. "02:35 PM" gives
// hour 14 and minute 35, and the seconds are always 0.
std::array<std::uint8_t, 6> CMainFrame::ClockBytesFromTexts(const std::string& date_text, const std::string& time_text,
                                                            std::uint8_t day, std::uint8_t month,
                                                            std::uint8_t year_byte) {
    int hour = 0;
    int minute = 0;
    const std::string time = platform::trim(time_text);
    const std::size_t colon = time.find(':');
    if (colon != std::string::npos) {
        hour = static_cast<int>(platform::parseLeadingInt(time.substr(0, colon)));
        minute = static_cast<int>(platform::parseLeadingInt(time.substr(colon + 1, 2)));
    }
    // Twelve is the exception in both halves of the day: 12 PM stays 12 and 12 AM becomes 0, while
    // 2 PM becomes 14.
    if (time.find("PM") != std::string::npos && hour != 12) hour += 12;
    if (time.find("AM") != std::string::npos && hour == 12) hour = 0;

    int first = -1, second = -1, year = -1;
    int read = 0;
    int read_day = day, read_month = month;
    // The separator decides the order of the parts. With dashes the month comes first, so
    // "03-25-2024" is 25 March; with slashes the day does, so "25/03/2024" is the same date. A
    // text with neither keeps all three passed values, and one that breaks off early replaces just
    // the parts that were read.
    if (date_text.find('-') != std::string::npos) {
        read = std::sscanf(date_text.c_str(), "%d-%d-%d", &first, &second, &year);
        if (read >= 1) read_month = first;
        if (read >= 2) read_day = second;
    } else if (date_text.find('/') != std::string::npos) {
        read = std::sscanf(date_text.c_str(), "%d/%d/%d", &first, &second, &year);
        if (read >= 1) read_day = first;
        if (read >= 2) read_month = second;
    }
    // The panel counts years from 2000 in one byte.
    const std::uint8_t year_sent = read >= 3 ? static_cast<std::uint8_t>((year & 0xFF) + 48) : year_byte;
    // The year byte wraps on purpose: 2024 & 0xFF is 232, plus 48 is 280, and the cast to one byte
    // leaves 24.
    return {0,
            static_cast<std::uint8_t>(minute),
            static_cast<std::uint8_t>(hour),
            static_cast<std::uint8_t>(read_day),
            static_cast<std::uint8_t>(read_month),
            year_sent};
}

void CMainFrame::SetPanelDateTime(bool show_dialog, int minutes_shift) {
    CPanel& panel = m_panel;
    // The date the image holds now stands in for any part that ClockBytesFromTexts cannot read
    // from the texts.
    const std::uint8_t day = panel.ImageByte(kDayByte);
    const std::uint8_t month = panel.ImageByte(kDayByte + 1);
    const std::uint8_t year = panel.ImageByte(kDayByte + 2);
    std::string date_text, time_text;
    if (!GetPcDateTimeTexts(date_text, time_text, show_dialog, minutes_shift)) return;
    const auto bytes = ClockBytesFromTexts(date_text, time_text, day, month, year);
    panel.SendMemoryMessage(kMemoryWrite, kClockAddress, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // The seconds byte keeps what the image held.
    panel.Image().Write(kClockAddress + 1, std::span<const std::uint8_t>(bytes).subspan(1));
}

void CMainFrame::OnChangeSystemTime() {
    CommitTableEdit();
    // The site's time zone correction is passed as the shift in minutes, so the dialog already
    // shows the operator the corrected time.
    SetPanelDateTime(true, GetTimeZoneCorrection(m_app.GetDocument()));
}

void CMainFrame::OnUpdateTimeDateOnLogout() {
    ProfileSettings& settings = m_services.settings;
    // A missing entry counts as "0", so the first use of the command turns the option on; any
    // stored value other than "0" is turned off.
    const bool on = settings.GetSetting(comm_settings::kCommonSection, "UpdateTimeDateOnLogout", "0") == "0";
    settings.WriteSetting(comm_settings::kCommonSection, "UpdateTimeDateOnLogout", on ? "1" : "0");
}

// ---------------------------------------------------------------- device tools

bool CMainFrame::PrepareDeviceCommand() {
    const CTarvModel* model = SiteModel();
    if (!model || model->type < 7) return false;
    CTarvApp& app = m_app;
    // A model of subtype 3 or above whose protocol version is still 0 is taken as version 3, and
    // that value stays in the application after the command. Otherwise the version must be at
    // least 2: subtype 3 with version 1 is refused, as is subtype 2 with version 0.
    if (model->subtype >= 3 && app.panelProtocolVersion == 0)
        app.panelProtocolVersion = 3;
    else if (app.panelProtocolVersion < 2)
        return false;
    return true;
}

void CMainFrame::OnDeviceConfiguration() {
    if (!PrepareDeviceCommand()) return;
    const CTableDef* table = GetCurrentTable(m_app);
    const int kind = table ? table->GetKind() : -1;
    if (!IsDeviceKind(kind)) return;
    // The keypad interface, the table's display, the poll timer and the busy bit are all set
    // before the panel is asked, so that an early answer finds them in place.
    m_protocol.SetCurrentKeypilotInterface(&m_sessionKeypilot);
    m_table->BeginDeviceConfig(table->GetId(), m_palette.GetPaletteColor(kPaletteRed),
                               m_palette.GetPaletteColor(kPaletteGold), true);
    m_table->StartPollTimer();
    m_app.commandBusyMask |= CPanel::kConfigBusy;
    m_panel.StartDeviceConfiguration();
}

void CMainFrame::OnWalkTest() {
    if (!PrepareDeviceCommand()) return;
    const CTableDef* table = GetCurrentTable(m_app);
    // The walk test takes only a table of kind Devices, where the device configuration goes by
    // IsDeviceKind. The steps after this follow the same order as there.
    if (!table || table->GetKind() != TableKind::Devices) return;
    m_protocol.SetCurrentKeypilotInterface(&m_sessionKeypilot);
    m_table->BeginWalkTest(table->GetId(), m_palette.GetPaletteColor(kPaletteRed),
                           m_palette.GetPaletteColor(kPaletteGold), true);
    m_table->StartPollTimer();
    m_app.commandBusyMask |= CPanel::kWalkTestBusy;
    m_panel.StartWalkTest();
}

void CMainFrame::OnStopDeviceCommand() {
    const CTarvModel* model = SiteModel();
    // The protocol version is not tested here, unlike in PrepareDeviceCommand, so a stop does not
    // depend on it and leaves it unchanged.
    if (!model || model->type < 7) return;
    CPanel& panel = m_panel;
    CProgressDlg& progress = m_progressDlg;
    // The timer stops before the current table is looked at, because the operator may have moved
    // to another table since the command began.
    m_table->StopPollTimer();
    const CTableDef* table = GetCurrentTable(m_app);
    const int kind = table ? table->GetKind() : -1;
    // The argument is the highest retry count still tolerated: with 2, a count of 3 gives up and
    // aborts while a count of 2 goes on; with 0, the first retry is enough.
    const auto give_up_resends = [&](int above) {
        if (panel.GetRetryCount() > above) {
            panel.GiveUpResends();
            progress.RequestAbort();
        }
    };
    if (kind == TableKind::Devices) {
        panel.StopDeviceCommand(kStopAllSessions);
        give_up_resends(0);
        return;
    }
    // Read once, before a stop is sent, so that the tests below all judge the same query.
    const int code = panel.Queries().ActiveQuery();
    if (kind == TableKind::Status) {
        m_table->StopRefreshTimer();
        int next = 0;
        // Only whether the code has a successor matters here; the successor itself is not used.
        if (code == 1 || code == 2 || GetNextStatusDataCode(code, next)) panel.StopDeviceCommand(kStopAllSessions);
        give_up_resends(2);
    }
    if (code == 1 || code == 2) {
        panel.StopDeviceCommand(kStopAllSessions);
        give_up_resends(2);
    }
    // Reached for every kind except Devices, whatever the retry count; a Devices table aborts the
    // progress only through its retries.
    progress.RequestAbort();
}

void CMainFrame::OnCatalogAndSerial() {
    CommitTableEdit();
    CCatalogDlg catalog(m_panel, m_panelText.GetLegacyCodePage());
    // The panel is read before the window check, so the reading takes place even when there is no
    // window to show it.
    catalog.ReadFromPanel(SiteModel());
    if (m_windows) m_windows->ShowCatalog(catalog);
}

void CMainFrame::OnCustomizeZoneNames() {
    CommitTableEdit();
    if (!m_windows) return;
    CZoneNameUpdateDLg dialog(m_panel, m_app, m_panelText, m_services.messages,
                              [this](const std::string& text) { SetMessagePaneText(text); });
    m_windows->RunZoneNameUpdate(dialog);
    // The views are refreshed however the dialog ended. Hint 0 is not the table-changed hint, so
    // the tree keeps its remembered table.
    UpdateAllViews(0);
}

void CMainFrame::OnUploadCustomZoneNames() {
    CTarvApp& app = m_app;
    CTarvDoc* document = app.GetDocument();
    if (!document) return;
    CommitTableEdit();
    CPanel& panel = m_panel;
    // From version 4 on, the names are only requested here: the method returns without waiting,
    // and does not itself touch the document.
    if (app.panelProtocolVersion >= 4) {
        panel.SendEeParameter({69, 4, 1}, 255, 1);
        return;
    }
    const bool read = panel.UploadRange(kCustomZoneNamesAddress, kCustomZoneNamesLength, "");
    // The progress window is closed and the status icon set before the result is tested, so that a
    // failed reading cleans up as well.
    panel.CloseProgress();
    app.SetStatusIcon(3);
    if (!read) return;
    if (const CTableDef* names = document->GetTableById(TableId::ZoneNames)) {
        // The two bounds lie five apart at the end of the column's option list: with 31 options,
        // 26 and 31 are passed.
        const int n = names->GetOptionCount(2);
        panel.ApplyCustomZoneNames(n - 5, n);
    }
    // Runs even when the site has no zone names table, since the range just read may still concern
    // the zone tables.
    panel.LoadZoneTablesFromImage();
    document->SetModifiedFlag(true);
    m_services.messages.ShowMessageById(32841);
}

void CMainFrame::OnKeypilot() {
    // The frame tag the older panels' keypad frames carry.
    int tag = kDefaultFrameTag;
    const CTarvModel* model = SiteModel();
    // The default tag stays when there is no model, no settings table or no tag column in it.
    if (const CTableDef* settings = model ? FindTableById(m_app.GetDocument(), TableId::CommSettings) : nullptr) {
        const int column = model->GetFrameTagField(settings);
        if (column >= 0) tag = static_cast<int>(platform::parseLeadingInt(settings->GetValue(0, column)));
    }
    CProtocol2& layer = m_protocol;
    layer.SetFrameTag(tag);
    layer.BuildLocationNames();
    CTarvApp& app = m_app;
    AppServices& services = m_services;
    CKeypilotDlg keypad(m_panel, layer, app, m_loop, services.texts, services.messages);
    // Without a known model the latchkey is shown; only a model name containing this text hides
    // it.
    keypad.ShowLatchkey(!model || model->name.find("Tarvos+ PS") == std::string::npos);
    const bool clock_24_hour = m_clock.Is24HourClock();
    keypad.SetClockFormats(clock_24_hour, clock_24_hour);
    // The runner holds this method's locals by reference, so it must not outlive the call; the
    // keypad that keeps it is a local too.
    keypad.SetBypassRunner([&] {
        CBypassDlg bypass(m_panel, layer, app, m_loop, services.texts, services.messages);
        if (m_windows) m_windows->RunBypass(bypass);
    });
    app.commandBusyMask |= CPanel::kKeypadOpen;
    if (!m_windows) {
        app.commandBusyMask &= ~CPanel::kKeypadOpen;
        return;
    }
    m_windows->RunKeypilot(keypad);
    // The bit must be cleared before the refill, which waits for the whole mask to become 0. Left
    // set, it would hold the refill for its full 60 seconds and the device list would not be
    // requested.
    app.commandBusyMask &= ~CPanel::kKeypadOpen;
    RefillDevicesAfterKeypad(m_panel, app, m_loop);
}

void CMainFrame::OnUpdateLoginData() {
    CommitTableEdit();
    CTarvDoc* document = m_app.GetDocument();
    // Without an open site these checks are skipped and the dialog runs with a null document.
    if (document) {
        const CTableDef* account = document->GetTableById(TableId::Account);
        const CTarvModel* model = document->GetModel();
        if (!account || !model) return;
        // A model without a code column is treated like a blank code: the operator gets the
        // message and the dialog does not open.
        const int code_column = model->GetMasterCodeField(account);
        if (code_column < 0 || platform::trimRight(account->GetValue(0, code_column)).empty()) {
            m_services.messages.ShowMessageById(kNoInstallerCode);
            return;
        }
        const int mode = m_comDlg.GetWorkingMode("0");
        // A phone number is demanded only when the panel is reached by modem.
        if (CComDlg::IsModemMode(static_cast<unsigned char>(mode))) {
            const int phone_column = model->GetPrimaryPhoneField();
            if (phone_column < 0 || platform::trimRight(account->GetValue(0, phone_column)).empty()) {
                m_services.messages.ShowMessageById(kNoPhoneNumber);
                return;
            }
        }
    }
    if (!m_windows) return;
    CUpdateLoginDataDlg dialog(m_panel, m_comDlg, m_services.messages, document,
                               [this](int frequency_hz, int duration_ms) { Beep(frequency_hz, duration_ms); });
    dialog.InitDialog();
    if (m_windows->RunUpdateLoginData(dialog)) UpdateAllViews(0);
}

bool CMainFrame::CanUseFactoryTools() const {
    const CTarvModel* model = SiteModel();
    // Without a model the flags count as 1, which fails the test for at least 2 below, so the
    // tools stay off.
    const std::uint32_t flags = model ? model->GetFlags() : 1U;
    // Only while the login that opened the tools lasts.
    return m_app.GetLoginClass() == 1 && (m_panel.GetSessionFlags() & 0xF2) == 0 && flags >= 2;
}
