// The panel session's frames: the receive assembler, the acceptance check
// and dispatch of received frames, the transmit gate, the login and the
// session starts, identification, the login result, the ready frame, and
// the waits every send-and-wait rests on.

#include <algorithm>

#include "model/communication_settings.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/frame_cutter.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/panel_lookups.h"
#include "panel/panel_message_layer.h"
#include "panel/session_link.h"
#include "panel/session_links.h"
#include "panel/transfer_progress.h"
#include "platform/loop.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "registry/link_types.h"

using namespace session_links;

namespace {

// No wait of the session outlasts this: the slowest give-up the session
// timer knows (154 resends, 9 silent ticks each) with room to spare.
constexpr int kLongestSessionWait_ms = 25 * 60 * 1000;

// Requests whose real answer is data or an identification: their
// acknowledge does not end the wait.
bool AckKeepsWaiting(std::uint8_t opcode) {
    // Listed here, a request keeps kWaitingReply set after its acknowledge, so WaitForReply goes
    // on and the timer still resends until the data or the identification comes. A request left
    // out would end its wait on the bare acknowledge.
    return opcode == panel_op::FullUploadRequest || opcode == panel_op::PartUploadRequest ||
           opcode == panel_op::VariableUploadRequest || opcode == panel_op::Login || opcode == panel_op::SessionStart;
}

// Unattended modes: server mode, command-line and database automatic download.
constexpr std::uint32_t kUnattendedBits = 0x15;

}  // namespace

// ---------------------------------------------------------------- frames

int CPanel::GetFrameLength(const std::uint8_t* b, std::size_t a) const {
    // The result has three meanings: -1 when too few bytes have come to decide, 0 when these bytes
    // cannot be a frame, otherwise the frame's full length with start and end marker.
    if (!b || a < 4) return -1;
    if (b[0] != panel_op::kStart) return 0;
    const std::uint8_t opcode = b[1];
    // Opcodes from 0x20 to 0x9E have 14 bytes unless a rule below changes that; those under 0x20
    // have 4.
    std::size_t n = 14;
    if (opcode < 0x20)
        n = 4;
    else if (opcode >= 0x9F)
        return 0;
    if (opcode == panel_op::VariableUpload) {
        if (a < 5) return -1;
        // The fifth byte counts the data bytes, and 7 more frame them: 50 data bytes make a frame
        // of 57. The limit of 183 admits a count of up to 176.
        n = static_cast<std::size_t>(b[4]) + 7;
        if (n > 183) return 0;
    }
    // The gateway's answer to the start frame shares the opcode of the plain acknowledge but is
    // one byte longer. Only the frame sent last tells the two apart, so m_lastFrame must still
    // hold the start frame when the answer comes.
    if (m_lastFrame.size() >= 2 && m_lastFrame[1] == panel_op::GatewayStart && opcode == panel_op::Ack) n = 5;
    if (a < n) return -1;
    if (b[n - 1] != panel_op::kEnd) return 0;
    return static_cast<int>(n);
}

void CPanel::OnBytesReceived(const std::vector<std::uint8_t>& chunk) {
    auto length_of = [this](const std::uint8_t* at, std::size_t available) {
        // A result of -1 passes through unchanged; only a complete frame has its checksum, the
        // last byte but one, compared.
        const int n = GetFrameLength(at, available);
        // A frame with a wrong sum is no frame: the search goes on at the next byte.
        return n > 0 && FrameChecksum(at, static_cast<std::size_t>(n)) != at[n - 2] ? 0 : n;
    };
    CutFrames(m_receiveBuffer, chunk, panel_op::kStart, length_of, [this](const std::vector<std::uint8_t>& frame) {
        // The link is asked for again with each frame, since an earlier frame of the same chunk
        // may have ended the session through Logout.
        SessionLink* link = ComDlg();
        if (link) link->LogFrame(frame, kReceived);
        // While the port is being detected, frames go to the link alone and leave the session's
        // flags, retry count and waits untouched.
        if (link && link->connectionState == kAutoDetectPort) {
            link->OnAutoDetectFrame(frame);
        } else {
            OnFrameReceived(frame.data(), frame.size());
        }
    });
}

void CPanel::OnFrameReceived(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length < 4) return;
    // Kind, length and checksum are tested here as well, so the method holds for a caller that
    // hands over bytes not cut by OnBytesReceived.
    const int kind = FrameKindOf(bytes[1], static_cast<int>(length));
    if (kind == frame_kind::None) return;
    if (ExpectedFrameLength(bytes, length) != static_cast<int>(length)) return;
    if (FrameChecksum(bytes, length) != bytes[length - 2]) return;
    // An accepted frame of whatever kind is a sign of life and restarts the silence count that
    // OnTimerTick measures. The message frames dropped on the next line count too, which is why
    // this comes first.
    if (SessionLink* link = ComDlg()) link->tickCount = 0;
    if (kind == frame_kind::MessageFixed || kind == frame_kind::MessageVariable) return;
    DispatchFrame(bytes, length, kind);
}

bool CPanel::TransmitFrame(const std::vector<std::uint8_t>& frame) {
    SessionLink* link = LiveComDlg();
    // With no session flag set nothing goes out. A method that opens a session must therefore set
    // its flag before it sends, as Login does with kLoginPending.
    if (!link || frame.size() < 2 || m_sessionFlags == 0) return false;
    const std::uint8_t opcode = frame[1];
    // An Ack or Nak expects no answer. Storing it would replace the message the timer may have to
    // repeat, and DispatchFrame would match the next acknowledge to the wrong frame.
    if (opcode != panel_op::Ack && opcode != panel_op::Nak) {
        m_sessionFlags |= kWaitingReply;
        m_lastFrame = frame;
        // The block that the timer sends again also passes through here. Without this test each
        // resend would zero the count, and a silent panel would never reach the limit of block
        // resends.
        if (!m_bResendingBlock) m_nRetryCount = 0;
    }
    link->SendBytes(frame);
    // These are the memory writes. WriteBase plus the byte count is the opcode NextDownloadBlock
    // gives to a block shorter than 8 bytes.
    if (opcode == panel_op::DownloadData || opcode == panel_op::VariableDownload ||
        (opcode >= panel_op::WriteBase && opcode <= panel_op::WriteBase + 8))
        SetStatusIcon(2);
    return true;
}

void CPanel::Acknowledge() { SendSessionMessage(panel_op::Ack, 0, {}); }

// Expects a frame that OnFrameReceived has accepted, so the fixed offsets read by the handlers lie
// inside it. The kind is decided first, because the longer gateway acknowledge shares its opcode
// with the short one.
void CPanel::DispatchFrame(const std::uint8_t* f, std::size_t length, int kind) {
    const std::uint8_t opcode = f[1];
    if (kind == frame_kind::StartAck) {
        // The gateway's acknowledge counts only as the answer to the start frame. It ends that
        // wait and leads straight to the login, whose frame then replaces the start frame in
        // m_lastFrame.
        if (m_lastFrame.size() >= 2 && m_lastFrame[1] == panel_op::GatewayStart) {
            m_sessionFlags &= ~kWaitingReply;
            m_nRetryCount = 0;
            Login();
        }
        return;
    }
    if (kind == frame_kind::Short) {
        switch (opcode) {
        case panel_op::Ack:
            // An acknowledge nobody waits for confirms no write and moves no download on; it only
            // zeroes the retry count.
            if (m_sessionFlags & kWaitingReply) {
                if (m_lastFrame.size() >= 2) {
                    const int last_kind = FrameKindOf(m_lastFrame[1], static_cast<int>(m_lastFrame.size()));
                    // A plain acknowledge is not the answer to a frame of these two kinds, so the
                    // wait and the retry count stay as they are.
                    if (last_kind == frame_kind::StartAck || last_kind == frame_kind::MessageFixed) return;
                }
                if (m_lastFrame.size() < 2 || !AckKeepsWaiting(m_lastFrame[1])) {
                    m_sessionFlags &= ~kWaitingReply;
                    // This must come before the next block is sent, because TransmitFrame then
                    // overwrites m_lastFrame, the frame being confirmed.
                    ConfirmCellWrite(m_lastFrame);
                }
                // This call drives the block download: each awaited acknowledge sends one more
                // block, and the one after the last block lets SendNextDownloadBlock finish the
                // transfer.
                if (m_sessionFlags & kBlockDownload) m_transfers.SendNextDownloadBlock();
            }
            m_nRetryCount = 0;
            return;
        case panel_op::Nak:
            if (m_sessionFlags & kBlockDownload) {
                if (SessionLink* link = ComDlg()) ++link->tickCount;
                OnTimerTick();
            }
            return;
        case panel_op::Ready: OnReady(); return;
        case panel_op::Denied:
            // The acknowledge goes out first, because Logout hangs the link up. With false, Logout
            // sends neither the clock nor an exit frame to a panel that has refused the session.
            Acknowledge();
            ++m_nDenyCount;
            Logout(false);
            theService().ShowMessageById(32839);
            m_bDenied = true;
            return;
        case panel_op::FullUploadRequest:
            Acknowledge();
            // A panel asks to be written: only inside a session.
            if (m_sessionFlags & kLoggedIn) m_transfers.StartBlockDownload();
            return;
        case panel_op::UploadEnd: m_transfers.OnUploadEnd(); return;
        case panel_op::ExitProgramming: {
            Acknowledge();
            // The login frame's own waiting bit does not count.
            const bool login_pending = (m_sessionFlags & ~kWaitingReply) == kLoginPending;
            // The flags are read above this call because Logout resets them to 0; afterwards a
            // refused login could not be told from a session that the panel ended.
            Logout(false);
            ClearExtendedReply();
            theService().ShowMessageById(login_pending ? 35370 : 35371);
            return;
        }
        default: return;
        }
    }
    // Long frames.
    switch (opcode) {
    case panel_op::DataRequest8:
    case panel_op::X10Message:
    case panel_op::MaskedRequest: Acknowledge(); return;
    case panel_op::Identification:
    case panel_op::VariableIdentification: OnIdentification(f, length); return;
    case panel_op::SessionStatus: OnLoginResult(f, length); return;
    case panel_op::MaskedWrite: {
        Acknowledge();
        // The address is taken from bytes 2 and 3, and the eight bytes from 4 to 11 are stored
        // from that address on.
        const std::uint32_t address = ReadLe16(f + 2);
        LoadCellAtAddress(address, std::vector<std::uint8_t>(f + 4, f + 12));
        return;
    }
    case panel_op::DownloadData:
    case panel_op::VariableUpload: OnMemoryData(f, length); return;
    default: return;
    }
}

// ---------------------------------------------------------------- login

void CPanel::Login() {
    // The conversion below subtracts 55 from letters, which gives 10 to 15 only for the capitals A
    // to F.
    m_strDownloadCode = platform::asciiUpper(m_strDownloadCode);
    // A code shorter than four characters sends nothing and leaves the session flags as they were;
    // characters past the fourth are not used.
    if (m_strDownloadCode.size() < 4) return;
    std::uint8_t nibbles[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(m_strDownloadCode[static_cast<std::size_t>(i)]);
        // The digit '7' (55) gives 55 - 48 = 7 and the letter 'B' (66) gives 66 - 55 = 11. The
        // mask keeps the result within four bits.
        nibbles[i] = static_cast<std::uint8_t>((c > 0x40 ? c - 55 : c - 48) & 0x0F);
    }
    // Two characters share a byte, the first in the high half: the characters 1, A, 2, B become
    // 0x1A and 0x2B.
    m_loginCode[0] = static_cast<std::uint8_t>((nibbles[0] << 4) | nibbles[1]);
    m_loginCode[1] = static_cast<std::uint8_t>((nibbles[2] << 4) | nibbles[3]);
    // The flag is set before the send, as TransmitFrame drops frames while m_sessionFlags is 0.
    // The reset also gives back the site of an upload still running and reports the cell writes
    // left unconfirmed.
    ResetSessionFlags(kLoginPending);
    m_nDenyCount = 0;
    SendSessionMessage(panel_op::Login, 0, {m_loginCode[0], m_loginCode[1]});
}

// Opens a session like Login but without the code. In server mode OnTimerTick changes the baud
// rate halfway through the resends of this frame.
void CPanel::SendSessionStart() {
    ResetSessionFlags(kLoginPending);
    m_nDenyCount = 0;
    SendSessionMessage(panel_op::SessionStart, 0, {});
}

void CPanel::SendStartFrame() {
    int tag = 67;
    CTarvDoc* document = GetOpenDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (const CTableDef* comm = model ? FindTableById(TableId::CommSettings) : nullptr) {
        // A model may name a column of the communication settings that holds the tag; without one
        // the 67 stays. Only the low byte fits the frame, so a stored 300 would go out as 44.
        const int column = model->GetFrameTagField(comm);
        if (column != -1) tag = static_cast<int>(platform::parseLeadingInt(comm->GetValue(0, column))) & 0xFF;
    }
    std::vector<std::uint8_t> frame = {
        panel_op::kStart, panel_op::GatewayStart, 0, 0, 1, 0x64, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(tag), 0,
        panel_op::kEnd};
    SealFrame(frame);
    // The frame does not go through TransmitFrame, which would refuse it while no session flag is
    // set. The bit lets the timer resend it, and the copy in m_lastFrame lets GetFrameLength and
    // DispatchFrame recognise the 5-byte answer.
    m_sessionFlags |= kWaitingReply;
    m_lastFrame = frame;
    if (SessionLink* link = LiveComDlg()) link->SendBytes(frame);
}

void CPanel::GetCodeBytes(std::uint8_t& first, std::uint8_t& second) const {
    first = m_loginCode[0];
    second = m_loginCode[1];
}

void CPanel::SetSessionWaitFlag(bool on) {
    if (on)
        m_sessionFlags |= kWaitingReply;
    else
        m_sessionFlags &= ~kWaitingReply;
}

bool CPanel::SendPacketB0(const std::vector<std::uint8_t>& packet) {
    // A packet over 172 bytes is refused before any state changes. The same limit caps the
    // extended writes in PanelTransfers::DownloadAddressLists.
    if (packet.size() > 172) return false;
    PanelMessageLayer* layer = MessageLayer();
    if (!layer) return false;
    // The mark is set before the packet goes out, so a reply or a silence that follows finds it.
    // OnTimerTick reads it to decide whether a dead session also ends the waiting device commands.
    layer->SetExtendedReplyExpected(true);
    m_nRetryCount = 0;
    m_queries.RestartPollTimer();
    return layer->SendExtendedPacket(packet);
}

// ---------------------------------------------------------------- received

void CPanel::OnIdentification(const std::uint8_t* f, std::size_t /*length*/) {
    Acknowledge();
    // A repeated identification is acknowledged but changes nothing more, so the site is not bound
    // to a model twice within one session.
    if (m_sessionFlags & kLoggedIn) return;
    SessionLink* link = ComDlg();
    const int mode = link ? link->GetWorkingMode("0") : Serial;
    // The block size chosen here steers every later transfer: 8 selects the short requests with
    // 16-bit addresses. A gateway gets 8 even when the panel identifies itself with the variable
    // frame.
    m_nBlockSize = f[1] == panel_op::VariableIdentification && mode != Gateway ? static_cast<int>(kVariableBlockBytes) : 8;

    const std::uint8_t subtype = f[6];
    const std::uint8_t type = f[7];
    std::uint32_t family = f[8];
    // From type 4 on one byte of the frame sets both partition flags; for lower types they keep
    // their values.
    if (type >= 4) m_partitionFlags[0] = m_partitionFlags[1] = f[10] != 0 ? 1 : 0;

    CTarvModels& models = theApp().m_models;
    // The type goes above the subtype: type 4 with subtype 5 gives 0x0405. Family 1 of the same
    // panel is later looked up as 0x10405.
    const std::uint32_t short_key = (static_cast<std::uint32_t>(type) << 8) | subtype;
    const CTarvModel* listed = type != 0 ? models.FindModel(short_key) : nullptr;
    if (listed && listed->HasTwoFamilies()) {
        // In an unattended mode family 1 is taken whatever the frame says. The choice is then
        // stored as a setting, while a model without two families counts as family 0.
        if (BusyMask() & kUnattendedBits) family = 1;
        theService().WriteSetting("Advance", "0011111100", family == 1 ? "1" : "0");
    } else {
        family = 0;
    }
    // Key 29 means type 0 with subtype 29, which the lookup above skips. It must come after that
    // block, which has just set the family to 0: family 1 is taken only when the list has no
    // family 0 entry.
    if (short_key == 29) family = models.FindModel(CTarvModel::MakeKey(0, type, subtype)) ? 0 : 1;

    CTarvModel* found = models.FindModel((family << 16) | short_key);
    if (!found) {
        m_bModelUnknown = true;
        // The login is still pending here, so Logout(true) sends the exit frame but leaves the
        // panel's clock alone.
        Logout(true);
        theService().ShowClassifiedMessage(
            CService::FillPlaceholders(CService::MessageText(33073),
                                       {platform::format("%d", type), platform::format("%d", subtype)}),
            0);
        return;
    }
    if (CTarvDoc* document = GetOpenDocument()) {
        CTarvModel* site_model = document->GetModel();
        // With binding 0 the site takes over the panel's model and starts from its template. Over
        // a serial link the code that has just opened the panel is also entered in the account
        // table.
        if (m_nSiteBinding == 0) {
            document->SetModel(found);
            document->NewFromTemplate();
            CTableDef* account = FindTableById(TableId::Account);
            const int column = account ? found->GetMasterDownloadCodeField(account) : -1;
            if (mode == Serial && column != -1) {
                account->SetValue(0, column, m_strDownloadCode);
                SetCellValue(account, 0, column, false);
            }
        } else if (m_nSiteBinding == 1 || m_nSiteBinding == 2) {
            // When the site already has this very model object, neither its model nor its values
            // are touched.
            if (site_model != found) {
                if (site_model && site_model->GetKey() != found->GetKey() &&
                    !CTarvModel::IsCompatible(site_model, found)) {
                    // Plain kLoggedIn drops the waiting bit before the message is shown, so a tick
                    // that runs while it is open does not send the login again.
                    m_sessionFlags = kLoggedIn;
                    theService().ShowMessageById(43172);
                    m_deviceData.Clear();
                }
                document->SetModel(found);
                // The same panel family keeps the site's values; another
                // starts from the model's template.
                if (site_model && site_model->type == found->type)
                    document->SetupModel(false);
                else
                    document->NewFromTemplate();
            }
        }
        if (const CTarvModel* model = document->GetModel()) ShowPanelStateInStatusBar(model->flags >= 2 ? f[9] : -1);
    }
    // This is an assignment, not an added bit: it removes kLoginPending and kWaitingReply
    // together. WaitForReply thereby returns true, and the transfers, which test kLoggedIn, become
    // possible.
    m_sessionFlags = kLoggedIn;
    m_nDenyCount = 0;
    SetStatusIcon(3);
    UpdateTimeFormatCells();
}

// Kind 2 is told apart by its detail byte and kind 3 by its reason byte; both end in a logout
// without an exit frame. Any other kind is only acknowledged, and the session goes on.
void CPanel::OnLoginResult(const std::uint8_t* f, std::size_t /*length*/) {
    Acknowledge();
    const std::uint8_t kind = f[2], detail = f[3], reason = f[4], extra = f[5];
    CService& service = theService();
    if (kind == 2) {
        // The extra byte is looked at only when the detail is none of 1 to 3. A combination not
        // listed here logs out without a message.
        if (detail == 1)
            service.ShowMessageById(43135);
        else if (detail == 2)
            service.ShowMessageById(35371);
        else if (detail == 3)
            service.ShowMessageById(43136);
        else if (extra == 5)
            service.ShowPlainMessage("Login not allowed. Installer menu is active.");
        Logout(false);
        ClearExtendedReply();
        return;
    }
    if (kind != 3) return;
    if (reason == 4) {
        Logout(false);
        service.ShowPlainMessage("Login not allowed. Installer menu is active.");
    } else if (reason == 1) {
        Logout(false);
        service.ShowPlainMessage("P1 is blocked for 30 seconds.\nThis occurred after 6 unsuccessful login attempts.");
    } else if (reason == 2) {
        Logout(false);
        service.ShowPlainMessage("Start blocking P1 messages; this is the sixth failed attempt for login to Panel.");
    } else {
        std::string pattern;
        if (!theMultiLang().LoadText(43175, pattern))
            pattern = "Note:\nThe Setwright is disconnected\nbecause the Tarvos is in %s mode.";
        const std::string text = CService::FillPlaceholders(pattern, {CTarvApp::GetPanelStateName(detail)});
        // With no last frame, a tick that runs while the message is open finds nothing to send
        // again.
        m_lastFrame.clear();
        AppContext::current().loop().sleep(1000);
        service.ShowClassifiedMessage(text, 43175);
        Logout(false);
    }
    ClearExtendedReply();
}

void CPanel::OnReady() {
    const std::uint32_t busy = BusyMask();
    if (busy & kUnattendedBits) {
        // The frame carries nothing to choose by: the server mode's own
        // window answers its calls; a server mode without it ends the call.
        if (theApp().m_pServerMode) {
            Acknowledge();
            return;
        }
        // The panel is told by a status frame that the call ends. Running the loop for three
        // seconds gives that frame time to leave before Logout hangs up.
        if (busy & 0x01) {
            SendShortMessage(panel_op::SessionStatus, {0x01, 0x02});
            PumpMessagesFor(3000);
            Logout(false);
            return;
        }
    }
    Acknowledge();
    const CTarvModel* model = GetOpenModel();
    if (model && model->type == 6 && model->subtype <= 10) return;
    // During an upload more data is still due, so the wait is armed again and the timer keeps
    // watching for it. The models returned above are left without this.
    if (m_sessionFlags & (kWholeUpload | kListUpload)) m_sessionFlags |= kWaitingReply;
}

// ---------------------------------------------------------------- waits

bool CPanel::WaitForReply(int ms) {
    // Runs the loop until the waiting bit is gone or the time is up; an ms of 0 or less means the
    // longest wait. True needs kLoggedIn as well, because a logout during the wait also clears the
    // waiting bit.
    platform::Loop& loop = AppContext::current().loop();
    const int limit = ms > 0 ? std::min(ms, kLongestSessionWait_ms) : kLongestSessionWait_ms;
    {
        const WaitScope wait = EnterWait();
        loop.runUntil([this] { return !(m_sessionFlags & kWaitingReply); }, limit);
    }
    if (!(m_sessionFlags & kWaitingReply) && (m_sessionFlags & kLoggedIn)) return true;
    // A failed wait ends the session's state, not only the wait. After false the caller can send
    // nothing more until a new login, since TransmitFrame refuses frames while the flags are 0.
    ResetSessionFlags(0);
    return false;
}

// The parameter is for Logout, whose own waits may already have cleared the upload bits by the
// time it calls this. Without it the half-read site would stay.
void CPanel::ResetSessionFlags(std::uint32_t flags, bool was_uploading) {
    const bool uploading = was_uploading || (m_sessionFlags & (kWholeUpload | kListUpload)) != 0;
    // The new flags are in place before the site is restored and the cells are told, so whatever
    // those calls lead to sees the session's new state.
    m_sessionFlags = flags;
    // An upload the session ended under leaves the site as it was, and no
    // snapshot outlives its session.
    if (uploading) m_transfers.RestoreUploadSnapshot();
    m_transfers.DropUploadSnapshot();
    // A cell write still unconfirmed did not reach the panel.
    std::vector<CellEdit> lost;
    for (UnconfirmedCellWrite& write : m_unconfirmedCellWrites) lost.push_back(std::move(write.edit));
    // The list is emptied before the cells are told, so a call that leads back here does not
    // report the same edits twice.
    m_unconfirmedCellWrites.clear();
    TellCellsNotReached(lost);
}

// Returns the time that really passed, which can differ from ms; 0 or less returns at once.
int CPanel::PumpMessagesFor(int ms) {
    if (ms <= 0) return 0;
    platform::Loop& loop = AppContext::current().loop();
    const std::int64_t start = loop.now();
    loop.runFor(std::min(ms, kLongestSessionWait_ms));
    return static_cast<int>(loop.now() - start);
}

void CPanel::PumpPendingMessages() {
    // The condition never holds, so the limit of 0 alone ends the run.
    AppContext::current().loop().runUntil([] { return false; }, 0);
}

// On entry answer holds a line to pass over, such as one already dealt with; on success it
// receives the new line. One of the texts anywhere in the line is enough.
bool CPanel::WaitForModemAnswer(int ms, const std::vector<std::string>& texts, std::string& answer) {
    // An abort left over from an earlier wait must not end this one.
    m_bAbortModemWait = false;
    SessionLink* link = ComDlg();
    if (!link) return false;
    bool found = false;
    AppContext::current().loop().runUntil(
        [&] {
            if (m_bAbortModemWait) return true;
            const std::string& line = link->lastModemAnswer;
            // With no texts given nothing can match, so the wait ends only by its time limit or an
            // abort.
            if (line.empty() || texts.empty() || line == answer) return false;
            for (const std::string& text : texts)
                if (line.find(text) != std::string::npos) {
                    answer = line;
                    found = true;
                    return true;
                }
            return false;
        },
        ms > 0 ? ms : kLongestSessionWait_ms);
    return found && !m_bAbortModemWait;
}

int CPanel::WaitDeadline_ms() const { return kLongestSessionWait_ms; }

// ---------------------------------------------------------------- helpers

bool CPanel::ConnectionOpen() const {
    // Any state but kClosed counts as open, so this is also true while the link is still being set
    // up.
    const SessionLink* link = ComDlg();
    return link && link->connectionState != kClosed;
}

void CPanel::SetStatusIcon(int icon) const {
    if (AppContext* context = AppContext::currentOrNull()) context->app().SetStatusIcon(icon);
}

void CPanel::ShowPanelStateInStatusBar(int state) {
    // Without an application context the state is kept in the panel object itself instead of being
    // shown.
    if (AppContext* context = AppContext::currentOrNull())
        context->app().ShowPanelState(state);
    else
        m_panelState = state;
}

bool CPanel::IsExtendedReplyExpected() const {
    const PanelMessageLayer* layer = MessageLayer();
    return layer && layer->IsExtendedReplyExpected();
}

void CPanel::ClearExtendedReply() const {
    if (PanelMessageLayer* layer = MessageLayer()) layer->SetExtendedReplyExpected(false);
}

void CPanel::CloseProgress() {
    if (TransferProgress* progress = Progress()) progress->Close();
}
