/*
 * Shows a page's tables and two call options as check boxes. A click is written to the page, and
 * the page's changed signal calls Refresh to set every box again, with m_filling keeping those
 * settings from being written back.
 */
#include "unattended/ui/server_ul_dl_options_view.h"

#include <QCheckBox>
#include <QListWidget>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_server_ul_dl_options_view.h"
#include "unattended/server_ul_dl_options.h"

CServerUlDlOptionsView::CServerUlDlOptionsView(CServerUlDlOptions& page, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_page(page), m_ui(std::make_unique<Ui::CServerUlDlOptionsView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    // The rows are made once, in the order of Tables(), and the row number is what the page is
    // asked by later. Sorting the list or inserting a row would tie the boxes to the wrong tables.
    for (const ServerTable& table : m_page.Tables()) {
        auto* item = new QListWidgetItem(ToQString(table.name), m_ui->tableList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // itemChanged comes for a check state set by code as well as for a click, hence the test.
    connect(m_ui->tableList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling) m_page.SetTableChecked(m_ui->tableList->row(item), item->checkState() == Qt::Checked);
    });
    connect(m_ui->updateTime, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling) m_page.SetUpdateTime(on);
    });
    connect(m_ui->systemStatus, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling) m_page.SetSystemStatus(on);
    });
    m_changed = m_page.changed.connect([this] { Refresh(); });
    Refresh();
}

CServerUlDlOptionsView::~CServerUlDlOptionsView() = default;

void CServerUlDlOptionsView::Refresh() {
    m_filling = true;
    for (int row = 0; row < m_ui->tableList->count(); ++row)
        m_ui->tableList->item(row)->setCheckState(m_page.IsTableChecked(row) ? Qt::Checked : Qt::Unchecked);
    m_ui->updateTime->setChecked(m_page.GetUpdateTime());
    m_ui->systemStatus->setChecked(m_page.GetSystemStatus());
    m_filling = false;
}
