/*
 * Guards a page's hooks: the first show runs once, apply needs a shown page, repeated states
 * notify nobody.
 */
#include "model/options_page.h"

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
    OnApply();
    SetModified(false);
}
