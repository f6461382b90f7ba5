#pragma once
// The windows of the options sheet's pages: one row per page, naming the
// page's id and making its window. A new page has its row here and one in
// shell/options_pages.cpp.

#include <string_view>

class OptionsPage;
class QWidget;

using OptionsPageViewMaker = QWidget* (*)(OptionsPage& page, QWidget* parent);

// How the window of a page id is made; null when no row has the id.
OptionsPageViewMaker FindOptionsPageView(std::string_view id);

// The window of a page (a blank one for a page without a row).
QWidget* MakeOptionsPageView(OptionsPage& page, QWidget* parent);
