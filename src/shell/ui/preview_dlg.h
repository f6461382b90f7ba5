#pragma once
// The print preview window: shows the pages of the last report built for
// it, with page and zoom buttons, and hands its Print button to whoever
// printed the report (printRequested). It is made the first time a print
// command needs it and then stays, hidden when closed, holding the last
// report until the next one replaces it.

#include <QDialog>

#include <memory>

namespace report {
class ReportDocument;
}
namespace Ui {
class CPreviewDlg;
}
class QPageLayout;
class QPrinter;
class QPrintPreviewWidget;
class Texts;

class CPreviewDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreviewDlg(const Texts& texts, QWidget* parent = nullptr);
    ~CPreviewDlg() override;

    // Replaces the report shown, laid out on pages of the layout; null or
    // an empty report shows no page but the hint.
    void ShowReport(std::shared_ptr<const report::ReportDocument> document, const QPageLayout& layout);
    const report::ReportDocument* GetReport() const { return m_document.get(); }
    int GetPageCount() const;
    int GetCurrentPage() const;
    // The report holds no table: the window says so and where tables are
    // chosen, in place of the pages.
    bool IsShowingEmptyHint() const;
    QPrintPreviewWidget* GetPreviewWidget() const { return m_preview; }

Q_SIGNALS:
    void printRequested();

private:
    void NewPreviewWidget();
    void UpdatePageLabel();

    const Texts& m_texts;
    std::unique_ptr<Ui::CPreviewDlg> m_ui;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    std::shared_ptr<const report::ReportDocument> m_document;
};
