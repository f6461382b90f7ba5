#pragma once
// The panel session's transfers (CPanel forwards its transfer operations
// here): the whole-memory upload and the block download of older panels,
// the address-list uploads and downloads of newer panels and of chosen
// tables, their progress, the cancel requests, and the snapshot that puts
// the site back when an upload fails. The session itself (frames, flags,
// resends, memory messages) stays CPanel's. Bodies: panel_transfers.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPanel;
class CTableDef;

class PanelTransfers {
public:
    explicit PanelTransfers(CPanel& panel);
    ~PanelTransfers();
    PanelTransfers(const PanelTransfers&) = delete;
    PanelTransfers& operator=(const PanelTransfers&) = delete;

    // ---- The operator's transfers ----
    bool FullDownload();
    bool CustomizedFullUpload(int kind);
    bool StartFullUpload();
    bool DownloadTable(CTableDef* table);
    bool UploadDiagnosticTables(const std::vector<std::uint32_t>& addresses, const std::string& caption);
    // Reads one memory range into the image with the progress window (its
    // text after "Uploading data..."); true when all of it arrived, else
    // the range is left as it was. The caller refreshes its tables.
    bool UploadRange(std::uint32_t address, std::uint32_t length, const std::string& text);
    // Adds a table's memory ranges to read to the list; 1 when some were added.
    int PrepareRssiUpload(CTableDef* table, std::vector<std::uint32_t>& addresses);
    bool DownloadAddressLists(const std::vector<std::uint32_t>& bytes, const std::vector<std::uint32_t>& bit_addresses,
                              const std::vector<std::uint8_t>& bit_masks, const std::string& caption);
    int GetCustomizeFullTransfer(int kind) const;
    bool NextAddressRun(const std::vector<std::uint32_t>& addresses, std::size_t start, std::uint32_t& length,
                        std::size_t& next) const;
    bool NextDownloadBlock(std::uint32_t& cursor, std::vector<std::uint8_t>& bytes, std::uint8_t& opcode) const;

    // ---- Cancels (the progress window) and ends ----
    // The running upload answers its next block with the cancel, and a
    // memory read stops waiting.
    void RequestAbortUpload() { m_bAbortUpload = true; }
    void ClearAbortUpload() { m_bAbortUpload = false; }
    bool IsUploadAbortRequested() const { return m_bAbortUpload; }
    // The running list download stops before its next write.
    void RequestAbortDownload() { m_bAbortDownload = true; }
    void ClearAbortDownload() { m_bAbortDownload = false; }
    bool IsDownloadAbortRequested() const { return m_bAbortDownload; }
    // The block download sends no further block.
    void CancelBlockDownload();
    // The list upload's bit goes (the session waits for no more of it).
    void EndListUpload();

    // ---- How the last transfers went ----
    // Whether the last block download of an older panel reached its end.
    bool BlockDownloadFinished() const { return m_bBlockDownloadDone; }
    // The last whole upload was asked for (not a chosen-tables one).
    bool IsFullUploadRequested() const { return m_bFullUploadRequested; }
    // The event log that followed the last whole upload arrived.
    bool IsEventLogUploaded() const { return m_bEventLogUploaded; }

    // ---- The session's part (CPanel's frames, timer and flags) ----
    bool StartBlockDownload();
    void SendNextDownloadBlock();
    // The session timer's resend of the block download's last block.
    void ResendDownloadBlock();
    // The panel's end of a whole upload.
    void OnUploadEnd();
    // A failed upload puts back what it replaced; one that ended drops it.
    void RestoreUploadSnapshot();
    void DropUploadSnapshot();

private:
    struct UploadSnapshot;

    void StartTransferProgress(int direction);
    void ShowNotTransferredTables(bool upload);
    bool CollectTransferLists(bool use_map, std::vector<std::uint32_t>& bytes,
                              std::vector<std::uint32_t>& bit_addresses, std::vector<std::uint8_t>& bit_masks);
    void FinishSuccessfulUpload();
    bool SaveUploadSnapshot();
    bool DownloadAllTables();
    // The tables chosen in the transfer map (or all of a newer panel's).
    bool DownloadCollectedTables(bool use_map);
    bool UploadAllTables(int kind);
    // The names of the tables with addresses an 8-byte read cannot reach
    // (its request carries a 16-bit address), as one text; empty when the
    // link's reads reach them all.
    std::string TablesBeyondShortReads(const std::vector<std::uint32_t>& addresses) const;
    // A list upload of what `collect` gathers (false: it gave up), with the
    // progress, the note and the site put back when it fails.
    bool UploadCollectedTables(const std::string& caption,
                               const std::function<bool(std::vector<std::uint32_t>&)>& collect);
    // One past the last address of an older panel's block download.
    std::uint32_t BlockDownloadEnd() const;
    bool ReadAddressRuns(const std::vector<std::uint32_t>& addresses);
    // Reads a range of any length, in requests the 16-bit count can carry.
    bool ReadRange(std::uint32_t address, std::uint32_t length);

    CPanel& m_panel;
    std::uint32_t m_nDownloadCursor = 0;
    std::uint32_t m_nBlockStart = 0;
    bool m_bAbortUpload = false;
    bool m_bAbortDownload = false;
    bool m_bFullUploadRequested = false;
    bool m_bEventLogUploaded = false;
    bool m_bEventLogFollowUp = false;
    bool m_bBlockDownloadDone = false;
    // What a running upload replaces, put back when it fails.
    std::unique_ptr<UploadSnapshot> m_uploadSnapshot;
};
