// The clock of the device queries: every tick of the link's poll timer
// (250 ms) walks one handler per kind of query; the handler of the running
// query moves its step, asks again, stops or gives up. On protocol 3 and
// above the enrollment library does the exchanging, and the handlers only
// end the query once the library is no longer busy.

#include <algorithm>

#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/device_class.h"
#include "panel/device_queries.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/panel_message_layer.h"
#include "panel/session_links.h"
#include "panel/transfer_progress.h"
#include "registry/app_context.h"

using namespace session_links;

namespace {

constexpr int kNoQuery = DeviceQueries::kNoQuery;
// Silence, in ticks, each query waits before it moves on or gives up.
constexpr int kOverallTicks = 720;
// 300 ticks are 75 s. Configuration and walk test stop asking again once the tick count reaches
// this, well before kOverallTicks.
constexpr int kCollectingTicks = 300;
constexpr int kConfigAnswerTicks = 180;
constexpr int kWalkTestAnswerTicks = 90;
constexpr int kShortQueryTicks = 60;
// 11 silent ticks, under 3 s, are enough to leave a status code, so a code without an answer holds
// up the rest of the sweep only briefly.
constexpr int kStatusCodeTicks = 10;

// The order in which the status sweep asks its codes. Membership also decides whether PollStatus
// handles a query code, so the codes of the other handlers (0 to 5 and 7) must stay out of this
// list.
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

}  // namespace

// Returns whether the code belongs to the status sweep and puts its successor in next. Code 22
// gives true and 24; the last code, 36, gives true and kNoQuery; code 5 gives false and kNoQuery.
// Callers therefore need the return value to tell the end of the sweep from a foreign code.
bool GetNextStatusDataCode(int code, int& next) {
    next = kNoQuery;
    const auto* end = std::end(kStatusOrder);
    const auto* found = std::find(std::begin(kStatusOrder), end, code);
    if (found == end) return false;
    if (found + 1 != end) next = *(found + 1);
    return true;
}

void DeviceQueries::PollTick() {
    // A tick that comes while a handler's request waits for its answer
    // leaves the steps to the tick already under way.
    if (m_bPollIdle || m_bInPollTick || LibraryCommandInProgress()) return;
    // The handlers run in a fixed order on shared state. When one of them changes m_nQueryCode,
    // the handlers after it in the same tick already see the new code.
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

// Moves the progress window by one step and wraps when the range is used up. With 7 used zones and
// a unit of 10 the range is 80, so a count of 80 becomes 0 and the bar restarts. A range of 0
// skips the modulo, which would otherwise divide by zero. The count goes on even without a
// progress window.
void DeviceQueries::StepDeviceProgress() {
    const int range = (CountUsedZones() + 1) * m_nProgressUnit;
    if (range > 0) m_nProgressCount %= range;
    TransferProgress* progress = Progress();
    if (m_nProgressCount == 0 && progress) progress->RestartBar();
    if (progress) progress->Step(m_nProgressCount);
    ++m_nProgressCount;
}

// Last act of a query: frees its busy bit and, on older protocols, sets m_bPollIdle so that
// PollTick does nothing from the next tick on. It leaves m_nQueryCode alone; a handler that wants
// it cleared does so itself.
void DeviceQueries::EndQuery(std::uint32_t busy_bit) {
    BusyMask() &= ~busy_bit;
    m_nQueryTicks = 0;
    if (OlderProtocol()) m_bPollIdle = true;
}

// With a busy bit given, the window closes only while that bit is still set, so call this before
// clearing the bit. Passing 0 closes a visible window whatever the busy mask says.
void DeviceQueries::CloseQueryProgress(std::uint32_t busy_bit) {
    if (busy_bit != 0 && !(BusyMask() & busy_bit)) return;
    TransferProgress* progress = Progress();
    if (progress && progress->IsVisible()) progress->Close();
}

// Drops the query on a newer protocol and tells the handler to return. PollTick has already left
// early if the library was busy, so a handler that gets here finds its command over.
bool DeviceQueries::LeftToTheLibrary() {
    if (OlderProtocol()) return false;
    m_nQueryTicks = 0;
    m_nQueryCode = kNoQuery;
    return true;
}

void DeviceQueries::ShowIdleIcon() const { m_panel.SetStatusIcon(3); }

void DeviceQueries::BlinkActivityIcon() { m_panel.SetStatusIcon(m_nBlinkCount++ % 2 == 0 ? 7 : 4); }

// ---------------------------------------------------------------- handlers

void DeviceQueries::PollRssi() {
    // Runs two queries in a row: code 0 for the 24-hour values, then code 1 for the current ones.
    // For code 1 the steps are 0 awaiting the acknowledgement, 1 acknowledged, 3 awaiting an
    // answer, 4 ask again, 5 stop, 6 end. The ticks move some steps, OnExtendedAcknowledge and
    // OnQueryReply the others.
    if (m_nQueryCode != 0 && m_nQueryCode != 1) return;
    const bool older = OlderProtocol();
    if (m_nQueryCode == 0) {
        if (!older) {
            m_nQueryTicks = 0;
            // A failed 24-hour command ends the whole chain; a finished one leads on to the
            // RSSI-now query.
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
        // The step goes back to 0 before the new query starts, because OnExtendedAcknowledge
        // advances a query only from step 0.
        m_nRssiStep = 0;
        StartRssiNow(8);
        return;
    }
    if (LeftToTheLibrary()) return;
    if (m_nRssiStep == 6) ShowIdleIcon();
    // A stop request is honoured from any step but 6. The window closes first, since
    // CloseQueryProgress needs the busy bit still set. Step 6 is set before the stop message goes
    // out and keeps this block from running again on a later tick.
    if (m_bStopQuery && m_nRssiStep != 6) {
        CloseQueryProgress(CPanel::kRssiBusy);
        BusyMask() &= ~CPanel::kRssiBusy;
        m_nRssiStep = 6;
        BlinkActivityIcon();
        StopRssiNow();
    }
    switch (m_nRssiStep) {
    case 0:
    case 2: m_nQueryTicks = 0; break;
    case 1:
        // Step 3 is set before the request is sent, because the answer can arrive while the
        // request is still waiting and OnQueryReply moves the query only from step 3. Set
        // afterwards, the step would overwrite that progress.
        m_nRssiStep = 3;
        BlinkActivityIcon();
        RequestRssiNow();
        break;
    case 3:
        // Silence leads straight to step 6, without the stop message that step 5 sends.
        if (++m_nQueryTicks > kOverallTicks) m_nRssiStep = 6;
        break;
    case 4:
        if (m_bStopQuery) {
            m_nRssiStep = 6;
            BlinkActivityIcon();
            StopRssiNow();
        } else if (++m_nQueryTicks > kOverallTicks + 1 || m_nQueryTicks >= m_nQueryTickLimit) {
            // Steps 3 and 4 share one tick count that answers do not reset, so the limit covers
            // the whole collection and not a single answer. m_nQueryTickLimit can end it sooner
            // than the fixed limit.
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
        CloseQueryProgress(CPanel::kRssiBusy);
        BusyMask() &= ~CPanel::kRssiBusy;
        break;
    case 6:
        EndQuery(CPanel::kRssiBusy);
        m_nQueryCode = kNoQuery;
        break;
    default: break;
    }
}

void DeviceQueries::PollConfiguration() {
    // Same step scheme as the RSSI-now query, but a stop request is looked at only in step 4. One
    // made while an answer is awaited takes effect when that answer arrives, or is overtaken by
    // the time-out.
    if (m_nQueryCode != 2) return;
    if (LeftToTheLibrary()) return;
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
        // The count runs on from one request to the next and is reset only in step 1. Once it has
        // passed 180, a tick that still finds an answer outstanding gives up, while step 4 may go
        // on asking until 300.
        if (++m_nQueryTicks > kConfigAnswerTicks) m_nConfigStep = 5;
        break;
    case 4:
        if (m_bStopQuery) {
            CloseQueryProgress(CPanel::kConfigBusy);
            BusyMask() &= ~CPanel::kConfigBusy;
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
        // The 0 closes the window without looking at the busy bit; that bit is cleared one tick
        // later by EndQuery in step 6.
        CloseQueryProgress(0);
        break;
    case 6:
        EndQuery(CPanel::kConfigBusy);
        m_nQueryCode = kNoQuery;
        break;
    default: break;
    }
}

void DeviceQueries::PollWalkTest() {
    // Works like the configuration query, with a shorter wait for answers (90 ticks, 22.5 s) and a
    // stop request honoured from any step but 6. The regular end through step 5 also sends the
    // stop message to the panel.
    if (m_nQueryCode != 5) return;
    if (LeftToTheLibrary()) return;
    if (m_nWalkTestStep == 6) ShowIdleIcon();
    if (m_bStopQuery && m_nWalkTestStep != 6) {
        CloseQueryProgress(0);
        BusyMask() &= ~CPanel::kWalkTestBusy;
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
            BusyMask() &= ~CPanel::kWalkTestBusy;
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
    case 6: EndQuery(CPanel::kWalkTestBusy); break;
    default: break;
    }
}

void DeviceQueries::PollChannel() {
    // Channel query, followed by the device mode query. An answer and a time-out both lead to step
    // 2, so the mode is asked for even when the channel answer never came.
    if (m_nQueryCode != 4) return;
    if (LeftToTheLibrary()) return;
    switch (m_nChannelStep) {
    case 0:
    case 1:
        // An acknowledged query whose answer never comes ends as well.
        if (++m_nQueryTicks > kShortQueryTicks) m_nChannelStep = 2;
        break;
    case 2:
        BusyMask() &= ~CPanel::kChannelBusy;
        // Step 6 is set before the mode request, so a tick that still finds code 4 afterwards ends
        // the query instead of sending the request again.
        m_nChannelStep = 6;
        BlinkActivityIcon();
        StepDeviceProgress();
        RequestDeviceMode();
        break;
    case 6: EndQuery(CPanel::kChannelBusy); break;
    default: break;
    }
}

void DeviceQueries::PollMode() {
    // Ends by refreshing the open document's views, after a time-out as well as after an answer.
    // The window is closed before the busy bit is cleared, as CloseQueryProgress requires.
    if (m_nQueryCode != 7) return;
    if (LeftToTheLibrary()) return;
    switch (m_nModeStep) {
    case 0:
    case 1:
        if (++m_nQueryTicks > kShortQueryTicks) m_nModeStep = 2;
        break;
    case 2:
        CloseQueryProgress(CPanel::kModeBusy);
        if (CTarvDoc* document = GetOpenDocument()) document->RefreshViews();
        BusyMask() &= ~CPanel::kModeBusy;
        m_nModeStep = 6;
        break;
    case 6: EndQuery(CPanel::kModeBusy); break;
    default: break;
    }
}

void DeviceQueries::PollStatus() {
    int next = kNoQuery;
    if (!GetNextStatusDataCode(m_nQueryCode, next)) return;
    if (LeftToTheLibrary()) return;
    // Remembered so that OnExtendedAcknowledge and OnQueryReply can tell a message for the running
    // status code from one for another code.
    m_nLastStatusCode = m_nQueryCode;
    if (m_nStatusStep == 6) ShowIdleIcon();
    if (m_bStopQuery && m_nStatusStep != 6) {
        CloseQueryProgress(CPanel::kStatusBusy);
        BusyMask() &= ~CPanel::kStatusBusy;
        m_nStatusStep = 6;
        // Unlike the RSSI stop, this returns at once, and EndQuery runs on the next tick through
        // step 6.
        return;
    }
    switch (m_nStatusStep) {
    case 0:
        // An unacknowledged code is not an error: on the 11th tick it moves to step 2, which asks
        // for the next code as if this one had been answered.
        if (++m_nQueryTicks > kStatusCodeTicks) {
            m_nStatusStep = 2;
            m_nQueryTicks = 0;
        }
        break;
    case 1:
        if (m_nQueryTicks++ > kStatusCodeTicks) m_nStatusStep = 2;
        break;
    case 2:
        BusyMask() &= ~CPanel::kStatusBusy;
        // Step 6 is the resting state if no further request takes over: the next tick then ends
        // the query. It has to be set before RequestStatus, or it would overwrite the step of the
        // query just started.
        m_nStatusStep = 6;
        if (next != kNoQuery) {
            BlinkActivityIcon();
            StepDeviceProgress();
            RequestStatus(next);
        } else if (GetCurrentTableId() == 48) {
            // After the last code of the sweep this table goes on with the channel messages, so
            // the progress window stays open here.
            BlinkActivityIcon();
            RequestChannelMessages();
        } else {
            CloseQueryProgress(0);
        }
        ShowIdleIcon();
        break;
    case 6: EndQuery(CPanel::kStatusBusy); break;
    default: break;
    }
}

void DeviceQueries::PollVersion() {
    // Has no progress window and ignores the stop request. Without an acknowledgement it goes
    // straight to step 6; an acknowledged query passes through step 2, answered or not.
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
        BusyMask() &= ~CPanel::kVersionBusy;
        m_nVersionStep = 6;
        break;
    case 6: EndQuery(CPanel::kVersionBusy); break;
    default: break;
    }
}

// ---------------------------------------------------------------- the panel's answers

int DeviceQueries::*DeviceQueries::StepOf(QueryKind kind) {
    // Maps a kind to its step member, so that Step and SetStep share one table. Status is also the
    // fallback for a value outside the listed kinds.
    switch (kind) {
    case QueryKind::Rssi: return &DeviceQueries::m_nRssiStep;
    case QueryKind::Configuration: return &DeviceQueries::m_nConfigStep;
    case QueryKind::WalkTest: return &DeviceQueries::m_nWalkTestStep;
    case QueryKind::Channel: return &DeviceQueries::m_nChannelStep;
    case QueryKind::Mode: return &DeviceQueries::m_nModeStep;
    case QueryKind::Version: return &DeviceQueries::m_nVersionStep;
    case QueryKind::Status: break;
    }
    return &DeviceQueries::m_nStatusStep;
}

int DeviceQueries::Step(QueryKind kind) const { return this->*StepOf(kind); }

void DeviceQueries::SetStep(QueryKind kind, int step) { this->*StepOf(kind) = step; }

// Moves the running query from step 0 to 1. A repeated acknowledgement finds another step and
// changes nothing. The result is true only for a walk test that was waiting for it; the other
// queries advance but return false.
bool DeviceQueries::OnExtendedAcknowledge() {
    const int query = m_nQueryCode;
    auto advance = [](int& step) {
        if (step != 0) return false;
        step = 1;
        return true;
    };
    if ((query == 0 || query == 1) && advance(m_nRssiStep)) return false;
    if (query == 2 && advance(m_nConfigStep)) return false;
    if (query == 5 && m_nWalkTestStep == 0) {
        m_nWalkTestStep = 1;
        return true;
    }
    if (query == 4 && advance(m_nChannelStep)) return false;
    if (query == 7 && advance(m_nModeStep)) return false;
    if (query == 3 && advance(m_nVersionStep)) return false;
    if (query == m_nLastStatusCode) advance(m_nStatusStep);
    return false;
}

// Moves a step only on a final reply and only from the step that awaits it, so late or duplicate
// replies have no effect. The result mostly says whether the code is known, not whether a step
// moved; version replies return true only when they move the step.
bool DeviceQueries::OnQueryReply(int code, bool final_reply, std::uint8_t more) {
    auto move = [final_reply](int& step, int from, int to) {
        if (final_reply && step == from) step = to;
    };
    switch (code) {
    case 0: move(m_nRssiStep, 1, 2); return true;
    // A more value of 2 ends the collection through step 5; another value leads to step 4, which
    // asks again. For the configuration below, 0 ends it too.
    case 1: move(m_nRssiStep, 3, more == 2 ? 5 : 4); return true;
    case 2: move(m_nConfigStep, 3, more == 0 || more == 2 ? 5 : 4); return true;
    case 5: move(m_nWalkTestStep, 3, more == 2 ? 5 : 4); return true;
    case 4: move(m_nChannelStep, 1, 2); return true;
    case 7: move(m_nModeStep, 1, 2); return true;
    case 3:
        if (m_nVersionStep != 1 || !final_reply) return false;
        m_nVersionStep = 2;
        return true;
    default:
        if (code != m_nLastStatusCode) return false;
        move(m_nStatusStep, 1, 2);
        return true;
    }
}

// Skips to the closing step from wherever the query stands; the next tick that handles it closes
// the window, and the one after ends the query.
void DeviceQueries::FinishConfiguration() { m_nConfigStep = 5; }

void DeviceQueries::FinishWalkTest() { m_nWalkTestStep = 5; }

// Puts the step counters on idle except that of the walk test, which keeps its place.
void DeviceQueries::IdleForMessageLayer() {
    m_nRssiStep = m_nConfigStep = m_nChannelStep = kIdleStep;
    m_nModeStep = m_nVersionStep = m_nStatusStep = kIdleStep;
}

// Makes the next tick treat the current status code as done and go on to the following one.
void DeviceQueries::SkipStatusWait() { m_nStatusStep = 2; }
