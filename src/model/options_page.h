#pragma once
// One page of the options sheet, without its window: it reads its profile
// values when its tab is first shown, marks itself modified when the
// operator changes something, and writes only when the sheet applies.
//
// A value the operator did not change is never written: a page opened and
// closed with OK leaves the profile exactly as it found it (a value the page
// cannot show, such as a period it does not list, survives).

#include <string>
#include <string_view>

#include "platform/signal.h"

class OptionsPage {
public:
    // id: the page class's kPageId, by which the sheet's tables and its
    // callers name the page (shell/options_pages.cpp).
    explicit OptionsPage(std::string_view id) : m_id(id) {}
    virtual ~OptionsPage() = default;
    OptionsPage(const OptionsPage&) = delete;
    OptionsPage& operator=(const OptionsPage&) = delete;

    const std::string& Id() const { return m_id; }
    // The tab title (translated).
    virtual std::string Title() const = 0;

    // The tab is shown: the first time the page reads the profile.
    void Show();
    bool WasShown() const { return m_shown; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true);

    // Before anything is written: false refuses (after telling the operator),
    // and the sheet stays open on this page.
    virtual bool Validate() { return true; }
    // Writes what the operator changed; the page is then unmodified.
    void Apply();

    // Any change of what the page shows.
    platform::Signal<> changed;

protected:
    virtual void OnFirstShow() = 0;
    virtual void OnApply() = 0;

private:
    std::string m_id;
    bool m_shown = false;
    bool m_modified = false;
};
