/*
 * Keeps the box states shown, the running program's login options and the profile values in step.
 * The first show fills the boxes from the running options but the values from the profile, so the
 * two may differ. A click changes box, running option and held value together, and Apply writes
 * held values to the profile. The refresh period goes another way: new text is only held, and the
 * running seconds follow on Apply.
 */
#include "shell/opts_kestrel.h"

#include "model/tarv_app.h"
#include "platform/text.h"

namespace {

bool& LoginOption(LoginOptions& options, COptsKestrel::Box box) {
    // Returns a reference, so one mapping serves both the reading in OnFirstShow and the writing
    // in SetBox.
    switch (box) {
    case COptsKestrel::kTroubleRefresh: return options.troubleRefresh;
    case COptsKestrel::kUploadOnLogin: return options.uploadOnLogin;
    case COptsKestrel::kInitEnrollDevices: return options.initEnrollDevsOnLogin;
    case COptsKestrel::kAutoUploadAfterEnrollment: return options.autoUploadAfterEnrollment;
    default: return options.quickLogin;
    }
}

}  // namespace

// The values are indexed by Box, so their order here must follow the enum; a swapped pair would
// store one box under the other's entry.
COptsKestrel::COptsKestrel(const OptionsServices& services)
    : OptionsPage(kPageId),
      m_services(services),
      m_values{OptsProfileValue("Settings", "TroubleRefreshTime"), OptsProfileValue("Settings", "UploadOnLogin"),
               OptsProfileValue("Settings", "InitEnrollDevsOnLogin"),
               OptsProfileValue("Settings", "AutoUploadAfterSuccessEnrollment"),
               OptsProfileValue("Settings", "QuickLogin")} {}

std::string COptsKestrel::Title() const { return "Kestrel"; }

std::vector<std::string> COptsKestrel::PeriodTexts() {
    std::vector<std::string> texts;
    for (int seconds : kPeriods_s) texts.push_back(std::to_string(seconds));
    return texts;
}

void COptsKestrel::OnFirstShow() {
    for (int box = 0; box < kBoxCount; ++box) {
        m_boxes[box] = LoginOption(m_services.tarvApp.m_loginOptions, static_cast<Box>(box));
        // With no stored entry, quick login counts as off and the other four as on.
        m_values[box].Read(m_services.app.settings, box == kQuickLogin ? "0" : "1");
    }
    m_period.Read(m_services.app.settings, "2");
}

void COptsKestrel::SetBox(Box box, bool on) {
    if (box < 0 || box >= kBoxCount) return;
    m_boxes[box] = on;
    LoginOption(m_services.tarvApp.m_loginOptions, box) = on;  // at once: Cancel does not take it back
    m_values[box].Set(on ? "1" : "0");
    SetModified();
}

int COptsKestrel::GetPeriodIndex() const {
    const std::vector<std::string> texts = PeriodTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (platform::equalsIgnoringCase(texts[i], m_period.Text())) return static_cast<int>(i);
    return -1;
}

void COptsKestrel::SetPeriodText(std::string text) {
    // Setting the same text again must not mark the page as modified.
    if (text == m_period.Text()) return;
    m_period.Set(std::move(text));
    SetModified();
}

void COptsKestrel::OnApply() {
    // The device set-up box is hidden and never written here.
    for (Box box : {kQuickLogin, kAutoUploadAfterEnrollment, kUploadOnLogin, kTroubleRefresh})
        m_values[box].Write(m_services.app.settings);
    // An untouched period leaves the running seconds as they are, even if they differ from the
    // stored text.
    if (m_period.NeedsWriting()) {
        m_services.tarvApp.m_loginOptions.troubleRefreshSeconds =
            static_cast<int>(platform::parseLeadingInt(m_period.Text()));
        m_period.Write(m_services.app.settings);
    }
}
