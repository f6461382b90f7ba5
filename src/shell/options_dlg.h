#pragma once
// The options sheet, without its window: its pages in order, the page
// shown, and Apply/OK over the pages that have been shown. Callers build it
// with their caption and the page to show first, then run its view
// (COptionsDlgView) modally:
//
//     COptionsDlg sheet("Options", OptionsPageKind::Communications);
//     COptionsDlgView(sheet).exec();
//
// Adding a page: give it a kind in OptionsPageKind, build it in
// MakeOptionsPage and its view in MakeOptionsPageView.

#include <memory>
#include <string>
#include <vector>

#include "model/options_page.h"
#include "platform/signal.h"

// The page object of a kind.
std::unique_ptr<OptionsPage> MakeOptionsPage(OptionsPageKind kind);

class COptionsDlg {
public:
    static constexpr int kCaptionText = 32946;

    // A first page the sheet does not hold (Advanced with only older models
    // loaded, Communications while a session or an unattended mode runs)
    // gives Display.
    explicit COptionsDlg(std::string caption, OptionsPageKind first_page = OptionsPageKind::Display);
    ~COptionsDlg();
    COptionsDlg(const COptionsDlg&) = delete;
    COptionsDlg& operator=(const COptionsDlg&) = delete;

    const std::string& GetCaption() const { return m_caption; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    OptionsPage& GetPage(int index) { return *m_pages.at(static_cast<std::size_t>(index)); }
    // The position of a page, -1 when the sheet does not hold it.
    int FindPage(OptionsPageKind kind) const;
    template <typename Page>
    Page* FindPageOf(OptionsPageKind kind) {
        const int index = FindPage(kind);
        return index < 0 ? nullptr : dynamic_cast<Page*>(&GetPage(index));
    }

    int GetActivePage() const { return m_active; }
    // Shows a page (it reads the profile the first time).
    void SetActivePage(int index);

    // Whether Apply has anything to do.
    bool IsModified() const;
    // Apply: every page that has been shown checks its values, then each
    // writes, in page order. A page that refuses becomes the active page and
    // nothing is written. OK does the same and closes when it succeeds.
    bool Apply();
    bool OnOK() { return Apply(); }
    void OnHelp();

    // The active page, a page's state or the modified state changed.
    platform::Signal<> changed;

private:
    std::string m_caption;
    std::vector<std::unique_ptr<OptionsPage>> m_pages;
    std::vector<platform::Connection> m_pageConnections;
    int m_active = 0;
};
