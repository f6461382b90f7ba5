// The utility object's services around the open site document.

#include "model/builtin_strings.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "platform/loop.h"
#include "platform/text.h"
#include "registry/app_context.h"

// Serves the open site's document, the program clock and the message texts through the current
// application context. Without a context there is no document, the clock stands at its base and
// messages come from the built-in texts. The table list and the account number are read from the
// document at each call. SetWallClock and Now work as a pair on the two clock bases.
CTarvDoc* CService::GetDocument() const {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().GetDocument() : nullptr;
}

// Entries at the same index of both lists belong to one table. The returned count includes the
// tables left out, so it can exceed the size of the lists; it is 0 without a document.
int CService::ListSiteTables(std::vector<std::string>& names, std::vector<std::uint8_t>& ids) const {
    names.clear();
    ids.clear();
    CTarvDoc* document = GetDocument();
    if (!document) return 0;
    const int count = document->GetTableCount();
    // The second limit keeps the position inside the display order array when the document counts
    // more tables than that.
    for (int position = 0; position < count && position < CTarvDoc::kDisplayOrderSize; ++position) {
        const CTableDef* table = document->GetTable(document->m_tableOrder[static_cast<std::size_t>(position)]);
        if (!table || !table->IsNavigable()) continue;
        names.push_back(theMultiLang().GetText(static_cast<int>(table->GetNameTextId()), table->GetName()));
        ids.push_back(static_cast<std::uint8_t>(table->GetId()));
    }
    return count;
}

std::string CService::GetAccountNumber() const { return AccountNumberOf(GetDocument()); }

std::string CService::AccountNumberOf(const CTarvDoc* document) {
    if (!document || !document->GetModel()) return {};
    const CTableDef* table = document->GetTableById(TableId::CommSettings);
    if (!table) return {};
    const int account_column = document->GetModel()->GetPanelAccountField(table);
    if (account_column < 0) return {};
    std::string account = platform::trim(table->GetValue(0, account_column));
    const int prefix_column = document->GetModel()->GetPanelAccountPrefixField(table);
    // Without a prefix field the trimmed account is returned here, before the upper-casing below.
    if (prefix_column < 0) return account;
    // An empty part leaves no lone "-": a site without an account has none,
    // and an empty prefix is the account alone.
    const std::string prefix = platform::trim(table->GetValue(0, prefix_column));
    if (account.empty()) return {};
    // Prefix "12" and account "ab3" give "12-AB3".
    return platform::asciiUpper(prefix.empty() ? account : prefix + "-" + account);
}

std::time_t CService::Now() const {
    AppContext* context = AppContext::currentOrNull();
    // Only whole seconds count: 2999 ms on the loop since SetWallClock add 2 to the base.
    const std::int64_t elapsed_ms = context ? context->loop().now() - m_loopClockBase : 0;
    return m_wallClockBase + static_cast<std::time_t>(elapsed_ms / 1000);
}

void CService::SetWallClock(std::time_t now) {
    AppContext* context = AppContext::currentOrNull();
    // Both bases are taken together, so that Now() starts from the given time and loop time
    // already passed is not counted.
    m_loopClockBase = context ? context->loop().now() : 0;
    m_wallClockBase = now;
}

std::string CService::MessageText(int text_id) {
    std::string text;
    if (AppContext::currentOrNull() && theMultiLang().LoadText(text_id, text)) return text;
    const char* builtin = FindBuiltinString(text_id);
    return builtin ? builtin : "";
}

std::string CService::FillPlaceholders(const std::string& pattern, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            char kind = pattern[i + 1];
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Once the values run out, placeholders are copied as they stand: "%s of %d" with the
            // one value "3" gives "3 of %d". Inserted values are not scanned again, so a percent
            // sign inside one is kept.
            if ((kind == 's' || kind == 'd' || kind == 'u') && next != values.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
