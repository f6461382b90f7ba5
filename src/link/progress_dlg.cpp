#include "link/progress_dlg.h"

#include <algorithm>

#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/texts.h"
#include "panel/device_class.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/panel_message_layer.h"
#include "panel/session_links.h"
#include "platform/loop.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

// Every step counts this many bytes for the rate shown.
constexpr int kBytesPerStep = 14;

bool QueryCanBeStopped(const CPanel& panel) {
    const int query = panel.Queries().ActiveQuery();
    return query >= 0 && query <= 2;
}

}  // namespace

CProgressDlg::CProgressDlg(platform::Loop& loop, CPanel& panel, CTarvApp& app, const Texts& texts)
    : m_loop(loop), m_panel(panel), m_app(app), m_texts(texts) {}

int CProgressDlg::Start(const std::string& caption, const std::string& head, const std::string& step_text, int count) {
    m_operationCode = 0;
    if (const CTableDef* table = GetCurrentTable(m_app); table && table->GetKind() == kRssiOperation)
        m_operationCode = kRssiOperation;
    m_caption = caption;
    m_headText = head;
    m_stepText = step_text;
    m_upperBound = std::max(count, 0);
    m_position = 0;
    m_nextAnimationFrame = 0;
    m_visible = true;
    m_startClock_ms = m_loop.now();
    m_animationFrame = -1;
    m_panel.Transfers().ClearAbortUpload();
    Changed();
    return 1;
}

void CProgressDlg::Step(int n) {
    if (m_panel.GetSessionFlags() & CPanel::kTransferBits) m_visible = true;
    m_cancelEnabled = n != kNotCancellable;
    if (m_position >= m_upperBound) {
        Changed();
        return;
    }
    m_stepByteCount += kBytesPerStep;
    const std::int64_t now = m_loop.now();
    const std::int64_t elapsed_tenths = (now - m_startClock_ms) / 100;
    m_animationFrame = m_nextAnimationFrame;
    m_nextAnimationFrame = (m_nextAnimationFrame + 1) % kAnimationFrames;
    ++m_position;
    m_startClock_ms = now;
    m_bitsPerSecond =
        elapsed_tenths > 0 ? static_cast<int>(m_stepByteCount * 80.0 / static_cast<double>(elapsed_tenths)) : 0;
    m_stepByteCount = 0;
    const int percent = m_upperBound > 0 ? m_position * 100 / m_upperBound : 100;
    const std::string title = m_texts.GetText(33038, "Progress");
    const bool class_one = m_app.GetLoginClass() == 1;
    if (m_bitsPerSecond > 0 && class_one)
        m_stepText = platform::format("%s: %d%%\n%d bytes at %d bps", title.c_str(), percent, m_position * 14 / 10,
                                      m_bitsPerSecond);
    else
        m_stepText = platform::format("%s: %d%%", title.c_str(), percent);
    Changed();
}

void CProgressDlg::RestartBar() {
    m_position = m_upperBound > 0 ? 1 : 0;
    Changed();
}

void CProgressDlg::Close() {
    m_animationFrame = -1;
    m_cancelEnabled = true;
    OnCancel();
}

void CProgressDlg::RaiseTransferFlags() {
    // A download stops at once; an upload answers its next block with the cancel.
    CPanel& panel = m_panel;
    const std::uint32_t flags = panel.GetSessionFlags();
    if (flags & (CPanel::kBlockDownload | CPanel::kListDownload)) {
        panel.Transfers().CancelBlockDownload();
        m_app.SetStatusIcon(3);
    } else if (flags & (CPanel::kWholeUpload | CPanel::kListUpload)) {
        panel.Transfers().RequestAbortUpload();
    }
}

void CProgressDlg::RequestAbort() {
    RaiseTransferFlags();
    m_panel.Transfers().RequestAbortDownload();
    std::uint32_t& busy = m_app.commandBusyMask;
    if (busy >= 32) busy = 0;
}

void CProgressDlg::OnCancel() {
    if (session_links::NewerProtocol())
        if (PanelMessageLayer* layer = session_links::MessageLayer()) layer->SubmitStopCommand();
    const CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return;
    CPanel& panel = m_panel;
    const CTableDef* current = model->type >= 7 ? document->GetTable(document->GetCurrentTableIndex()) : nullptr;
    RaiseTransferFlags();
    const bool stoppable = QueryCanBeStopped(panel);
    bool stopped_query = false;
    if (current && m_operationCode == kRssiOperation) {
        const int index = DeviceClassIndexFromBit(panel.Queries().DeviceClassMask());
        panel.StopDeviceCommand(index >= 0 ? index : 3);
        if (panel.GetRetryCount() > 2) {
            panel.GiveUpResends();
            RequestAbort();
        }
        panel.Transfers().RequestAbortDownload();
        panel.Transfers().RequestAbortUpload();
        m_visible = false;
        Changed();
        return;
    }
    if (current && current->GetKind() == CPanel::kStatusTableKind) {
        if (stoppable) {
            panel.StopDeviceCommand(3);
            if (const CTableDef* shown = GetCurrentTable(m_app); shown && shown->GetId() == current->GetId()) {
                m_app.commandBusyMask &= ~CPanel::kStatusBusy;
                panel.Queries().SkipStatusWait();
            }
            stopped_query = true;
        }
    } else if (stoppable) {
        panel.StopDeviceCommand(3);
        stopped_query = true;
    }
    if (stopped_query && panel.GetRetryCount() > 2) {
        panel.GiveUpResends();
        RequestAbort();
    }
    RequestAbort();
    panel.Transfers().RequestAbortDownload();
    m_visible = false;
    Changed();
}
