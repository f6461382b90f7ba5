#pragma once
// The print commands of the main window, reaching the site report: Print
// (the printer dialog, then the report), Print Direct (the report to the
// printer last chosen), Print Setup (the printer dialog only), Print
// Preview (the report in the preview window) and a PDF file of the report.
// A report changes nothing in the site. A report without any chosen table
// prints no page: Print and the preview say that no table is chosen and
// where to choose them; a failure to print shows "Preview Print failed".

#include <QPointer>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "shell/site_report.h"
#include "shell/ui/preview_dlg.h"

class QPrinter;
class QWidget;
class QtTextMeasure;
class Texts;
class UserMessages;
namespace report {
class ReportDocument;
}

class SitePrinting {
public:
    // The owner (the tree of tables) becomes the preview window's parent;
    // sources: what the report reads; now: the program's clock, which dates the report.
    SitePrinting(QWidget* owner, SiteReportSources sources, UserMessages& messages, std::function<std::time_t()> now);
    ~SitePrinting();
    SitePrinting(const SitePrinting&) = delete;
    SitePrinting& operator=(const SitePrinting&) = delete;

    // True when pages went to the printer; false when the operator
    // cancelled the printer dialog, the report was empty or printing failed.
    bool Print(QWidget* parent);
    // Without a printer chosen or found, asks as Print does.
    bool PrintDirect();
    // The printer dialog alone; the choice serves the prints that follow.
    void PrintSetup(QWidget* parent = nullptr);
    void PrintPreview();
    // True when the file was written; an empty report writes none.
    bool PrintToPdf(const std::string& path);

    // The report of the open site as it prints now.
    std::shared_ptr<report::ReportDocument> BuildReport() const;
    // The preview window; null until a preview needed it.
    CPreviewDlg* GetPreviewDlg() const { return m_preview; }
    // The printer the commands share, made at its first use.
    QPrinter& GetPrinter();

private:
    bool PrintReport(QPrinter& printer);
    bool PrintReport(QPrinter& printer, const report::ReportDocument& document);
    CPreviewDlg& PreviewDlg();

    QPointer<QWidget> m_owner;
    SiteReportSources m_sources;
    const Texts& m_texts;
    UserMessages& m_messages;
    std::function<std::time_t()> m_now;
    std::unique_ptr<QPrinter> m_printer;  // null until a command needs it
    std::shared_ptr<QtTextMeasure> m_measure;
    QPointer<CPreviewDlg> m_preview;
};
