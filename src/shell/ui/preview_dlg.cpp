#include "shell/ui/preview_dlg.h"

#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include "model/service.h"
#include "model/texts.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/report_document.h"
#include "shell/site_report.h"
#include "shell/ui/report_painter.h"
#include "ui_preview_dlg.h"

CPreviewDlg::CPreviewDlg(const Texts& texts, QWidget* parent)
    : QDialog(parent), m_texts(texts), m_ui(std::make_unique<Ui::CPreviewDlg>()) {
    m_ui->setupUi(this);
    NewPreviewWidget();
    TranslateWidgetTree(this, texts);
    // Over the main window, as large as it is.
    if (parent && parent->window() && parent->window() != this) setGeometry(parent->window()->geometry());

    connect(m_ui->printButton, &QPushButton::clicked, this, [this] { emit printRequested(); });
    connect(m_ui->previousPageButton, &QPushButton::clicked, this, [this] {
        m_preview->setCurrentPage(m_preview->currentPage() - 1);
        UpdatePageLabel();
    });
    connect(m_ui->nextPageButton, &QPushButton::clicked, this, [this] {
        m_preview->setCurrentPage(m_preview->currentPage() + 1);
        UpdatePageLabel();
    });
    connect(m_ui->zoomInButton, &QPushButton::clicked, this, [this] { m_preview->zoomIn(); });
    connect(m_ui->zoomOutButton, &QPushButton::clicked, this, [this] { m_preview->zoomOut(); });
    connect(m_ui->fitWidthButton, &QPushButton::clicked, this, [this] { m_preview->fitToWidth(); });
    connect(m_ui->wholePageButton, &QPushButton::clicked, this, [this] { m_preview->fitInView(); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    UpdatePageLabel();
}

CPreviewDlg::~CPreviewDlg() {
    // The widget paints through the printer: it goes first.
    delete m_preview;
}

// The pages of a preview stay with its printer until something is painted
// again, so each report gets a new printer and widget: an empty report
// then shows no page rather than the last one's.
void CPreviewDlg::NewPreviewWidget() {
    delete m_preview;
    m_printer = std::make_unique<QPrinter>();
    m_preview = new QPrintPreviewWidget(m_printer.get(), m_ui->previewArea);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    m_ui->previewLayout->addWidget(m_preview);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (m_document) ReportPainter(*m_document).Paint(*printer);
    });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageLabel(); });
}

void CPreviewDlg::ShowReport(std::shared_ptr<const report::ReportDocument> document, const QPageLayout& layout) {
    m_document = std::move(document);
    NewPreviewWidget();
    m_printer->setPageLayout(layout);
    m_preview->updatePreview();
    m_preview->setCurrentPage(1);
    // A report of no table has no page: say why instead of a blank area.
    const bool empty = !m_document || m_document->Sections().empty();
    m_ui->emptyReportHint->setVisible(empty);
    m_ui->previewArea->setVisible(!empty);
    UpdatePageLabel();
}

bool CPreviewDlg::IsShowingEmptyHint() const { return m_ui->emptyReportHint->isVisibleTo(this); }

int CPreviewDlg::GetPageCount() const { return m_preview->pageCount(); }

int CPreviewDlg::GetCurrentPage() const { return m_preview->currentPage(); }

void CPreviewDlg::UpdatePageLabel() {
    const int count = m_preview->pageCount();
    const int page = count > 0 ? m_preview->currentPage() : 0;
    const std::string pattern = m_texts.GetText(SiteReport::kPageTextId, "Page %d out of %d");
    m_ui->pageLabel->setText(
        ToQString(CService::FillPlaceholders(pattern, {std::to_string(page), std::to_string(count)})));
    m_ui->previousPageButton->setEnabled(page > 1);
    m_ui->nextPageButton->setEnabled(page < count);
}
