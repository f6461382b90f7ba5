/*
 * Resolves ids, names and titles to tables, columns and sites, checking that each object on the
 * way exists before using it. The forms that take no document or application fetch the current one
 * and pass it to the fuller form, so both follow the same rules. GetTableDeviceType builds on
 * this: it falls back on the grid's table and leaves the classification to DeviceTypeOfTable.
 */
#include "model/document_lookups.h"

#include "model/field_kind.h"
#include "model/site_hooks.h"
#include "model/site_panel.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "platform/text.h"
#include "registry/app_context.h"

CTableDef* FindTableById(CTarvDoc* document, int table_id) {
    if (!document || document->GetTableCount() == 0) return nullptr;
    return document->GetTableById(table_id);
}

CTableDef* FindTableById(int table_id) { return FindTableById(GetOpenDocument(), table_id); }

CTableDef* FindTableByName(const std::string& name) {
    CTarvDoc* document = GetOpenDocument();
    return document ? document->GetTableByName(name) : nullptr;
}

CTableDef* GetCurrentTable(const CTarvApp& app) {
    CTarvDoc* document = app.GetDocument();
    if (!document || document->GetTableCount() == 0) return nullptr;
    const SiteViews* views = app.m_siteHooks.views;
    // The document's current index is not enough by itself: without a table grid no table is on
    // show, so the answer is null.
    if (!views || !views->HasTableGrid()) return nullptr;
    return document->GetTable(document->GetCurrentTableIndex());
}

CTableDef* GetCurrentTable() {
    AppContext* context = AppContext::currentOrNull();
    return context ? GetCurrentTable(context->app()) : nullptr;
}

int GetCurrentTableId() {
    const CTableDef* table = GetCurrentTable();
    // 0 cannot mean "no table", because it is the id of the account table.
    return table ? table->GetId() : -1;
}

bool GetTableDeviceType(int& type, const CTableDef* table) {
    // Set before the test because DeviceTypeOfTable is skipped when there is no table, and the
    // caller's variable would otherwise keep its old value.
    type = 3;
    if (!table) table = GetCurrentTable();
    return table && DeviceTypeOfTable(*table, true, type);
}

// Callers must test the result, not the type: a zone table gives true with type 3, and an
// unrelated table gives false with the same 3.
bool DeviceTypeOfTable(const CTableDef& table, bool with_zone_lists, int& type) {
    type = 3;
    const int id = table.GetId();
    const int kind = table.GetKind();
    if (kind == TableId::ZonesGroup || id == TableId::Zones || id == TableId::Zones48) return true;
    if (with_zone_lists && (kind == 8 || id == TableId::Schedule9)) return true;
    switch (id) {
    case TableId::Sirens:
    case TableId::SirenCompanion: type = 2; return true;
    case TableId::Keyfobs:
    case TableId::KeyfobCompanion: type = 5; return true;
    case TableId::Keypads:
    case TableId::KeypadCompanion: type = 4; return true;
    case TableId::ProxyTags:
    case TableId::ProxyCompanion: type = 10; return true;
    // Type 0 is a real device type here, not a sign that nothing was found.
    case TableId::Repeaters: type = 0; return true;
    default: return false;
    }
}

bool FindColumnByName(const CTableDef* table, int& index, const std::string& title) {
    // Tables without a name, or with an id or kind of 64 or more, are not searched; index keeps
    // its value whenever the result is false.
    if (!table || table->GetName().empty() || table->GetId() >= TableId::Limit || table->GetKind() >= TableId::Limit)
        return false;
    const std::string wanted = platform::trimRight(title);
    for (int c = 0; c < table->GetHeadingCount(); ++c) {
        // Case and leading blanks count in the comparison, and the first of two equal titles wins.
        if (platform::trimRight(table->GetHeading(c)->name) == wanted) {
            index = c;
            return true;
        }
    }
    return false;
}

bool FindHeadingIndex(const CTableDef* table, int& index, const std::string& title) {
    return FindColumnByName(table, index, title);
}

int FindSiteName(const std::string& name) {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return -1;
    const auto& names = context->sitePanel().KnownSiteNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}
