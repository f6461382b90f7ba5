#pragma once
// The options sheet, without its window: its pages in order, the page
// shown, and Apply/OK over the pages that have been shown. Callers build it
// with their caption and the id of the page to show first, then run its
// view (COptionsDlgView) modally:
//
//     COptionsDlg sheet(services, "Options", COptsComm::kPageId);
//     COptionsDlgView(sheet, services).exec();
//
// The pages are the rows of shell/options_pages.cpp.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/options_page.h"
#include "platform/signal.h"
#include "shell/options_pages.h"

class COptionsDlg {
public:
    static constexpr int kCaptionText = 32946;

    // A first page the sheet does not hold (Advanced with only older models
    // loaded, Communications while a session or an unattended mode runs)
    // gives the sheet's first page, Display; so does none.
    COptionsDlg(OptionsServices services, std::string caption, std::string_view first_page = {});
    ~COptionsDlg();
    COptionsDlg(const COptionsDlg&) = delete;
    COptionsDlg& operator=(const COptionsDlg&) = delete;

    const std::string& GetCaption() const { return m_caption; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    OptionsPage& GetPage(int index) { return *m_pages.at(static_cast<std::size_t>(index)); }
    // The position of a page by its id, -1 when the sheet does not hold it.
    int FindPage(std::string_view id) const;
    // The page of a class, null when the sheet does not hold it.
    template <typename Page>
    Page* FindPageOf() {
        const int index = FindPage(Page::kPageId);
        return index < 0 ? nullptr : static_cast<Page*>(&GetPage(index));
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
    OptionsServices m_services;
    std::string m_caption;
    std::vector<std::unique_ptr<OptionsPage>> m_pages;
    std::vector<platform::Connection> m_pageConnections;
    int m_active = 0;
};
