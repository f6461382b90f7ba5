// Full and partial transfers: the whole-memory upload and the block
// download of older panels, the address-list uploads and downloads of
// newer panels and of chosen tables, and their progress.

#include <algorithm>
#include <functional>

#include "model/communication_settings.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/transfer_map.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/panel_lookups.h"
#include "panel/panel_transfers.h"
#include "panel/session_link.h"
#include "panel/session_links.h"
#include "panel/tarv_msg.h"
#include "panel/transfer_progress.h"
#include "panel/upload_snapshot.h"
#include "platform/loop.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "registry/link_types.h"

using namespace session_links;

namespace {

// The block download covers 256 up to, but not including, 3072 with 8-byte blocks: 2816 bytes, or
// 352 blocks when no area is restricted. Other block sizes end after the last table instead.
constexpr std::uint32_t kBlockDownloadStart = 256;
constexpr std::uint32_t kBlockDownloadEnd8 = 3072;
// "Delay After Ack" is a wait that handles nothing: kept short.
constexpr int kLongestDelayAfterAck_ms = 1000;
// A read request counts its bytes in 16 bits: longer ranges go in parts.
constexpr std::uint32_t kLongestRead = 0xF000;
// The last address an 8-byte read request (16-bit address) reaches.
constexpr std::uint32_t kLast16BitAddress = 0xFFFF;
// "These tables cannot be read over this link ..." with their names.
constexpr int kTablesBeyondShortReadsText = 47903;
// A 1000-record event ring: three position bytes, then 1000 records of 8.
constexpr std::uint32_t kThousandRecordRing = 3 + 1000 * 8;
// Table kind: device settings (27).
constexpr int kKindNoPanelList = 27;

const std::string& AppTitle() { return theApp().GetAppTitle(); }

void Beep(int frequency_hz, int duration_ms) {
    if (SiteViews* views = Views()) views->Beep(frequency_hz, duration_ms);
}

void StartProgress(const std::string& head, int steps) {
    // Without a progress window nothing happens. The step count is held between 0 and 65535.
    if (TransferProgress* progress = Progress())
        progress->Start(AppTitle(), head, "Progress: 0%", std::min(std::max(steps, 0), 0xFFFF));
}

void StepProgress() {
    if (TransferProgress* progress = Progress()) progress->Step(1);
}

// A plain message shown even while message boxes are off.
void ShowAlways(const std::string& text) {
    CService& service = theService();
    // The former setting is remembered and put back, so message boxes that were on stay on.
    const bool enabled = service.AreMessageBoxesEnabled();
    service.EnableMessageBoxes(true);
    service.ShowPlainMessage(text);
    service.EnableMessageBoxes(enabled);
}

// Names in the messages list the addresses of a table that a download left
// out because the panel cannot address them.
void LogUnreachable(const CTableDef& table, const std::vector<std::uint32_t>& addresses) {
    // An empty list must return here, since front and back below need at least one address.
    if (addresses.empty()) return;
    session_links::LogLine(
        platform::format("%s: %zu byte(s) from 0x%05X to 0x%05X not written: beyond the panel's 16-bit addresses",
                         table.GetName().c_str(), addresses.size(), addresses.front(), addresses.back()));
}

// The number of blocks of a byte list: a block ends at a gap or when it
// holds block_size bytes.
int CountBlocks(const std::vector<std::uint32_t>& bytes, int block_size) {
    // With a block size of 2, the addresses 10, 11, 12, 20 give three blocks: 10 and 11, then 12
    // because the block is full, then 20 after the gap. DownloadAddressLists uses this to size its
    // progress bar.
    int blocks = 0;
    int in_block = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool joins = i > 0 && bytes[i] == bytes[i - 1] + 1 && in_block < block_size;
        if (!joins) {
            ++blocks;
            in_block = 0;
        }
        ++in_block;
    }
    return blocks;
}

}  // namespace

PanelTransfers::PanelTransfers(CPanel& panel) : m_panel(panel) {}

PanelTransfers::~PanelTransfers() = default;

// ---------------------------------------------------------------- cancels

void PanelTransfers::CancelBlockDownload() { m_panel.m_sessionFlags &= ~CPanel::kBlockDownload; }

void PanelTransfers::EndListUpload() { m_panel.m_sessionFlags &= ~CPanel::kListUpload; }

// ---------------------------------------------------------------- snapshots

bool PanelTransfers::SaveUploadSnapshot() {
    // Only one snapshot exists at a time. False tells a nested upload that an outer one holds it,
    // and the nested one must then neither drop nor restore it.
    if (m_uploadSnapshot) return false;
    const CTarvDoc* document = GetOpenDocument();
    if (!document) return false;
    auto snapshot = std::make_unique<UploadSnapshot>();
    snapshot->document = document;
    snapshot->model = document->GetModel();
    snapshot->image = m_panel.Image().Read(0, m_panel.Image().Size());
    // The tables are copied by value, so later changes to the site do not reach the snapshot.
    for (int t = 0; t < document->GetTableCount(); ++t) snapshot->tables.push_back(*document->GetTable(t));
    snapshot->modified = document->IsModified();
    snapshot->siteChanged = m_panel.IsSiteChanged();
    snapshot->changedNotDownloaded = m_panel.IsChangedNotDownloaded();
    snapshot->uploaded = m_panel.IsUploaded();
    m_uploadSnapshot = std::move(snapshot);
    return true;
}

void PanelTransfers::RestoreUploadSnapshot() {
    // The snapshot is moved out first: it is gone after this call on every path, and a nested call
    // finds nothing to restore a second time.
    std::unique_ptr<UploadSnapshot> snapshot = std::move(m_uploadSnapshot);
    CTarvDoc* document = GetOpenDocument();
    // Pointer and table count must match what was saved. A closed document fails here too, because
    // a snapshot never holds a null document.
    if (!snapshot || document != snapshot->document || document->GetModel() != snapshot->model ||
        document->GetTableCount() != static_cast<int>(snapshot->tables.size()))
        return;  // another site is open now: nothing of this one to put back
    m_panel.Image().CopyFrom(snapshot->image);
    for (int t = 0; t < document->GetTableCount(); ++t) {
        CTableDef* table = document->GetTable(t);
        // The tree item belongs to the view as it is now; the assignment below would replace it
        // with the one saved in the snapshot.
        const std::uintptr_t tree_item = table->GetTreeItem();
        *table = snapshot->tables[static_cast<std::size_t>(t)];
        table->SetTreeItem(tree_item);
    }
    document->SetModifiedFlag(snapshot->modified);
    if (snapshot->siteChanged)
        m_panel.MarkSiteChanged();
    else
        m_panel.ClearSiteChanged();
    m_panel.SetChangedNotDownloaded(snapshot->changedNotDownloaded);
    m_panel.SetUploaded(snapshot->uploaded);
    document->RefreshViews();
}

void PanelTransfers::DropUploadSnapshot() { m_uploadSnapshot.reset(); }

// ---------------------------------------------------------------- downloads

bool PanelTransfers::FullDownload() {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return false;
    // A site that was never uploaded may overwrite settings known only to the panel, so the user
    // can cancel here.
    if (!m_panel.IsUploaded() && theService().ShowMessageById(32846) == platform::mb::IdCancel) return false;
    const CTarvModel* model = document->GetModel();
    const bool chosen_tables =
        model && model->type != 0 &&
        platform::parseLeadingInt(theService().GetSetting("Settings", "CustomizeFullTransfer", "0")) == 1;
    if (!chosen_tables) {
        if (!model) return false;
        ShowNotTransferredTables(false);
        // From type 7 on the tables go as address lists. Lower types use the block download, which
        // runs on through acknowledges after this returns, so true does not say that it has
        // finished.
        if (model->type >= 7) return DownloadAllTables();
        StartBlockDownload();
        return true;
    }
    return DownloadCollectedTables(true);
}

// Adds the bytes and bits of each table to be sent to the caller's lists. Returns false when a
// table id does not fit the map or when nothing was collected.
bool PanelTransfers::CollectTransferLists(bool use_map, std::vector<std::uint32_t>& bytes,
                                  std::vector<std::uint32_t>& bit_addresses, std::vector<std::uint8_t>& bit_masks) {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return false;
    const int generation = ProtocolVersion();
    // The map has one character for each table id, and '0' leaves that table out. Without the map
    // the rules in the else branch choose.
    const std::string map =
        use_map ? transfer_map::Padded(theService().GetSetting("Settings", "TableTransferMap", std::string(50, '0')))
                : std::string();
    // Without the map the first table is skipped; with it the table's own map digit decides.
    for (int t = use_map ? 0 : 1; t < document->GetTableCount(); ++t) {
        const CTableDef* table = document->GetTable(t);
        if (table->GetFlags() == 0) continue;
        const int id = table->GetId();
        const int parent = table->GetKind();
        if (use_map) {
            // One id outside the map stops the whole collection, so a download does not go out
            // with a table silently missing.
            if (id < 0 || id >= static_cast<int>(map.size())) {
                ShowAlways(
                    platform::format("Customizing full download\nBad Table ID (%d)\nPlease notify your supplier", id));
                return false;
            }
            if (map[static_cast<std::size_t>(id)] == '0') continue;
            // Below generation 3 these tables are left out even when the map asks for them. Unlike
            // the rule without a map, this list includes the event log.
            if (generation < 3 && (id == TableId::Zones || id == TableId::EventLog || id == TableId::Sirens ||
                                   id == TableId::Keypads || parent == kKindNoPanelList || parent == TableId::Devices))
                continue;
        } else {
            if (generation < 3 &&
                (id == TableId::Zones || id == TableId::Sirens || id == TableId::Keypads || parent == kKindNoPanelList))
                continue;
            if (generation < 4 && parent == TableId::Devices) continue;
        }
        // Together with the tests above this leaves tables of kind 27 out at every protocol
        // generation.
        if (generation >= 3 && parent == kKindNoPanelList) continue;
        if (parent == CPanel::kStatusTableKind) continue;
        // Addresses the panel cannot be given are collected separately and logged by table; they
        // do not stop the download.
        std::vector<std::uint32_t> unreachable;
        table->BuildTransferLists(bytes, bit_addresses, bit_masks, false, &unreachable);
        LogUnreachable(*table, unreachable);
    }
    return !bytes.empty() || !bit_addresses.empty();
}

bool PanelTransfers::DownloadAllTables() { return DownloadCollectedTables(false); }

bool PanelTransfers::DownloadCollectedTables(bool use_map) {
    std::vector<std::uint32_t> bytes, bit_addresses;
    std::vector<std::uint8_t> bit_masks;
    if (!CollectTransferLists(use_map, bytes, bit_addresses, bit_masks)) return false;
    const bool ok = DownloadAddressLists(bytes, bit_addresses, bit_masks, "Customize");
    // The icon is set back after a failure as well as after success.
    m_panel.SetStatusIcon(3);
    if (!ok) return false;
    // The panel holds the whole site now; the chosen tables alone may leave
    // a change behind in a table not chosen.
    if (!use_map) m_panel.SetChangedNotDownloaded(false);
    Beep(256, 100);
    theService().ShowMessageById(32842);
    return true;
}

// Sends one table and shows no closing message. The changed-not-downloaded mark is not cleared,
// because other tables may still differ from the panel.
bool PanelTransfers::DownloadTable(CTableDef* table) {
    if (!table) return false;
    std::vector<std::uint32_t> bytes, bit_addresses;
    std::vector<std::uint8_t> bit_masks;
    std::vector<std::uint32_t> unreachable;
    table->BuildTransferLists(bytes, bit_addresses, bit_masks, true, &unreachable);
    LogUnreachable(*table, unreachable);
    // A table with nothing to send counts as a failure, not as an empty success.
    if (bytes.empty() && bit_addresses.empty()) return false;
    return DownloadAddressLists(bytes, bit_addresses, bit_masks, table->GetName());
}

// The whole bytes go first, gathered into messages by runs of neighbouring addresses; the
// addresses with a bit mask follow, one message each. The values come from the panel image at the
// moment of sending.
bool PanelTransfers::DownloadAddressLists(const std::vector<std::uint32_t>& bytes,
                                  const std::vector<std::uint32_t>& bit_addresses,
                                  const std::vector<std::uint8_t>& bit_masks, const std::string& caption) {
    if (!(m_panel.m_sessionFlags & CPanel::kLoggedIn)) return false;
    m_panel.m_sessionFlags |= CPanel::kListDownload;
    m_bAbortDownload = false;
    m_panel.m_nLastReplyAddress = -1;
    const int block_size = std::max(m_panel.m_nBlockSize, 1);
    StartProgress(theMultiLang().GetText(33039, "Downloading data...") + caption,
                  static_cast<int>(bit_addresses.size()) + CountBlocks(bytes, block_size));
    std::size_t unwritable = 0;
    std::uint32_t first_unwritable = 0;
    // Keeps the count and the lowest address, so the end of the transfer writes one log line
    // instead of one for each byte.
    auto note_unwritable = [&](std::uint32_t address) {
        if (unwritable++ == 0 || address < first_unwritable) first_unwritable = address;
    };
    // From here on every failing way out must pass through this: it closes the progress window and
    // clears kListDownload, which would otherwise stay set after the transfer.
    auto fail = [this] {
        m_panel.CloseProgress();
        m_panel.m_sessionFlags &= ~CPanel::kListDownload;
        return false;
    };
    // Addresses from 0xFFFF on reach the panel only in the extended write;
    // its address travels in the frame, never among the data.
    auto is_extended = [](std::uint32_t address) { return NeedsExtendedWrite(address); };
    {
        CTarvMsg message;
        message.SetAutoSend(true);
        // A message given up must not send its rest when it goes.
        auto abandon = [&] {
            message.SetAutoSend(false);
            return fail();
        };
        // The command and length must suit the first address of a run. An extended write holds at
        // most 172 bytes, or the block size if that is smaller.
        auto start_run = [&](std::uint32_t address) {
            if (is_extended(address)) {
                message.SetCommand(panel_op::ExtendedWrite);
                message.SetMaxLength(std::min(block_size, 172));
            } else {
                message.SetCommand(block_size == 8 ? panel_op::DownloadData : panel_op::VariableDownload);
                message.SetMaxLength(block_size);
            }
        };
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::uint32_t address = bytes[i];
            // The abort flag is tested for each byte, as it can be set while a message sent from
            // this loop is under way.
            if (m_bAbortDownload) return abandon();
            // Never cut to 16 bits: the byte would land somewhere else.
            if (!CanWriteAddress(address)) {
                note_unwritable(address);
                continue;
            }
            // A run also ends where the command changes. 0xFFFF follows 0xFFFE directly, yet it
            // needs the extended write and so starts a new message.
            const bool starts_run =
                i == 0 || address != bytes[i - 1] + 1 || is_extended(address) != is_extended(bytes[i - 1]);
            if (starts_run) {
                // What is left of the previous run must go out before start_run changes the
                // command and the length.
                if (i > 0 && !message.GetData().empty()) {
                    if (!message.Send()) return abandon();
                    message.ClearData();
                    StepProgress();
                }
                start_run(address);
            }
            const std::uint8_t value = m_panel.Image().Byte(address);
            const int added = message.AddByte(address, value, false);
            // A result of 3 is taken as a failed send. A result of 2 moves the progress on by one,
            // matching the blocks counted beforehand.
            if (added == 3) return abandon();
            if (added == 2) StepProgress();
        }
        // The rest is sent by hand here; with automatic sending still on, the message could send
        // it again when it goes out of scope.
        message.SetAutoSend(false);
        if (!message.Send()) return fail();
        if (!m_bAbortDownload && !bytes.empty()) StepProgress();
    }
    CTarvMsg bits;
    for (std::size_t i = 0; i < bit_addresses.size(); ++i) {
        if (m_bAbortDownload) return fail();
        const std::uint32_t address = bit_addresses[i];
        if (!CanWriteAddress(address)) {
            note_unwritable(address);
            continue;
        }
        const std::uint8_t value = m_panel.Image().Byte(address);
        bits.ClearData();
        // The masked write has a 16-bit address: up there the whole byte
        // (its other bits as the image holds them) goes instead.
        const bool whole_byte = is_extended(address);
        bits.SetCommand(whole_byte ? panel_op::ExtendedWrite : panel_op::MaskedWrite);
        bits.AddByte(address, value, false);
        // The mask travels as a second byte after the value. If the mask list is shorter than the
        // address list, 0xFF covers all eight bits.
        if (!whole_byte) bits.AddByte(address, i < bit_masks.size() ? bit_masks[i] : 0xFF, false);
        if (!bits.Send()) return fail();
        StepProgress();
    }
    // Addresses that could not be written are logged, but they do not make the transfer fail.
    if (unwritable > 0) session_links::LogUnwritable(first_unwritable, unwritable);
    m_panel.CloseProgress();
    m_panel.m_sessionFlags &= ~CPanel::kListDownload;
    return true;
}

// The end is exclusive. Without a document it is 0, so any cursor is already past it.
std::uint32_t PanelTransfers::BlockDownloadEnd() const {
    const CTarvDoc* document = GetOpenDocument();
    if (!document) return 0;
    return m_panel.m_nBlockSize == 8 ? kBlockDownloadEnd8 : document->GetTablesEndAddress() + 1;
}

// Gathers one block from the cursor on and moves the cursor to the next free address. It sends
// nothing, so StartTransferProgress can use it to count the blocks beforehand.
bool PanelTransfers::NextDownloadBlock(std::uint32_t& cursor, std::vector<std::uint8_t>& bytes, std::uint8_t& opcode) const {
    const CTarvDoc* document = GetOpenDocument();
    if (!document) return false;
    const std::uint32_t end = BlockDownloadEnd();
    bytes.clear();
    if (cursor >= end) return false;
    const CRestrictedAreas& areas = document->GetRestrictedAreas();
    const std::uint32_t block_end = cursor + static_cast<std::uint32_t>(std::max(m_panel.m_nBlockSize, 1));
    std::uint32_t address = cursor;
    for (; address < block_end && address < end; ++address) {
        // IsAddressFree takes its argument by reference and may change it, so it gets a copy and
        // the loop keeps its own address.
        std::uint32_t probe = address;
        // A block stops at the first restricted address. With 8-byte blocks, a cursor of 256 and a
        // restricted area from 261 on, it holds five bytes, 256 to 260.
        if (!areas.IsAddressFree(probe, false)) break;
        bytes.push_back(m_panel.Image().Byte(address));
    }
    if (m_panel.m_nBlockSize == 8) {
        // With 8-byte blocks the opcode itself gives the length of a short block: five bytes go
        // out as WriteBase + 5.
        opcode =
            bytes.size() == 8 ? panel_op::DownloadData : static_cast<std::uint8_t>(panel_op::WriteBase + bytes.size());
    } else {
        opcode = panel_op::VariableDownload;
    }
    cursor = address;
    for (;;) {
        if (cursor >= end) break;
        std::uint32_t probe = cursor;
        if (areas.IsAddressFree(probe, true)) break;
        // Goes on behind the address that the probe was moved to, and by at least one, so the
        // search always comes to an end.
        cursor = std::max(probe + 1, cursor + 1);
    }
    // False with a moved cursor means that a restricted area lay at the start, not that the
    // download is over; the caller has to compare the cursor with the end.
    return !bytes.empty();
}

bool PanelTransfers::StartBlockDownload() {
    m_panel.m_nRetryCount = 0;
    m_nDownloadCursor = kBlockDownloadStart;
    m_bAbortDownload = false;
    m_bBlockDownloadDone = false;
    const CTarvDoc* document = GetOpenDocument();
    // Needs a login and a site with tables. On failure the bit is cleared, so a late acknowledge
    // does not set a download going.
    if (!document || document->GetTableCount() == 0 || !(m_panel.m_sessionFlags & CPanel::kLoggedIn)) {
        m_panel.m_sessionFlags &= ~CPanel::kBlockDownload;
        return false;
    }
    // The bit must be set before the progress starts, because StartTransferProgress chooses what
    // to count by it. Only the first block is sent here; acknowledges bring the others.
    m_panel.m_sessionFlags |= CPanel::kBlockDownload;
    StartTransferProgress(1);
    SendNextDownloadBlock();
    return true;
}

void PanelTransfers::ResendDownloadBlock() {
    // Going back to the start of the last block builds the same block again from the image.
    // OnTimerTick calls this when the panel stays silent.
    m_nDownloadCursor = m_nBlockStart;
    SendNextDownloadBlock();
}

void PanelTransfers::SendNextDownloadBlock() {
    const int delay_ms = static_cast<int>(
        std::min<std::int64_t>(platform::parseLeadingInt(theService().GetSetting("Settings", "Delay After Ack", "0")),
                               kLongestDelayAfterAck_ms));
    const std::uint32_t end = BlockDownloadEnd();
    std::vector<std::uint8_t> bytes;
    std::uint8_t opcode = 0;
    // A restricted area at the cursor gives no block: go on past it.
    bool found = false;
    do {
        // The start is kept before the cursor moves on: it is the address sent with the block and
        // the place a resend returns to.
        m_nBlockStart = m_nDownloadCursor;
        found = NextDownloadBlock(m_nDownloadCursor, bytes, opcode);
    } while (!found && m_nDownloadCursor < end && m_nDownloadCursor > m_nBlockStart);
    if (found) {
        if (delay_ms > 0) AppContext::current().loop().sleep(delay_ms);
        m_panel.SendSessionMessage(opcode, m_nBlockStart, bytes);
        // A resent block ends at the same cursor as before and gets no second step. The block from
        // 256 to 263 ends at 264 however often it is sent.
        if (static_cast<std::int64_t>(m_nDownloadCursor) != m_panel.m_nLastReplyAddress) {
            StepProgress();
            m_panel.m_nLastReplyAddress = m_nDownloadCursor;
        }
        return;
    }
    // The bit is cleared before the closing message, so an acknowledge that arrives while it is
    // open does not start the next block.
    if (m_nDownloadCursor >= end) {
        m_panel.m_sessionFlags &= ~CPanel::kBlockDownload;
        m_panel.CloseProgress();
        m_panel.m_nLastReplyAddress = -1;
        m_bBlockDownloadDone = true;
        m_panel.SetChangedNotDownloaded(false);
        m_panel.SetStatusIcon(3);
        Beep(1, 1);
        theService().ShowMessageById(32842);
    }
}

// ---------------------------------------------------------------- uploads

int PanelTransfers::GetCustomizeFullTransfer(int kind) const {
    // The default depends on the kind: 0 for kind 2 and 3 for the others, and CustomizedFullUpload
    // reads nothing at 3.
    std::string section;
    CService::GetTableListKey(kind, section);
    return static_cast<int>(
        platform::parseLeadingInt(theService().GetSetting(section, "CustomizeFullTransfer", kind == 2 ? "0" : "3")));
}

// Choice 1 reads the tables marked in the map, and 3 reads nothing and counts as success.
// Otherwise the whole memory is asked for, except that models of type 7 and up with choice 0 have
// all their tables read.
bool PanelTransfers::CustomizedFullUpload(int kind) {
    m_bEventLogFollowUp = false;
    m_bEventLogUploaded = false;
    m_bFullUploadRequested = false;
    CTarvDoc* document = GetOpenDocument();
    if (!document) return false;
    const int choice = GetCustomizeFullTransfer(kind);
    if (choice == 3) return true;
    const CTarvModel* model = document->GetModel();
    // A site without a model, or with type 0, cannot be read by tables and always gets the whole
    // memory.
    if (!model || model->type == 0 || choice != 1) {
        if (model && model->type >= 7 && choice == 0) return UploadAllTables(kind);
        if (!(m_panel.m_sessionFlags & CPanel::kLoggedIn)) return false;
        m_bFullUploadRequested = true;
        // StartFullUpload sets kWholeUpload, which must be there before the progress is counted
        // and before the panel's end frame arrives; OnUploadEnd ignores an end without it.
        if (!StartFullUpload()) return false;
        StartTransferProgress(2);
        if (m_panel.m_nBlockSize == 8) {
            m_panel.SendSessionMessage(panel_op::FullUploadRequest, 0, {});
        } else {
            // The variable request tells the panel the block size to send in; the 8-byte request
            // has no need to.
            m_panel.SendSessionMessage(panel_op::VariableUploadRequest, 0, {0, 0, static_cast<std::uint8_t>(m_panel.m_nBlockSize)});
        }
        // The event log is read after the memory, by OnUploadEnd. The true returned below says
        // that the request went out, not that the data is in.
        if (m_panel.m_nBlockSize == 8 && choice == 2) m_bEventLogFollowUp = true;
        return true;
    }
    std::string section, entry;
    CService::GetTableListKey(kind, section, &entry);
    // A map stored shorter than the table ids leaves the tables past its
    // end out, rather than stopping the transfer.
    const std::string map = transfer_map::Padded(theService().GetSetting(section, entry, std::string(60, '0')));
    return UploadCollectedTables("Customize", [&](std::vector<std::uint32_t>& addresses) {
        for (int t = 0; t < document->GetTableCount(); ++t) {
            CTableDef* table = document->GetTable(t);
            if (table->GetFlags() == 0) continue;
            const int id = table->GetId();
            // The padding covers short maps, so only a negative id or one beyond the padded length
            // stops the upload here.
            if (id < 0 || id >= static_cast<int>(map.size())) {
                ShowAlways(
                    platform::format("Customizing full upload\nBad Table ID (%d)\nPlease notify your supplier", id));
                return false;
            }
            const bool hidden = (table->GetFlags() & TF_HIDDEN) != 0;
            // A hidden table is read whatever the map says, while a table of the status kind needs
            // to be hidden to be read at all.
            if (hidden || (map[static_cast<std::size_t>(id)] != '0' && table->GetKind() != CPanel::kStatusTableKind))
                PrepareRssiUpload(table, addresses);
        }
        return true;
    });
}

bool PanelTransfers::UploadAllTables(int /*kind*/) {
    m_bEventLogFollowUp = false;
    m_bEventLogUploaded = false;
    m_bFullUploadRequested = false;
    CTarvDoc* document = GetOpenDocument();
    if (!document) return false;
    // Unlike the choice by map, this leaves hidden tables out along with those of the status kind.
    return UploadCollectedTables("Full-Upload Tables", [&](std::vector<std::uint32_t>& addresses) {
        for (int t = 0; t < document->GetTableCount(); ++t) {
            CTableDef* table = document->GetTable(t);
            if (table->GetFlags() == 0 || table->GetKind() == CPanel::kStatusTableKind || (table->GetFlags() & TF_HIDDEN))
                continue;
            PrepareRssiUpload(table, addresses);
        }
        return true;
    });
}

bool PanelTransfers::UploadCollectedTables(const std::string& caption,
                                   const std::function<bool(std::vector<std::uint32_t>&)>& collect) {
    // Collecting already changes the site (the RF level columns): the
    // snapshot comes first, so a failed upload undoes that too.
    const bool own_snapshot = SaveUploadSnapshot();
    // Only the owner of the snapshot puts it back. If a logout has already restored the site, no
    // snapshot is left and the call changes nothing.
    auto give_back = [&] {
        if (own_snapshot) RestoreUploadSnapshot();
        return false;
    };
    std::vector<std::uint32_t> addresses;
    if (!collect(addresses)) return give_back();
    // Nothing to read counts as success, but without the closing message and without marking the
    // site as uploaded.
    if (addresses.empty()) {
        if (own_snapshot) DropUploadSnapshot();
        return true;
    }
    // Said before anything is read: the operator learns which tables this
    // link cannot bring, not only that the upload failed.
    if (const std::string tables = TablesBeyondShortReads(addresses); !tables.empty()) {
        theService().ShowMessageById(kTablesBeyondShortReadsText, {tables});
        return give_back();
    }
    // The snapshot taken above is still held, so UploadDiagnosticTables does not take its own and
    // leaves the restoring to this method.
    const bool ok = UploadDiagnosticTables(addresses, caption);
    m_panel.CloseProgress();
    m_panel.SetStatusIcon(3);
    // A failed upload is not taken for one: the site stays as it was.
    if (!ok) return give_back();
    if (own_snapshot) DropUploadSnapshot();
    // The snapshot is dropped before this, so messages and reloads in there can no longer undo the
    // upload.
    FinishSuccessfulUpload();
    return true;
}

void PanelTransfers::FinishSuccessfulUpload() {
    m_panel.SetUploaded(true);
    // Reading fills only the image; this step carries the bytes over into the tables.
    m_panel.LoadTablesFromImage();
    if (CTarvDoc* document = GetOpenDocument()) document->SetModifiedFlag(true);
    Beep(256, 100);
    theService().ShowMessageById(32841);
}

bool PanelTransfers::StartFullUpload() {
    m_bAbortUpload = false;
    m_panel.m_nDataFrames = 0;
    // The stream starts at address 0: no frame of it repeats an earlier read.
    m_panel.m_nLastReplyAddress = -1;
    m_panel.m_nLastReplyExtAddress = -1;
    CTarvDoc* document = GetOpenDocument();
    if (!document || document->GetTableCount() == 0) return false;
    // Unsaved changes would be overwritten by the upload, so the user has to agree first.
    if (document->IsModified() && theService().ShowMessageById(32826) != platform::mb::IdOk) return false;
    ShowNotTransferredTables(true);
    const CTarvModel* model = document->GetModel();
    if (!model) return false;
    // An older snapshot must go first, since SaveUploadSnapshot refuses while one is held. The new
    // one is taken before the columns and logs below are changed, so a failed upload brings them
    // back too.
    DropUploadSnapshot();
    SaveUploadSnapshot();
    if (model->type < 7) {
        if (CTableDef* zones = document->GetTableById(TableId::Zones)) {
            for (int r = 0; r < zones->GetRowCount(); ++r) {
                // The old content of column 3 moves to column 2, and column 3 is blanked for the
                // values to come.
                zones->SetValue(r, 2, zones->GetValue(r, 3));
                zones->SetValue(r, 3, " ");
            }
        }
    }
    for (int id : {TableId::EventLog, TableId::EventLog26}) {
        if (CTableDef* log = document->GetTableById(id))
            for (int r = 0; r < log->GetRowCount(); ++r)
                for (int c = 0; c < log->GetHeadingCount(); ++c) log->SetValue(r, c, "");
    }
    // The bit is set last, once nothing can refuse any more, so no early return leaves an upload
    // marked as running.
    m_panel.m_sessionFlags |= CPanel::kWholeUpload;
    return true;
}

void PanelTransfers::OnUploadEnd() {
    // A stray end is acknowledged too, although nothing else is done for it.
    m_panel.Acknowledge();
    const bool was_uploading = (m_panel.m_sessionFlags & CPanel::kWholeUpload) != 0;
    // An end without an upload running (one that was cancelled or never
    // asked for) finishes nothing.
    if (!was_uploading) return;
    m_panel.StoreUploadTime();
    // Clearing both bits ends the wait for the data and stops the timer's watch over a silent
    // upload.
    m_panel.m_sessionFlags &= ~(CPanel::kWaitingReply | CPanel::kWholeUpload);
    // The memory is in: a failing event-log read after it takes back only
    // its own part.
    DropUploadSnapshot();
    bool follow_up_ok = true;
    if (m_bEventLogFollowUp) {
        // The mark is cleared before the read, so another end frame arriving meanwhile does not
        // read the log a second time.
        m_bEventLogFollowUp = false;
        std::vector<std::uint32_t> addresses;
        CTableDef* log = FindTableById(TableId::EventLog);
        if (log && PrepareRssiUpload(log, addresses) == 1)
            follow_up_ok = UploadDiagnosticTables(addresses, log->GetName());
        m_bEventLogUploaded = follow_up_ok;
    }
    m_panel.CloseProgress();
    // The tables are filled only after the follow-up read, so one pass covers both the memory and
    // the event log.
    m_panel.LoadTablesFromImage();
    m_panel.m_nLastReplyAddress = -1;
    m_panel.SetChangedNotDownloaded(false);
    m_panel.SetUploaded(true);
    if (CTarvDoc* document = GetOpenDocument()) document->SetModifiedFlag(true);
    m_panel.SetStatusIcon(3);
    // The memory is in either way; the note only when all that was asked for is.
    if (!follow_up_ok) return;
    Beep(1, 1);
    theService().ShowMessageById(32841);
}

// Reads a list of addresses into the image and needs a login. Filling the tables from the image is
// left to the caller.
bool PanelTransfers::UploadDiagnosticTables(const std::vector<std::uint32_t>& addresses, const std::string& caption) {
    if (!(m_panel.m_sessionFlags & CPanel::kLoggedIn)) return false;
    m_panel.m_sessionFlags |= CPanel::kListUpload;
    m_panel.m_nDataFrames = 0;
    m_bAbortUpload = false;
    m_panel.m_nLastReplyAddress = -1;
    m_panel.m_nLastReplyExtAddress = -1;
    if (Progress()) {
        int steps = 0;
        std::uint32_t length = 0;
        const std::uint32_t block_size = static_cast<std::uint32_t>(std::max(m_panel.m_nBlockSize, 1));
        // The steps are counted with the same runs that ReadAddressRuns will ask for, rounded up:
        // with 50-byte blocks a run of 101 bytes takes three.
        for (std::size_t at = 0, next = 0; NextAddressRun(addresses, at, length, next); at = next)
            steps += static_cast<int>((length + block_size - 1) / block_size);
        StartProgress(theMultiLang().GetText(33040, "Uploading data...") + caption, steps);
    }
    if (!addresses.empty()) {
        // When a caller already holds a snapshot, the site is left to that caller on failure.
        const bool own_snapshot = SaveUploadSnapshot();
        const bool ok = ReadAddressRuns(addresses);
        // The bit is cleared either way: a failed read must not leave an
        // upload running for the timer to give up on later.
        m_panel.m_sessionFlags &= ~CPanel::kListUpload;
        if (ok) {
            m_panel.StoreUploadTime();
            if (own_snapshot) DropUploadSnapshot();
        } else if (own_snapshot) {
            RestoreUploadSnapshot();
        }
        return ok;
    }
    m_panel.m_sessionFlags &= ~CPanel::kListUpload;
    CTarvDoc* document = GetOpenDocument();
    SiteViews* views = Views();
    // This point is reached only with an empty list. It is a failure when a table grid is open,
    // with a hint for some tables, and otherwise counts as success.
    if (document && document->GetTableCount() > 0 && views && views->HasTableGrid()) {
        const CTableDef* current = GetCurrentTable();
        if (current && (current->GetKind() == TableId::DeviceSettings || current->GetKind() == TableId::ZonesGroup ||
                        current->GetId() == TableId::Zones48)) {
            platform::MessageRequest request;
            request.text = "Please upload first the correspond diagnostic table";
            request.caption = AppTitle();
            AppContext::current().presenter().showMessage(request);
        }
        return false;
    }
    return true;
}

// Gives the length of the run that begins at start and the index where the next one begins; false
// ends the caller's loop. The list is not sorted here, so a repeated or lower address also ends a
// run.
bool PanelTransfers::NextAddressRun(const std::vector<std::uint32_t>& addresses, std::size_t start, std::uint32_t& length,
                            std::size_t& next) const {
    if (start >= addresses.size()) return false;
    std::size_t i = start + 1;
    while (i < addresses.size() && addresses[i] == addresses[i - 1] + 1) ++i;
    length = addresses[i - 1] - addresses[start] + 1;
    next = i;
    if (m_panel.m_nBlockSize == 8) {
        // Short reads bring whole groups of 8. For 100, 101, 102, 106, 107, 120 the first run has
        // length 3, is read as 8 and covers 100 to 107, so next skips 106 and 107 and points to
        // 120.
        length = (length + 7) / 8 * 8;
        const std::uint32_t run_end = addresses[start] + length;
        while (next < addresses.size() && addresses[next] < run_end) ++next;
    }
    return true;
}

// An empty result means that the short reads reach everything; with other block sizes the limit
// does not apply.
std::string PanelTransfers::TablesBeyondShortReads(const std::vector<std::uint32_t>& addresses) const {
    if (m_panel.m_nBlockSize != 8) return {};
    // The stretches the reads would ask for that end beyond 0xFFFF.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> beyond;
    std::uint32_t length = 0;
    // The rounded length is what counts. Two addresses from 0xFFFC on are read as 8 bytes ending
    // at 0x10003, so this run is out of reach although both addresses are below the limit.
    for (std::size_t at = 0, next = 0; NextAddressRun(addresses, at, length, next); at = next)
        if (addresses[at] + length - 1 > kLast16BitAddress) beyond.emplace_back(addresses[at], addresses[at] + length);
    if (beyond.empty()) return {};
    // The search below needs sorted addresses, while the caller's list must keep the order in
    // which it will be read.
    std::vector<std::uint32_t> asked = addresses;
    std::sort(asked.begin(), asked.end());
    const CTarvDoc* document = GetOpenDocument();
    std::string names;
    for (int t = 0; document && t < document->GetTableCount(); ++t) {
        const CTableDef* table = document->GetTable(t);
        std::vector<std::uint32_t> own;
        table->AddTransferAddresses(own);
        // A table is named only if one of its addresses was asked for and also lies in such a run;
        // sharing a stretch with another table's bytes is not enough.
        const bool out_of_reach = std::any_of(own.begin(), own.end(), [&](std::uint32_t a) {
            return std::any_of(beyond.begin(), beyond.end(),
                               [a](const auto& run) { return a >= run.first && a < run.second; }) &&
                   std::binary_search(asked.begin(), asked.end(), a);
        });
        if (!out_of_reach) continue;
        if (!names.empty()) names += ", ";
        names += "\"" + table->GetName() + "\"";
    }
    // Addresses no table claims are still out of reach.
    return names.empty() ? platform::format("0x%05X and above", beyond.front().first) : names;
}

bool PanelTransfers::ReadAddressRuns(const std::vector<std::uint32_t>& addresses) {
    std::uint32_t length = 0;
    // The first failed run stops the reading. Earlier runs stay in the image until the caller
    // restores it.
    for (std::size_t at = 0, next = 0; NextAddressRun(addresses, at, length, next); at = next)
        if (!ReadRange(addresses[at], length)) return false;
    return true;
}

bool PanelTransfers::ReadRange(std::uint32_t address, std::uint32_t length) {
    // A length of 0x1E100 is read in parts of 0xF000, 0xF000 and 0x100 bytes. As 0xF000 is a
    // multiple of 8, the split does not break up groups of 8.
    for (std::uint32_t done = 0; done < length; done += kLongestRead)
        if (!m_panel.ReadMemory(address + done, std::min(kLongestRead, length - done))) return false;
    return true;
}

bool PanelTransfers::UploadRange(std::uint32_t address, std::uint32_t length, const std::string& text) {
    // The length is compared with the space left after the address, because adding the two in 32
    // bits could wrap round and pass the test.
    if (!(m_panel.m_sessionFlags & CPanel::kLoggedIn) || length == 0 || address >= m_panel.Image().Size() ||
        length > m_panel.Image().Size() - address)
        return false;
    // The image keeps the panel's bytes below the protocol's address limit
    // only: a range that reaches it could never arrive whole.
    if (static_cast<std::uint64_t>(address) + length > ProtocolAddressLimit()) return false;
    m_panel.m_sessionFlags |= CPanel::kListUpload;
    m_panel.m_nDataFrames = 0;
    m_bAbortUpload = false;
    m_panel.m_nLastReplyAddress = -1;
    m_panel.m_nLastReplyExtAddress = -1;
    const std::uint32_t block_size = static_cast<std::uint32_t>(std::max(m_panel.m_nBlockSize, 1));
    StartProgress(theMultiLang().GetText(33040, "Uploading data...") + text,
                  static_cast<int>((length + block_size - 1) / block_size));
    // Only this stretch of the image is kept, not a snapshot of the site, since the method changes
    // no table. A caller that wants the bytes in the tables must load them.
    const std::vector<std::uint8_t> before = m_panel.Image().Read(address, length);
    const bool ok = ReadRange(address, length);
    // The bit goes either way: a failed read must not leave an upload
    // running for the timer to give up on later.
    m_panel.m_sessionFlags &= ~CPanel::kListUpload;
    // A range that did not arrive whole leaves the image as it was.
    if (!ok) m_panel.Image().Write(address, before);
    m_panel.CloseProgress();
    return ok;
}

void PanelTransfers::StartTransferProgress(int direction) {
    // The flag of the running transfer chooses how the steps are counted, so it has to be set
    // before this call; with neither flag no progress window is started.
    if (!Progress()) return;
    const CTarvDoc* document = GetOpenDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    int steps = 0;
    if (m_panel.m_sessionFlags & CPanel::kBlockDownload) {
        std::uint32_t cursor = kBlockDownloadStart;
        std::vector<std::uint8_t> bytes;
        std::uint8_t opcode = 0;
        const std::uint32_t end = BlockDownloadEnd();
        // This is a trial run of the download with its own cursor, so restricted areas and short
        // blocks are counted as they will be sent.
        while (cursor < end) {
            const std::uint32_t before = cursor;
            if (NextDownloadBlock(cursor, bytes, opcode)) ++steps;
            // A cursor that does not move would keep this loop going for ever.
            if (cursor <= before) break;
        }
    } else if ((m_panel.m_sessionFlags & CPanel::kWholeUpload) && model) {
        std::uint32_t size = model->valueB;
        if (m_panel.m_nBlockSize == 8) {
            // With 8-byte blocks the size comes from valueA, except for the newer models named
            // below, for which 1632 bytes make 204 steps.
            size = model->valueA;
            if (model->type > 5 || (model->type == 5 && model->subtype > 61) ||
                (model->type == 4 && model->subtype > 5))
                size = 1632;
        }
        const std::uint32_t block_size = static_cast<std::uint32_t>(std::max(m_panel.m_nBlockSize, 1));
        steps = static_cast<int>((size + block_size - 1) / block_size);
    } else {
        return;
    }
    StartProgress(direction == 1 ? theMultiLang().GetText(33039, "Downloading data...")
                                 : theMultiLang().GetText(33040, "Uploading data..."),
                  steps);
}

void PanelTransfers::ShowNotTransferredTables(bool upload) {
    const CTarvDoc* document = GetOpenDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    // With larger blocks there is nothing to announce; the note concerns only transfers in 8-byte
    // blocks.
    if (!model || model->type == 0 || m_panel.m_nBlockSize != 8) return;
    std::string list;
    // A table that the site does not have is passed over, so the list names only existing ones.
    auto add = [&](int id, bool scheduler) {
        const CTableDef* table = document->GetTableById(id);
        if (!table) return;
        list += "\n" + table->GetName();
        if (scheduler) list += ":" + theMultiLang().GetText(43133, "Scheduler");
    };
    // The event log is named only for an upload; the other entries apply in both directions.
    if (upload) add(TableId::EventLog, false);
    if (model->flags & 0x4) {
        add(11, true);
        add(9, true);
    }
    add(22, false);
    if (list.empty()) return;
    const int text_id = upload ? 43134 : 43166;
    const std::string text = CService::FillPlaceholders(CService::MessageText(text_id), {list});
    theService().ShowMessage(text, static_cast<int>(platform::mb::Ok | platform::mb::IconInformation));
}

// Adds a table's addresses to the list and returns 1 if the list has grown. For the zones it also
// changes the site, so callers that may fail need a snapshot beforehand.
int PanelTransfers::PrepareRssiUpload(CTableDef* table, std::vector<std::uint32_t>& addresses) {
    if (!table) return 0;
    const std::size_t before = addresses.size();
    if (table->GetId() == TableId::Zones) {
        int last = -1, current = -1;
        if (FindColumnByName(table, last, theMultiLang().GetText(35338, "Last RF Level")) &&
            FindColumnByName(table, current, theMultiLang().GetText(35339, "Current RF Level"))) {
            for (int r = 0; r < table->GetRowCount(); ++r) {
                // The current level becomes the last one before it is blanked; the other order
                // would lose it.
                table->SetValue(r, last, table->GetValue(r, current));
                table->SetValue(r, current, " ");
            }
        }
    }
    const CTarvModel* model = GetOpenModel();
    if (table->GetId() == TableId::EventLog26) {
        // This log lies at a fixed place, 1247 to 2054, and its addresses are not taken from the
        // table.
        InsertAddressRun(addresses, 1247, 808);
    } else if (table->GetId() != TableId::EventLog) {
        table->AddTransferAddresses(addresses);
        // For this one model type the zone names get 90 further addresses, 2696 to 2785, in
        // addition to the table's own.
        if (model && model->GetTypeKey() == 260 && table->GetId() == TableId::ZoneNames)
            InsertAddressRun(addresses, 2696, 90);
    } else {
        SessionLink* link = ComDlg();
        if (NewerProtocol() && link &&
            comm_settings::IsModemMode(static_cast<unsigned char>(link->GetWorkingMode("0"))))
            m_panel.m_nBlockSize = 50;
        int time_column = -1;
        // The heading is looked at only when the column was found, since time_column is no valid
        // index otherwise.
        const bool has_time = FindColumnByName(table, time_column, theMultiLang().GetText(35308, "Time")) &&
                              table->GetHeading(time_column)->valueType == FieldType::Time;
        const std::uint32_t time_address = has_time ? table->GetHeading(time_column)->address : 0;
        if (!model) {
            InsertAddressRun(addresses, 1247, 1);
        } else if ((model->flags & 0x20) || (model->flags & 0x1100)) {
            // The log starts three bytes before the time column's address: 1250 would give a run
            // from 1247. The test guards the unsigned subtraction, which would wrap round for an
            // address below 3.
            if (time_address >= 3) InsertAddressRun(addresses, time_address - 3, 2002);
        } else if (model->flags & 0x40) {
            // The ring takes 8003 bytes, here 32773 to 40775.
            InsertAddressRun(addresses, 32773, kThousandRecordRing);
        } else if (model->flags & 0x2000) {
            // The same ring lies at 83973 to 91975, beyond 16-bit addresses, so
            // TablesBeyondShortReads reports it when the session uses 8-byte blocks.
            InsertAddressRun(addresses, 83973, kThousandRecordRing);
        } else {
            InsertAddressRun(addresses, 1247, 808);
        }
    }
    return addresses.size() > before ? 1 : 0;
}
