#pragma once
// The Kestrel page of the options sheet: what happens around a login to a
// newer panel (trouble refresh and its period, uploads, device set-up,
// quick login). Its boxes change the running program's login options as
// soon as they are clicked; the profile changes only on Apply. Its texts
// are not translated.

#include <array>
#include <string>
#include <vector>

#include "model/options_page.h"
#include "model/opts_profile_value.h"
#include "shell/options_pages.h"

class COptsKestrel : public OptionsPage {
public:
    static constexpr const char* kPageId = "Kestrel";
    enum Box {
        kTroubleRefresh,
        kUploadOnLogin,
        kInitEnrollDevices,
        kAutoUploadAfterEnrollment,
        kQuickLogin,
        kBoxCount
    };
    static constexpr std::array<int, 13> kPeriods_s = {5, 10, 15, 20, 25, 30, 45, 60, 90, 120, 240, 300, 480};

    explicit COptsKestrel(const OptionsServices& services);
    std::string Title() const override;

    // The boxes show the running program's options.
    bool GetBox(Box box) const { return m_boxes[box]; }
    void SetBox(Box box, bool on);
    // The refresh period as stored (or typed); the list entry it names, -1
    // when it names none.
    const std::string& GetPeriodText() const { return m_period.Text(); }
    int GetPeriodIndex() const;
    void SetPeriodText(std::string text);
    static std::vector<std::string> PeriodTexts();

protected:
    void OnFirstShow() override;
    void OnApply() override;

private:
    OptionsServices m_services;
    std::array<bool, kBoxCount> m_boxes{};
    std::array<OptsProfileValue, kBoxCount> m_values;
    OptsProfileValue m_period{"Settings", "TrbRefreshTimeValue"};
};
