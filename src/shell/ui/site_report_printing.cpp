/*
 * Builds the site report anew for each command and sends it to the shared printer, a PDF file or
 * the preview window. The printing commands end in PrintReport, which turns the painter's page
 * count into success or failure. The Print button of the preview leads back to Print, which builds
 * its own report instead of taking the one on show. One printer serves the dialogs, direct
 * printing and the preview's page layout, so a choice made in one carries over to the others.
 */
#include "shell/ui/site_report_printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "model/ui/qt_text.h"
#include "model/user_messages.h"
#include "shell/report_document.h"
#include "shell/site_report.h"
#include "shell/ui/preview_dlg.h"
#include "shell/ui/report_fonts.h"
#include "shell/ui/report_painter.h"

namespace {
constexpr const char* kPrintFailedText = "Preview Print failed";
// "No tables are chosen for the report." and where to choose them.
constexpr int kNoTablesText = 46887;
}  // namespace

SitePrinting::SitePrinting(QWidget* owner, SiteReportSources sources, UserMessages& messages,
                           std::function<std::time_t()> now)
    : m_owner(owner),
      m_sources(sources),
      m_texts(sources.texts),
      m_messages(messages),
      m_now(std::move(now)),
      m_measure(std::make_shared<QtTextMeasure>()) {}

// The preview window lives as long as the commands that fill it.
SitePrinting::~SitePrinting() { delete m_preview.data(); }

std::shared_ptr<report::ReportDocument> SitePrinting::BuildReport() const {
    auto document = std::make_shared<report::ReportDocument>(m_measure);
    SiteReport::Build(m_sources, m_now(), *document);
    return document;
}

bool SitePrinting::PrintReport(QPrinter& printer) { return PrintReport(printer, *BuildReport()); }

// A negative count shows the failure message; zero pages, an empty report, gives false without
// one.
bool SitePrinting::PrintReport(QPrinter& printer, const report::ReportDocument& document) {
    const int pages = ReportPainter(document).Paint(printer);
    if (pages < 0) {
        m_messages.ShowMessage(kPrintFailedText, 0);
        return false;
    }
    return pages > 0;
}

bool SitePrinting::Print(QWidget* parent) {
    // Nothing to print: the operator hears why before choosing a printer.
    const auto document = BuildReport();
    if (document->Sections().empty()) {
        m_messages.ShowMessageById(kNoTablesText);
        return false;
    }
    QPrintDialog dialog(&GetPrinter(), parent ? parent : m_owner.data());
    if (dialog.exec() != QDialog::Accepted) return false;
    // This is the report built before the dialog opened, so its time is from then.
    return PrintReport(GetPrinter(), *document);
}

bool SitePrinting::PrintDirect() {
    QPrinter& printer = GetPrinter();
    // Only native output needs a printer the system knows; with another output format the name is
    // not checked.
    if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::printerInfo(printer.printerName()).isNull())
        return Print(m_owner);
    return PrintReport(printer);
}

void SitePrinting::PrintSetup(QWidget* parent) {
    QPrintDialog dialog(&GetPrinter(), parent ? parent : m_owner.data());
    dialog.exec();
}

// Made at the first print command: asking the print system for its
// printers is no part of the start.
QPrinter& SitePrinting::GetPrinter() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

CPreviewDlg& SitePrinting::PreviewDlg() {
    if (!m_preview) {
        m_preview = new CPreviewDlg(m_texts, m_owner);
        // With the window as context object, the connection ends when the window is destroyed.
        QObject::connect(m_preview, &CPreviewDlg::printRequested, m_preview, [this] { Print(m_preview); });
    }
    return *m_preview;
}

void SitePrinting::PrintPreview() {
    CPreviewDlg& preview = PreviewDlg();
    preview.ShowReport(BuildReport(), GetPrinter().pageLayout());
    preview.show();
    preview.raise();
    preview.activateWindow();
}

bool SitePrinting::PrintToPdf(const std::string& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ToQString(path));
    // A separate printer leaves the shared one's output format alone; only the page layout is
    // taken over.
    printer.setPageLayout(GetPrinter().pageLayout());
    return PrintReport(printer);
}
