#pragma once
// Lays a report out on pages and paints it on a printer, a PDF writer or
// the preview's printer. Every section starts a page; a table that does not
// fit goes on over further pages, each under the section's header and,
// where a table continues, its title row again. Columns wider than the
// page together are narrowed to fit, and a text too long for its cell is
// cut with an ellipsis.

#include "shell/report_document.h"

class QPagedPaintDevice;

class ReportPainter {
public:
    explicit ReportPainter(const report::ReportDocument& document) : m_document(document) {}

    // Paints every page; returns the number of pages. An empty report
    // leaves the device untouched (0); -1 when no painter could start.
    int Paint(QPagedPaintDevice& device) const;

private:
    const report::ReportDocument& m_document;
};
