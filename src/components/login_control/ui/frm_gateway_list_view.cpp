/*
 * Shows the controller's gateway rows in a tree and hands the operator's choice back to it. The
 * window keeps only a reference to the controller, which must outlive it. Both ways of closing
 * tell the controller first and end the dialog afterwards, so the choice is in place when exec
 * returns.
 */
#include "components/login_control/ui/frm_gateway_list_view.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "components/login_control/frm_gateway_list.h"
#include "ui_frm_gateway_list_view.h"

namespace QorvTurnpike {

namespace {

// Column widths of the form, in twips as it was laid out, at 96 dots an inch.
constexpr int kGatewayIdWidth_twips = 2540;
constexpr int kDescriptionWidth_twips = 4410;
// An inch has 1440 twips, so at 96 dots one pixel is 15 twips: 2540 gives 169 pixels, 4410 gives
// 294.
int Pixels(int twips) { return twips / 15; }

}  // namespace

frmGatewayListView::frmGatewayListView(frmGatewayList& form, QWidget* parent)
    : QDialog(parent), m_form(form), m_ui(std::make_unique<Ui::frmGatewayListView>()) {
    m_ui->setupUi(this);
    QTreeWidget& list = *m_ui->lvwGateways;
    // The first column holds the identifier the choice is read from; it is not shown.
    list.setColumnHidden(0, true);
    list.setColumnWidth(1, Pixels(kGatewayIdWidth_twips));
    list.setColumnWidth(2, Pixels(kDescriptionWidth_twips));
    list.header()->setStretchLastSection(true);
    for (const GatewayListEntry& gateway : form.Rows()) {
        const QString id = QString::fromStdString(gateway.id);
        // The tree takes ownership of each item. Items go in the order of Rows(), so an item's
        // index is also its row number for the controller.
        list.addTopLevelItem(new QTreeWidgetItem({id, id, QString::fromStdString(gateway.description)}));
    }
    // topLevelItem gives null for an index outside the list, so an empty list is left without a
    // selection here.
    if (QTreeWidgetItem* chosen = list.topLevelItem(form.ChosenRow())) list.setCurrentItem(chosen);
    connect(&list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_ui->btnSelect, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

frmGatewayListView::~frmGatewayListView() = default;

void frmGatewayListView::accept() {
    QTreeWidget& list = *m_ui->lvwGateways;
    // With no current item the controller receives -1 instead of a row.
    m_form.Select(list.currentItem() ? list.indexOfTopLevelItem(list.currentItem()) : -1);
    QDialog::accept();
}

// QDialog sends Esc and the close box here too, so these also reach the controller as a cancel.
void frmGatewayListView::reject() {
    m_form.Cancel();
    QDialog::reject();
}

}  // namespace QorvTurnpike
