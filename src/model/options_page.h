#pragma once
// One page of the options sheet, without its window: it reads its profile
// values when its tab is first shown, marks itself modified when the
// operator changes something, and writes only when the sheet applies.
//
// A value the operator did not change is never written: a page opened and
// closed with OK leaves the profile exactly as it found it (a value the page
// cannot show, such as a period it does not list, survives).

#include <string>

#include "platform/signal.h"

// The pages in sheet order. Communications and Advanced belong to the link,
// the others to the shell.
enum class OptionsPageKind { Display, Data, Reports, Communications, Advanced, Kestrel };

class OptionsPage {
public:
    explicit OptionsPage(OptionsPageKind kind) : m_kind(kind) {}
    virtual ~OptionsPage() = default;
    OptionsPage(const OptionsPage&) = delete;
    OptionsPage& operator=(const OptionsPage&) = delete;

    OptionsPageKind Kind() const { return m_kind; }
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
    OptionsPageKind m_kind;
    bool m_shown = false;
    bool m_modified = false;
};
