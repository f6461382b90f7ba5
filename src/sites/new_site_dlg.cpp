/*
 * Holds the two pages of the dialog together: it keeps the tab in front, starts both pages and
 * reports the end through closeRequested. OnInitDialog has to run before OnCancel, as it stores
 * the site binding that a cancel puts back.
 */
#include "sites/new_site_dlg.h"

#include <algorithm>

#include "panel/panel.h"

// The pages keep a reference to m_services, so it must stay declared before them.
CNewSiteDlg::CNewSiteDlg(NewSiteServices services)
    : m_services(std::move(services)), m_online(m_services), m_offline(m_services) {
    m_online.SetOwner(this);
    m_offline.SetOwner(this);
}

void CNewSiteDlg::SetActiveTab(int tab) {
    if (tab != kOnline && tab != kOffline) return;
    m_activeTab = tab;
    changed.notify();
}

CTarvModel* CNewSiteDlg::GetSelectedModel() const {
    return m_activeTab == kOffline ? m_offline.GetSelectedModel() : nullptr;
}

CNewSitePage* CNewSiteDlg::GetPage(int index) {
    if (index == kOnline) return &m_online;
    if (index == kOffline) return &m_offline;
    return nullptr;
}

void CNewSiteDlg::OnInitDialog() {
    m_siteOriginAtStart = m_services.panel.SiteBinding();
    std::string title;
    if (m_services.app.texts.LoadText(32857, title)) {
        title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
        m_caption = title;
    }
    m_online.OnInitDialog();
    m_offline.OnInitDialog();
    changed.notify();
}

void CNewSiteDlg::OnTabChanged(int tab) {
    if (!m_tabSwitch) {
        changed.notify();  // the view shows the tab that stays
        return;
    }
    SetActiveTab(tab);
}

void CNewSiteDlg::OnOk() { closeRequested.notify(kCloseOk); }

void CNewSiteDlg::OnCancel() {
    // -1 means no binding was stored, or it was -1 at the start; the panel then keeps its present
    // one.
    if (m_siteOriginAtStart != -1) m_services.panel.SetSiteBinding(m_siteOriginAtStart);
    closeRequested.notify(kCloseCancel);
}
