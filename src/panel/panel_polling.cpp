// The clock of the device queries: every tick of the link's poll timer
// (250 ms) walks one handler per kind of query; the handler of the running
// query moves its step, asks again, stops or gives up. On protocol 3 and
// above the enrollment library does the exchanging, and the handlers only
// end the query once the library is no longer busy.

#include <algorithm>

#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/device_class.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/panel_message_layer.h"
#include "panel/session_links.h"
#include "panel/transfer_progress.h"
#include "registry/app_context.h"

using namespace session_links;

namespace {

constexpr int kNoQuery = 66;
// Silence, in ticks, each query waits before it moves on or gives up.
constexpr int kOverallTicks = 720;
constexpr int kCollectingTicks = 300;
constexpr int kConfigAnswerTicks = 180;
constexpr int kWalkTestAnswerTicks = 90;
constexpr int kShortQueryTicks = 60;
constexpr int kStatusCodeTicks = 10;

constexpr int kStatusOrder[] = {25, 16, 17, 18, 19, 20, 21, 22, 24, 10, 11, 13, 12, 14, 9, 8, 30, 44, 36};

bool OlderProtocol() { return !NewerProtocol(); }

// The enrollment library's last command, as the message layer tells it.
bool LibraryCommandInProgress() {
    const PanelMessageLayer* layer = MessageLayer();
    return layer && layer->IsCommandInProgress();
}
bool LibraryCommandFailed() {
    const PanelMessageLayer* layer = MessageLayer();
    return layer && layer->IsCommandFailed();
}

// From protocol 3 on the enrollment library runs a query to its end: its
// handler only lets it go.
bool LeftToTheLibrary(CPanel& panel) {
    if (OlderProtocol()) return false;
    panel.m_nQueryTicks = 0;
    panel.m_nQueryCode = kNoQuery;
    return true;
}

}  // namespace

bool GetNextStatusDataCode(int code, int& next) {
    next = kNoQuery;
    const auto* end = std::end(kStatusOrder);
    const auto* found = std::find(std::begin(kStatusOrder), end, code);
    if (found == end) return false;
    if (found + 1 != end) next = *(found + 1);
    return true;
}

void CPanel::PollTick() {
    // A tick that comes while a handler's request waits for its answer
    // leaves the steps to the tick already under way.
    if (m_bPollIdle || m_bInPollTick || LibraryCommandInProgress()) return;
    m_bInPollTick = true;
    PollRssi();
    PollConfiguration();
    PollWalkTest();
    PollChannel();
    PollMode();
    PollStatus();
    PollVersion();
    m_bInPollTick = false;
}

void CPanel::StepDeviceProgress() {
    const int range = (CountUsedZones() + 1) * m_nProgressUnit;
    if (range > 0) m_nProgressCount %= range;
    TransferProgress* progress = Progress();
    if (m_nProgressCount == 0 && progress) progress->RestartBar();
    if (progress) progress->Step(m_nProgressCount);
    ++m_nProgressCount;
}

void CPanel::EndQuery(std::uint32_t busy_bit) {
    BusyMask() &= ~busy_bit;
    m_nQueryTicks = 0;
    if (OlderProtocol()) m_bPollIdle = true;
}

void CPanel::CloseQueryProgress(std::uint32_t busy_bit) {
    if (busy_bit != 0 && !(BusyMask() & busy_bit)) return;
    TransferProgress* progress = Progress();
    if (progress && progress->IsVisible()) progress->Close();
}

void CPanel::ShowIdleIcon() const { SetStatusIcon(3); }

void CPanel::BlinkActivityIcon() { SetStatusIcon(m_nBlinkCount++ % 2 == 0 ? 7 : 4); }

// ---------------------------------------------------------------- handlers

void CPanel::PollRssi() {
    if (m_nQueryCode != 0 && m_nQueryCode != 1) return;
    const bool older = OlderProtocol();
    if (m_nQueryCode == 0) {
        if (!older) {
            m_nQueryTicks = 0;
            if (LibraryCommandFailed())
                m_nQueryCode = kNoQuery;
            else if (!LibraryCommandInProgress())
                StartRssiNow(GetCurrentTableDeviceClasses());
            return;
        }
        if (m_nRssiStep != 2) return;
        // The 24-hour answer is in: one step on, then the RSSI-now query.
        const int range = (CountUsedZones() + 1) * m_nProgressUnit;
        const int remainder = range > 0 ? m_nProgressCount % range : m_nProgressCount;
        if (TransferProgress* progress = Progress()) progress->Step(remainder);
        m_nProgressCount = remainder + 1;
        m_nQueryCode = 1;
        m_nRssiStep = 0;
        StartRssiNow(8);
        return;
    }
    if (LeftToTheLibrary(*this)) return;
    if (m_nRssiStep == 6) ShowIdleIcon();
    if (m_bStopQuery && m_nRssiStep != 6) {
        CloseQueryProgress(kRssiBusy);
        BusyMask() &= ~kRssiBusy;
        m_nRssiStep = 6;
        BlinkActivityIcon();
        StopRssiNow();
    }
    switch (m_nRssiStep) {
    case 0:
    case 2: m_nQueryTicks = 0; break;
    case 1:
        m_nRssiStep = 3;
        BlinkActivityIcon();
        RequestRssiNow();
        break;
    case 3:
        if (++m_nQueryTicks > kOverallTicks) m_nRssiStep = 6;
        break;
    case 4:
        if (m_bStopQuery) {
            m_nRssiStep = 6;
            BlinkActivityIcon();
            StopRssiNow();
        } else if (++m_nQueryTicks > kOverallTicks + 1 || m_nQueryTicks >= m_nQueryTickLimit) {
            m_nRssiStep = 5;
        } else {
            m_nRssiStep = 3;
            BlinkActivityIcon();
            StepDeviceProgress();
            RequestRssiNow();
        }
        break;
    case 5:
        m_nRssiStep = 6;
        BlinkActivityIcon();
        StepDeviceProgress();
        StopRssiNow();
        CloseQueryProgress(kRssiBusy);
        BusyMask() &= ~kRssiBusy;
        break;
    case 6:
        EndQuery(kRssiBusy);
        m_nQueryCode = kNoQuery;
        break;
    default: break;
    }
}

void CPanel::PollConfiguration() {
    if (m_nQueryCode != 2) return;
    if (LeftToTheLibrary(*this)) return;
    if (m_nConfigStep == 6) ShowIdleIcon();
    switch (m_nConfigStep) {
    case 0:
        if (++m_nQueryTicks > kOverallTicks) m_nConfigStep = 6;
        break;
    case 1:
        m_nQueryTicks = 0;
        m_nConfigStep = 3;
        BlinkActivityIcon();
        RequestConfiguration();
        break;
    case 2:
    case 3:
        if (++m_nQueryTicks > kConfigAnswerTicks) m_nConfigStep = 5;
        break;
    case 4:
        if (m_bStopQuery) {
            CloseQueryProgress(kConfigBusy);
            BusyMask() &= ~kConfigBusy;
            m_nConfigStep = 6;
        } else if (++m_nQueryTicks > kOverallTicks || m_nQueryTicks >= kCollectingTicks) {
            m_nConfigStep = 5;
        } else {
            m_nConfigStep = 3;
            BlinkActivityIcon();
            StepDeviceProgress();
            RequestConfiguration();
        }
        break;
    case 5:
        m_nConfigStep = 6;
        CloseQueryProgress(0);
        break;
    case 6:
        EndQuery(kConfigBusy);
        m_nQueryCode = kNoQuery;
        break;
    default: break;
    }
}

void CPanel::PollWalkTest() {
    if (m_nQueryCode != 5) return;
    if (LeftToTheLibrary(*this)) return;
    if (m_nWalkTestStep == 6) ShowIdleIcon();
    if (m_bStopQuery && m_nWalkTestStep != 6) {
        CloseQueryProgress(0);
        BusyMask() &= ~kWalkTestBusy;
        m_nWalkTestStep = 6;
    }
    switch (m_nWalkTestStep) {
    case 0:
        if (++m_nQueryTicks > kOverallTicks) m_nWalkTestStep = 6;
        break;
    case 1:
        m_nQueryTicks = 0;
        m_nWalkTestStep = 3;
        BlinkActivityIcon();
        RequestWalkTest();
        break;
    case 3:
        if (++m_nQueryTicks > kWalkTestAnswerTicks) m_nWalkTestStep = 5;
        break;
    case 4:
        if (m_bStopQuery) {
            CloseQueryProgress(0);
            BusyMask() &= ~kWalkTestBusy;
            m_nWalkTestStep = 6;
        } else if (++m_nQueryTicks > kOverallTicks || m_nQueryTicks >= kCollectingTicks) {
            m_nWalkTestStep = 5;
        } else {
            m_nWalkTestStep = 3;
            BlinkActivityIcon();
            StepDeviceProgress();
            RequestWalkTest();
        }
        break;
    case 5:
        m_nWalkTestStep = 6;
        BlinkActivityIcon();
        StepDeviceProgress();
        StopWalkTest();
        CloseQueryProgress(0);
        break;
    case 6: EndQuery(kWalkTestBusy); break;
    default: break;
    }
}

void CPanel::PollChannel() {
    if (m_nQueryCode != 4) return;
    if (LeftToTheLibrary(*this)) return;
    switch (m_nChannelStep) {
    case 0:
    case 1:
        // An acknowledged query whose answer never comes ends as well.
        if (++m_nQueryTicks > kShortQueryTicks) m_nChannelStep = 2;
        break;
    case 2:
        BusyMask() &= ~kChannelBusy;
        m_nChannelStep = 6;
        BlinkActivityIcon();
        StepDeviceProgress();
        RequestDeviceMode();
        break;
    case 6: EndQuery(kChannelBusy); break;
    default: break;
    }
}

void CPanel::PollMode() {
    if (m_nQueryCode != 7) return;
    if (LeftToTheLibrary(*this)) return;
    switch (m_nModeStep) {
    case 0:
    case 1:
        if (++m_nQueryTicks > kShortQueryTicks) m_nModeStep = 2;
        break;
    case 2:
        CloseQueryProgress(kModeBusy);
        if (CTarvDoc* document = GetOpenDocument()) document->RefreshViews();
        BusyMask() &= ~kModeBusy;
        m_nModeStep = 6;
        break;
    case 6: EndQuery(kModeBusy); break;
    default: break;
    }
}

void CPanel::PollStatus() {
    int next = kNoQuery;
    if (!GetNextStatusDataCode(m_nQueryCode, next)) return;
    if (LeftToTheLibrary(*this)) return;
    m_nLastStatusCode = m_nQueryCode;
    if (m_nStatusStep == 6) ShowIdleIcon();
    if (m_bStopQuery && m_nStatusStep != 6) {
        CloseQueryProgress(kStatusBusy);
        BusyMask() &= ~kStatusBusy;
        m_nStatusStep = 6;
        return;
    }
    switch (m_nStatusStep) {
    case 0:
        if (++m_nQueryTicks > kStatusCodeTicks) {
            m_nStatusStep = 2;
            m_nQueryTicks = 0;
        }
        break;
    case 1:
        if (m_nQueryTicks++ > kStatusCodeTicks) m_nStatusStep = 2;
        break;
    case 2:
        BusyMask() &= ~kStatusBusy;
        m_nStatusStep = 6;
        if (next != kNoQuery) {
            BlinkActivityIcon();
            StepDeviceProgress();
            RequestStatus(next);
        } else if (GetCurrentTableId() == 48) {
            BlinkActivityIcon();
            RequestChannelMessages();
        } else {
            CloseQueryProgress(0);
        }
        ShowIdleIcon();
        break;
    case 6: EndQuery(kStatusBusy); break;
    default: break;
    }
}

void CPanel::PollVersion() {
    if (m_nQueryCode != 3) return;
    if (!OlderProtocol()) {
        m_nQueryCode = kNoQuery;
        return;
    }
    switch (m_nVersionStep) {
    case 0:
        if (++m_nQueryTicks > kShortQueryTicks) m_nVersionStep = 6;
        break;
    case 1:
        if (++m_nQueryTicks > kShortQueryTicks) m_nVersionStep = 2;
        break;
    case 2:
        BusyMask() &= ~kVersionBusy;
        m_nVersionStep = 6;
        break;
    case 6: EndQuery(kVersionBusy); break;
    default: break;
    }
}
