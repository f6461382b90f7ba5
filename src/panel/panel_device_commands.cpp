// The device queries and actions of newer panel models: signal strength,
// device configuration, walk test, device modes, channels, trouble and
// status, the protocol version, the keypad data, the event log, bypass,
// adding and deleting devices and EEPROM parameters. From protocol 3 on a
// command object goes to the enrollment library; below, an 0xB0 request
// goes to the panel through the message layer and the poll follows the
// answers. A query's state is set before its request goes out, so that
// the acknowledgement and the answer, which arrive while the request
// waits, find it.

#include <algorithm>

#include "model/communication_settings.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/base_command.h"
#include "panel/device_class.h"
#include "panel/device_queries.h"
#include "panel/devtype_device_configuration.h"
#include "panel/devtype_item_list_command.h"
#include "panel/devtype_password_command.h"
#include "panel/devtype_walk_test.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/panel_message_layer.h"
#include "panel/session_link.h"
#include "panel/session_links.h"
#include "panel/transfer_progress.h"
#include "panel/user_code.h"
#include "platform/text.h"
#include "registry/app_context.h"

using namespace session_links;

namespace {

// Starts, repeats and stops device queries and sends device actions over two routes, chosen by
// NewerProtocol(). On the newer route a method builds a command with a timeout and hands it to
// Submit. On the older route it sets the query code and a step counter, calls ResetQuery and
// RestartPollTimer, then sends through SendDeviceRequest; the older Request and Stop methods
// without those two calls carry on a query already under way. Both routes end in the
// PanelMessageLayer and send nothing when there is none.
constexpr int kPollPeriod_ms = 250;
constexpr int kUserCodeColumn = 1;  // of the user-code table
// "The first user code ... must be exactly four digits", as arming says.
constexpr int kUserCodeNotFourDigitsText = 46900;
constexpr std::uint8_t kStart = 0;  // 0xB0 sub-types of the requests
constexpr std::uint8_t kAsk = 1;
constexpr std::uint8_t kStop = 4;

// Tests the model type, not the protocol. A model can pass here and still take the older route, so
// StartRssi24h tests both.
bool NewerModel() { return GetOpenModelType() >= 7; }
bool HasModel() { return GetOpenModel() != nullptr; }

// Whole seconds: 30 a device, at least the floor.
std::uint64_t PerDeviceTimeout(std::size_t devices, std::uint64_t floor_s) {
    // With a floor of 180, 4 devices give 120 and so 180 seconds, while 10 devices give 300.
    return std::max<std::uint64_t>(30 * static_cast<std::uint64_t>(devices), floor_s);
}

// The device table of the first class of a mask that has one; -1 when none.
int TableOfClassMask(int class_mask) {
    // Tries the 14 class bits from the lowest up. For mask 0x28, bits 3 and 5, class 5 is looked
    // at only if class 3 has no table.
    for (int i = 0; i < 14; ++i)
        if ((class_mask >> i) & 1)
            if (const int table = DeviceClassTableId(i); table != -1) return table;
    return -1;
}

// The class of an older panel's query about a device table.
int LegacyClassOfTable(int table_id) {
    // The results are single-bit class masks, the same values StartRssi24h sets for these tables.
    // No current table (-1) gives 0, which makes StartDeviceConfiguration stop; a table not named
    // here counts as class 8.
    switch (table_id) {
    case TableId::Keyfobs:
    case TableId::KeyfobCompanion: return 32;
    case TableId::Sirens:
    case TableId::SirenCompanion: return 4;
    case TableId::Keypads:
    case TableId::KeypadCompanion: return 16;
    case TableId::ProxyTags:
    case TableId::ProxyCompanion: return 1024;
    case TableId::RepeaterCompanion:
    case TableId::Repeaters: return 1;
    case -1: return 0;
    default: return 8;
    }
}

}  // namespace

// ---------------------------------------------------------------- helpers

bool CPanel::GetUserCodeBytes(std::uint8_t& first, std::uint8_t& second) const {
    // Both bytes are cleared first, so a caller finds zeros when the table is missing or empty. A
    // missing code fails silently; only a code that is not four digits brings up a message.
    first = second = 0;
    const CTableDef* codes = FindTableById(TableId::UserCodes);
    if (!codes || codes->GetRowCount() < 1) return false;
    // The first user's code, in the code column.
    switch (PackUserCode(codes->GetValue(0, kUserCodeColumn), first, second)) {
    case UserCodeCheck::Packed: return true;
    case UserCodeCheck::Missing: return false;
    case UserCodeCheck::NotFourDigits:
        // Any other character would reach the panel as another code.
        theService().ShowMessageById(kUserCodeNotFourDigitsText);
        return false;
    }
    return false;
}

void DeviceQueries::SetQueryFlag() const {
    if (PanelMessageLayer* layer = MessageLayer()) layer->SetExtendedReplyExpected(true);
}

// Sends one older-route request. In the requests built here the first byte repeats m_nQueryCode
// and the second counts the bytes that follow: {0x05, 0x02, u1, u2} is query 5 with two more
// bytes. Keep both in step when changing a request. The reply flag is raised just before sending
// because the answer can arrive while the call is still waiting.
bool DeviceQueries::SendDeviceRequest(int sub_type, const std::vector<std::uint8_t>& bytes) {
    PanelMessageLayer* layer = MessageLayer();
    if (!layer) return false;
    SetQueryFlag();
    return layer->SendExtendedRequest(sub_type, bytes);
}

void DeviceQueries::RestartPollTimer() const {
    if (SessionLink* link = ComDlg()) {
        // The poll runs on the link's keep-alive timer, which is stopped and started again with
        // the 250 ms period.
        link->StopKeepAliveTimer();
        link->StartKeepAliveTimer(kPollPeriod_ms);
    }
}

void DeviceQueries::OpenQueryProgress(const std::string& text, const std::string& second_text) {
    // The added 1 leaves one unit of range when no zone is in use; 9 used zones give ten units.
    const int range = (CountUsedZones() + 1) * m_nProgressUnit;
    if (TransferProgress* progress = Progress()) progress->Start(theApp().GetAppTitle(), text, second_text, range);
}

void DeviceQueries::ResetQuery() {
    // Clears only what the queries have in common. The query code, the step counters, the class
    // mask and the tick limit stay, so a starting method has to set those it depends on.
    m_nQueryTicks = 0;
    m_bPollIdle = false;
    m_bStopQuery = false;
}

namespace {

// The command is a local object of the calling method and ends with it; only a reference is passed
// on here.
void Submit(base_command& command) {
    if (PanelMessageLayer* layer = MessageLayer()) layer->SubmitCommand(command);
}

void SubmitPlain(command_type_e type, std::uint64_t timeout_s) {
    base_command command(type, timeout_s);
    Submit(command);
}

}  // namespace

// ---------------------------------------------------------------- the operator's commands

int DeviceQueries::UploadRssiNow() {
    if (!HasModel()) return 0;
    SetQueryFlag();
    m_nProgressCount = 0;
    CountEnrolledDevices(-1);
    OpenQueryProgress("Upload RSSI now from devices", "Progress: 0%");
    if (TransferProgress* progress = Progress()) progress->SetOperationCode(TransferProgress::kRssiOperation);
    m_bPollIdle = false;
    // The request itself comes from StartRssi24h, which also picks the class and tick limit from
    // the table on screen.
    return StartRssi24h();
}

int DeviceQueries::StartRssi24h() {
    if (!NewerModel()) return 0;
    if (NewerProtocol()) {
        // Step and query code are reset before the command goes out, since its answers are handled
        // by them.
        m_nRssiStep = 0;
        m_nQueryCode = 0;
        SubmitPlain(cmd_get_rssi_24h, 60);
        return 1;
    }
    // The table on screen decides which class is asked and how many ticks the query may take: 300
    // for zones, 60 for the others listed. Any other table leaves both values as they were.
    switch (GetCurrentTableId()) {
    case TableId::Zones:
        m_nDeviceClassMask = 8;
        m_nQueryTickLimit = 300;
        break;
    case TableId::Keyfobs:
        m_nDeviceClassMask = 32;
        m_nQueryTickLimit = 60;
        break;
    case TableId::Keypads:
        m_nDeviceClassMask = 16;
        m_nQueryTickLimit = 60;
        break;
    case TableId::Sirens:
        m_nDeviceClassMask = 4;
        m_nQueryTickLimit = 60;
        break;
    case TableId::Repeaters:
        m_nDeviceClassMask = 1;
        m_nQueryTickLimit = 60;
        break;
    case TableId::ProxyTags:
        m_nDeviceClassMask = 1024;
        m_nQueryTickLimit = 60;
        break;
    default: break;
    }
    m_nQueryCode = 0;
    m_nRssiStep = 0;
    ResetQuery();
    RestartPollTimer();
    SendDeviceRequest(kAsk, {0x00, 0x01, 0x03});
    return 1;
}

int DeviceQueries::StartRssiNow(int class_mask) {
    if (NewerProtocol()) {
        m_nQueryCode = 1;
        // The count is raised to at least 0 before the cast, because a negative int would turn
        // into a huge std::size_t and an absurd timeout. No table counts as 0 devices and gets the
        // floor of 180 seconds; 7 devices get 210.
        const int table = TableOfClassMask(class_mask);
        const std::uint64_t timeout =
            PerDeviceTimeout(table == -1 ? 0 : static_cast<std::size_t>(std::max(CountEnrolledDevices(table), 0)), 180);
        std::uint8_t c1 = 0, c2 = 0;
        m_panel.GetCodeBytes(c1, c2);
        devtype_password_command command(cmd_start_rssi_now, c1, c2, static_cast<std::uint32_t>(class_mask), timeout);
        // 0x20 is the keyfob class, 32 in LegacyClassOfTable. The operator is told to press the
        // buttons before the command is submitted.
        if (class_mask & 0x20)
            theService().ShowPlainMessage(
                "  activate all KEYFOBS by\npressing the asterisk button\n     of all keyfobs");
        Submit(command);
        return 1;
    }
    SetQueryFlag();
    ResetQuery();
    m_nQueryCode = 1;
    // The older request takes its class from m_nDeviceClassMask, not from the argument, so a
    // method that sets the mask, such as StartRssi24h, must have run before.
    const auto m = static_cast<std::uint8_t>(m_nDeviceClassMask & 0xFF);
    SendDeviceRequest(kStart, {0x01, 0x05, 0x02, m, 0x00, 0x00, 0x00});
    return 1;
}

int DeviceQueries::StartDeviceConfiguration() {
    if (NewerProtocol()) {
        m_nQueryCode = 2;
        int type = 3;
        std::vector<std::uint8_t> numbers;
        bool whole_table = false;
        // type starts as 3 and may be changed by the call along with the list. An empty list ends
        // the start with 0, before any command is built. Up to 10 devices get the floor of 300
        // seconds, 11 get 330.
        m_panel.CollectSelectedDevices(type, numbers, whole_table, true, true);
        if (numbers.empty()) return 0;
        std::uint8_t c1 = 0, c2 = 0;
        m_panel.GetCodeBytes(c1, c2);
        devtype_device_configuration command(cmd_start_device_config, static_cast<std::uint32_t>(type), c1, c2, numbers,
                                             whole_table ? 1 : 0, PerDeviceTimeout(numbers.size(), 300));
        Submit(command);
        return 1;
    }
    if (!HasModel()) return 0;
    SetQueryFlag();
    ResetQuery();
    const int class_mask = LegacyClassOfTable(GetCurrentTableId());
    if (class_mask == 0) return 0;
    CountEnrolledDevices(-1);
    CountUsedZones();
    StartConfigurationLegacy(class_mask);
    return 1;
}

int DeviceQueries::StartWalkTest() {
    if (NewerProtocol()) {
        m_nQueryCode = 5;
        int type = 3;
        std::vector<std::uint8_t> numbers;
        bool whole_table = false;
        m_panel.CollectSelectedDevices(type, numbers, whole_table, true, true);
        std::vector<std::uint16_t> temperature_zones;
        // Only type 3 has temperature zones. They are sent as a second list, and either list alone
        // is enough to start the test. The timeout counts the first list only: 12 numbers give 360
        // seconds, whatever the second holds.
        if (type == 3) m_panel.GetDeviceData().GetTemperatureZones(temperature_zones);
        if (numbers.empty() && temperature_zones.empty()) return 0;
        std::uint8_t c1 = 0, c2 = 0;
        m_panel.GetCodeBytes(c1, c2);
        devtype_walk_test command(cmd_start_walk_test, static_cast<std::uint32_t>(type), c1, c2, numbers,
                                  temperature_zones, PerDeviceTimeout(numbers.size(), 300));
        Submit(command);
        return 1;
    }
    std::uint8_t u1 = 0, u2 = 0;
    // The code bytes are fetched only as a test, so that 0 can be returned before any query state
    // changes. StartWalkTestLegacy reads them again and could not report a failure, as it returns
    // nothing.
    if (!NewerModel() || !m_panel.GetUserCodeBytes(u1, u2)) return 0;
    CountEnrolledDevices(-1);
    CountUsedZones();
    SetQueryFlag();
    ResetQuery();
    StartWalkTestLegacy(8);
    return 1;
}

int DeviceQueries::UploadTroubleAndStatus() {
    if (NewerProtocol()) {
        m_nQueryCode = 5;
        if (GetCurrentTableId() == 49) {
            SubmitPlain(cmd_get_cp_state, 120);
            return 1;
        }
        int type = 3;
        std::vector<std::uint8_t> numbers;
        bool whole_table = false;
        // The selection only decides whether to go on: cmd_get_device_state carries no list. The
        // timeout therefore follows the count from CountEnrolledDevices, with 5 devices giving 150
        // seconds and 3 the floor of 120.
        if (!m_panel.CollectSelectedDevices(type, numbers, whole_table, false, false)) return 0;
        SubmitPlain(cmd_get_device_state,
                    PerDeviceTimeout(static_cast<std::size_t>(std::max(CountEnrolledDevices(13), 0)), 120));
        return 1;
    }
    const CTableDef* current = GetCurrentTable();
    if (!HasModel() || !current || current->GetKind() != CPanel::kStatusTableKind) return 0;
    SetQueryFlag();
    m_nProgressCount = 0;
    CountUsedZones();
    OpenQueryProgress("Trouble & Status now from devices", "Progress: 0%");
    if (TransferProgress* progress = Progress()) progress->SetOperationCode(TransferProgress::kStatusOperation);
    m_bPollIdle = false;
    // The number is both the query code and the first request byte. RequestStatus opens its own
    // progress display for 25, while for 36 the one opened above stays.
    RequestStatus(current->GetId() == TableId::Zones48 ? 25 : 36);
    return 1;
}

int DeviceQueries::RequestProtocolVersion() {
    if (!NewerModel()) return 0;
    SetQueryFlag();
    ResetQuery();
    RequestVersionAndState();
    return 1;
}

void DeviceQueries::RequestVersionAndState() {
    if (NewerProtocol()) {
        m_nQueryCode = 3;
        m_nRssiStep = 0;
        const bool with_devices = theApp().m_loginOptions.initEnrollDevsOnLogin;
        SessionLink* link = ComDlg();
        // Without a link this is false and the shorter timeout of 60 seconds applies; a modem
        // connection gets 300.
        const bool modem = link && comm_settings::IsModemMode(static_cast<unsigned char>(link->GetWorkingMode("0")));
        // Emptied first: the devices come with the command's answers.
        m_panel.GetDeviceData().Clear();
        SubmitPlain(with_devices ? cmd_get_protocol_version : cmd_get_protocol_version_only, modem ? 300 : 60);
        return;
    }
    m_nQueryCode = 3;
    m_nVersionStep = 0;
    // The bit is added with |=, so other queries marked busy keep their marks.
    BusyMask() |= CPanel::kVersionBusy;
    ResetQuery();
    RestartPollTimer();
    SendDeviceRequest(kAsk, {0x03, 0x00});
}

void DeviceQueries::RequestKeypilotData() {
    if (!NewerProtocol()) return;
    m_nRssiStep = 0;
    m_nQueryCode = 3;
    // Emptied before the command for the same reason as in RequestVersionAndState: clearing
    // afterwards could throw away devices its answers had just brought.
    m_panel.GetDeviceData().Clear();
    SubmitPlain(cmd_get_keypilot, 60);
}

void DeviceQueries::RequestEventLog() { SubmitPlain(cmd_get_en_logfile, 60); }

// The two steps are independent, and a newer model on the newer protocol takes both. cmd_none goes
// out as the command, and m_bStopQuery marks the query as to be stopped. ResetQuery clears that
// mark, so it does not carry over into the next query that calls it.
void DeviceQueries::StopDeviceCommand(int /*device_kind*/) {
    if (NewerProtocol()) SubmitPlain(cmd_none, 60);
    if (NewerModel()) {
        SetQueryFlag();
        m_bStopQuery = true;
    }
}

void DeviceQueries::SendBypassZones(const std::vector<std::uint8_t>& zones, int flag) {
    if (!NewerProtocol()) return;
    m_nQueryCode = 25;
    std::uint8_t c1 = 0, c2 = 0;
    m_panel.GetCodeBytes(c1, c2);
    devtype_bypass_zones_command command(cmd_set_unset_bypass_zones, 3, c1, c2, zones, 60);
    command.operation = static_cast<std::uint8_t>(flag);
    Submit(command);
}

void DeviceQueries::SendAddDeleteDevice(const std::vector<std::uint8_t>& items, int device_kind, int action) {
    if (!NewerProtocol()) return;
    // The action is told apart by the query code as well as by the operation byte: 1 gives 38,
    // anything else 37.
    m_nQueryCode = action == 1 ? 38 : 37;
    std::uint8_t c1 = 0, c2 = 0;
    m_panel.GetCodeBytes(c1, c2);
    devtype_add_delete_device_command command(cmd_add_delete_device, static_cast<std::uint32_t>(device_kind), c1, c2,
                                              items, 60);
    command.operation = static_cast<std::uint8_t>(action);
    Submit(command);
}

void DeviceQueries::SendEeParameter(const std::vector<std::uint8_t>& parameter, int selector, int value) {
    if (!NewerProtocol()) return;
    m_nQueryCode = 53;
    std::uint8_t c1 = 0, c2 = 0;
    m_panel.GetCodeBytes(c1, c2);
    devtype_ee_param_command command(cmd_get_ee_parameter, static_cast<std::uint32_t>(selector), c1, c2, parameter, 60);
    // Only the low byte of value is kept, so callers must stay within 0 to 255; 300 would go out
    // as 44.
    command.operation = static_cast<std::uint8_t>(value);
    Submit(command);
}

// ---------------------------------------------------------------- older panels' requests

void DeviceQueries::RequestRssiNow() {
    // Same bytes as the older branch of StartRssiNow, but sent as kAsk instead of kStart.
    // ResetQuery is not called, so the ticks counted so far still run against the limit.
    m_nQueryCode = 1;
    m_bPollIdle = false;
    const auto m = static_cast<std::uint8_t>(m_nDeviceClassMask & 0xFF);
    SendDeviceRequest(kAsk, {0x01, 0x05, 0x02, m, 0x00, 0x00, 0x00});
}

void DeviceQueries::StopRssiNow() {
    m_nQueryCode = 1;
    m_bPollIdle = false;
    SendDeviceRequest(kStop, {0x01, 0x00});
}

void DeviceQueries::RequestConfiguration() {
    m_nQueryCode = 2;
    m_bPollIdle = false;
    m_bStopQuery = false;
    SendDeviceRequest(kAsk, {0x02, 0x00});
}

void DeviceQueries::StartConfigurationLegacy(int class_mask) {
    // The mask, code and step are in place before the timer starts, so a first tick already finds
    // the new query and not the previous one.
    m_nDeviceClassMask = class_mask;
    m_nQueryCode = 2;
    m_nConfigStep = 0;
    m_nProgressCount = 1;
    ResetQuery();
    RestartPollTimer();
    OpenQueryProgress("Updating Configuration on Devices", "Progress: 0% Devices Left%d");
    const auto m = static_cast<std::uint8_t>(class_mask & 0xFF);
    SendDeviceRequest(kStart, {0x02, 0x05, 0x02, m, 0x00, 0x00, 0x00});
}

void DeviceQueries::RequestWalkTest() {
    std::uint8_t u1 = 0, u2 = 0;
    // The code travels with every repeat, so it is read again each time. If it cannot be had, the
    // method leaves before touching the query state.
    if (!m_panel.GetUserCodeBytes(u1, u2)) return;
    m_nQueryCode = 5;
    m_bPollIdle = false;
    m_bStopQuery = false;
    SendDeviceRequest(kAsk, {0x05, 0x02, u1, u2});
}

void DeviceQueries::StopWalkTest() {
    std::uint8_t u1 = 0, u2 = 0;
    if (!m_panel.GetUserCodeBytes(u1, u2)) return;
    m_bPollIdle = false;
    m_bStopQuery = false;
    // One stop serves two queries. A running walk test, code 5, is stopped with the user code; any
    // other code is treated as device configuration and needs none.
    if (m_nQueryCode == 5) {
        SendDeviceRequest(kStop, {0x05, 0x02, u1, u2});
    } else {
        m_nQueryCode = 2;
        SendDeviceRequest(kStop, {0x02, 0x01, 0x03});
    }
}

void DeviceQueries::StartWalkTestLegacy(int class_mask) {
    std::uint8_t u1 = 0, u2 = 0;
    if (!m_panel.GetUserCodeBytes(u1, u2)) return;
    m_nDeviceClassMask = class_mask;
    m_nQueryCode = 5;
    m_nWalkTestStep = 0;
    m_nProgressCount = 1;
    ResetQuery();
    RestartPollTimer();
    OpenQueryProgress(" Periodic Test on Devices", "Progress: 0%");
    // The 0x08 in the request agrees with the mask 8 that StartWalkTest passes; the parameter
    // itself is only stored.
    SendDeviceRequest(kStart, {0x05, 0x07, u1, u2, 0x05, 0x08, 0x00, 0x00, 0x00});
}

void DeviceQueries::RequestDeviceMode() {
    m_nQueryCode = 7;
    m_nModeStep = 0;
    m_nProgressCount = 1;
    // The busy bit is set before the request, so it is there when the answer comes in.
    BusyMask() |= CPanel::kModeBusy;
    ResetQuery();
    RestartPollTimer();
    OpenQueryProgress("Getting Mode of devices", "Progress: 0%");
    SendDeviceRequest(kAsk, {0x07, 0x05, 0x02, 0x08, 0x00, 0x00, 0x00});
}

void DeviceQueries::RequestChannelMessages() {
    m_nQueryCode = 4;
    m_nChannelStep = 0;
    m_nProgressCount = 1;
    BusyMask() |= CPanel::kChannelBusy;
    ResetQuery();
    RestartPollTimer();
    OpenQueryProgress("Device Chanel last message", "Progress: 0%");
    SendDeviceRequest(kAsk, {0x04, 0x05, 0x02, 0x08, 0x00, 0x00, 0x00});
}

void DeviceQueries::RequestStatus(int data_code) {
    m_nQueryCode = data_code;
    m_nStatusStep = 0;
    // Keeps the status code separately, because m_nQueryCode is overwritten as soon as another
    // query starts.
    m_nLastStatusCode = data_code;
    BusyMask() |= CPanel::kStatusBusy;
    ResetQuery();
    RestartPollTimer();
    if (data_code == 25) {
        m_nProgressCount = 1;
        OpenQueryProgress("Getting devices State/Trouble", "Progress: 0%");
    }
    SendDeviceRequest(kAsk, {static_cast<std::uint8_t>(data_code), 0x00});
}

void DeviceQueries::RefreshChannelTable() {
    // Asks again only while table 48 is on screen, so a refresh elsewhere sends nothing.
    if (GetCurrentTableId() == 48) RequestChannelMessages();
}
