/*
 * Gives option pages their shared life cycle: load once on the first Show, track modification, and
 * write only if shown.
 */
#include "shell/options_page.h"

#include "model/multi_lang.h"

void OptionsPage::Show() {
    if (m_shown) return;
    m_shown = true;
    OnFirstShow();
    changed.notify();
}

void OptionsPage::SetModified(bool modified) {
    if (m_modified == modified) return;
    m_modified = modified;
    changed.notify();
}

void OptionsPage::Apply() {
    if (!m_shown) return;
    // The modified flag is cleared after the page has written, so listeners hear of it once the
    // work is done.
    OnApply();
    SetModified(false);
}

PlaceholderOptionsPage::PlaceholderOptionsPage(OptionsPageKind kind, int title_text_id, std::string default_title)
    : OptionsPage(kind), m_titleTextId(title_text_id), m_defaultTitle(std::move(default_title)) {}

std::string PlaceholderOptionsPage::Title() const { return theMultiLang().GetText(m_titleTextId, m_defaultTitle); }
