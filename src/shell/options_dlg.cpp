#include "shell/options_dlg.h"

#include "link/advance_settings.h"
#include "link/opts_comm.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "shell/advance_settings_sql_host.h"
#include "shell/opts_data.h"
#include "shell/opts_display.h"
#include "shell/opts_kestrel.h"
#include "shell/opts_reports.h"

namespace {

// Modes that own the link: while one runs its settings may not change.
constexpr std::uint32_t kLinkOwningModes = 0x01 | 0x04 | 0x10;

bool CommunicationsLocked() {
    return (thePanel().GetSessionFlags() & CPanel::kLoggedIn) != 0 ||
           (theApp().commandBusyMask & kLinkOwningModes) != 0;
}

}  // namespace

std::unique_ptr<OptionsPage> MakeOptionsPage(OptionsPageKind kind) {
    switch (kind) {
    case OptionsPageKind::Display: return std::make_unique<COptsDisplay>();
    case OptionsPageKind::Data: return std::make_unique<COptsData>();
    case OptionsPageKind::Reports: return std::make_unique<COptsReports>();
    case OptionsPageKind::Communications: return std::make_unique<COptsComm>();
    case OptionsPageKind::Advanced: return std::make_unique<CAdvanceSettings>(MakeAdvanceSettingsHost());
    case OptionsPageKind::Kestrel: return std::make_unique<COptsKestrel>();
    }
    return nullptr;
}

COptionsDlg::COptionsDlg(std::string caption, OptionsPageKind first_page)
    : m_caption(theMultiLang().GetText(kCaptionText, caption)) {
    std::vector<OptionsPageKind> kinds = {OptionsPageKind::Display, OptionsPageKind::Data, OptionsPageKind::Reports};
    if (!CommunicationsLocked()) kinds.push_back(OptionsPageKind::Communications);
    if (!theApp().m_models.HasOnlyLegacyModels()) kinds.push_back(OptionsPageKind::Advanced);
    kinds.push_back(OptionsPageKind::Kestrel);
    for (OptionsPageKind kind : kinds) {
        m_pages.push_back(MakeOptionsPage(kind));
        m_pageConnections.push_back(m_pages.back()->changed.connect([this] { changed.notify(); }));
    }
    const int first = FindPage(first_page);
    SetActivePage(first >= 0 ? first : 0);
}

COptionsDlg::~COptionsDlg() = default;

int COptionsDlg::FindPage(OptionsPageKind kind) const {
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->Kind() == kind) return static_cast<int>(i);
    return -1;
}

void COptionsDlg::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    const bool moved = index != m_active;
    m_active = index;
    const bool first_visit = !GetPage(index).WasShown();
    GetPage(index).Show();  // notifies on the first visit
    if (moved && !first_visit) changed.notify();
}

bool COptionsDlg::IsModified() const {
    for (const auto& page : m_pages)
        if (page->WasShown() && page->IsModified()) return true;
    return false;
}

bool COptionsDlg::Apply() {
    for (int i = 0; i < GetPageCount(); ++i) {
        OptionsPage& page = GetPage(i);
        if (page.WasShown() && !page.Validate()) {
            SetActivePage(i);
            return false;
        }
    }
    for (const auto& page : m_pages)
        if (page->WasShown()) page->Apply();
    changed.notify();
    return true;
}

void COptionsDlg::OnHelp() { theService().ShowHelpContents(); }
