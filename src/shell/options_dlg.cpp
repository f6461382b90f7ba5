/*
 * Builds the options sheet from the page rows and runs it without a window. The constructor reads
 * the sheet state once, makes the pages that state allows and passes their change signals on
 * through its own. Pages load when first activated, and Apply works only on pages that were shown,
 * checking them all before any of them writes.
 */
#include "shell/options_dlg.h"

#include "model/service.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "shell/options_pages.h"

namespace {

// Modes that own the link: while one runs its settings may not change.
constexpr std::uint32_t kLinkOwningModes = 0x01 | 0x04 | 0x10;

// The mask is 0x15, so a busy mask of 0x02 leaves the page available while 0x06 locks it through
// bit 0x04.
bool CommunicationsLocked(const OptionsServices& services) {
    return (services.panel.GetSessionFlags() & CPanel::kLoggedIn) != 0 ||
           (services.tarvApp.commandBusyMask & kLinkOwningModes) != 0;
}

}  // namespace

COptionsDlg::COptionsDlg(OptionsServices services, std::string caption, std::string_view first_page)
    : m_services(services), m_caption(m_services.app.texts.GetText(kCaptionText, caption)) {
    const OptionsSheetState state{CommunicationsLocked(m_services), m_services.tarvApp.m_models.HasOnlyLegacyModels()};
    for (const OptionsPageRow& row : OptionsPageRows()) {
        if (row.shown && !row.shown(state)) continue;
        m_pages.push_back(row.make(m_services));
        // The handler holds this sheet's address, which is one reason the sheet must not be
        // copied.
        m_pageConnections.push_back(m_pages.back()->changed.connect([this] { changed.notify(); }));
    }
    const int first = FindPage(first_page);
    SetActivePage(first >= 0 ? first : 0);
}

COptionsDlg::~COptionsDlg() = default;

int COptionsDlg::FindPage(std::string_view id) const {
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->Id() == id) return static_cast<int>(i);
    return -1;
}

void COptionsDlg::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    const bool moved = index != m_active;
    m_active = index;
    const bool first_visit = !GetPage(index).WasShown();
    GetPage(index).Show();  // notifies on the first visit
    // A first visit has already notified through Show and the page connection, so only a move to a
    // page seen before needs its own signal.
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

void COptionsDlg::OnHelp() { m_services.app.messages.ShowHelpContents(); }
