/*
 * Ties the three pages of the server settings together and builds the table list that the two call
 * pages share. The signal of each page is passed on as this object's changed. SetActivePage opens
 * a page on its first visit, and Apply writes the pages only after the General page has accepted
 * its input.
 */
#include "unattended/server_settings.h"

#include "model/table_def.h"
#include "model/tarv_doc.h"

std::vector<ServerTable> ServerTablesOf(const CTarvDoc* document, const Texts& texts) {
    std::vector<ServerTable> tables;
    if (!document) return tables;
    const int count = document->GetTableCount();
    // m_tableOrder turns a display position into a table index, so the loop is bounded by its size
    // as well as by the table count.
    for (int position = 0; position < count && position < CTarvDoc::kDisplayOrderSize; ++position) {
        const CTableDef* table = document->GetTable(document->m_tableOrder[static_cast<std::size_t>(position)]);
        if (!table || !table->IsNavigable()) continue;
        tables.push_back({texts.GetText(static_cast<int>(table->GetNameTextId()), table->GetName()), table->GetId()});
    }
    return tables;
}

// Members are initialised in their order of declaration, not of this list, so m_firstCall must
// stay declared before m_periodic: it copies site.tables, which m_periodic then moves away.
CServerSettings::CServerSettings(AppServices& services, ServerSettingsSite site)
    : m_services(services),
      m_general(CServerOptionGeneral::Needs{services.settings, services.messages, std::move(site.defaultFolder),
                                            site.oldGenerationOffered, site.serverRunning,
                                            std::move(site.folderWritable), site.is24HourClock}),
      m_firstCall(0, services.settings, site.tables),
      m_periodic(1, services.settings, std::move(site.tables)) {
    m_pageConnections.push_back(m_general.changed.connect([this] { changed.notify(); }));
    m_pageConnections.push_back(m_firstCall.changed.connect([this] { changed.notify(); }));
    m_pageConnections.push_back(m_periodic.changed.connect([this] { changed.notify(); }));
    SetActivePage(kGeneralPage);
}

std::string CServerSettings::Caption() const {
    return m_services.texts.GetText(kCaptionText, "Server Options Settings");
}

std::string CServerSettings::PageTitle(int page) const {
    switch (page) {
    case kGeneralPage: return m_services.texts.GetText(32917, "General");
    case kFirstCallPage: return m_services.texts.GetText(43369, "On First Time");
    case kPeriodicPage: return m_services.texts.GetText(43402, "Periodic");
    default: return {};
    }
}

bool CServerSettings::IsPageOpen(int page) const {
    switch (page) {
    case kGeneralPage: return m_general.IsOpen();
    case kFirstCallPage: return m_firstCall.IsOpen();
    case kPeriodicPage: return m_periodic.IsOpen();
    default: return false;
    }
}

void CServerSettings::SetActivePage(int page) {
    if (page < 0 || page >= kPageCount) return;
    // Opening comes before the test for the current page, so the constructor's call loads the
    // General page whatever m_active starts as. A page already open is not read again and keeps
    // its edits.
    if (!IsPageOpen(page)) {
        if (page == kGeneralPage)
            m_general.Open();
        else
            TablePage(page == kFirstCallPage ? 0 : 1).Open();
    }
    if (page == m_active) return;
    m_active = page;
    changed.notify();
}

bool CServerSettings::IsModified() const {
    return m_general.IsModified() || m_firstCall.IsModified() || m_periodic.IsModified();
}

bool CServerSettings::Apply() {
    // Only the General page checks what was typed.
    if (!m_general.Validate()) {
        // The refusal returns before any page has written, and the General page comes up so the
        // operator sees the field to correct.
        SetActivePage(kGeneralPage);
        return false;
    }
    m_general.Apply();
    m_firstCall.Apply();
    m_periodic.Apply();
    return true;
}
