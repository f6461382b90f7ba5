#pragma once
// The zone selection dialog's window: the controller's rows (editing/
// zone_sel_dlg.h) in a list with five columns, each row with its zone-type
// icon, check boxes for table 63; OK, Enter and a double-click choose,
// Cancel leaves the choice empty. The details button shows the columns, the
// list button the names alone.

#include <QDialog>

#include <memory>

class CZoneSelDlg;
class Texts;

namespace Ui {
class CZoneSelDlgView;
}

class CZoneSelDlgView : public QDialog {
    Q_OBJECT
public:
    CZoneSelDlgView(CZoneSelDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CZoneSelDlgView() override;

    void accept() override;
    void OnDetailsView();
    void OnListView();

private:
    CZoneSelDlg& m_controller;
    std::unique_ptr<Ui::CZoneSelDlgView> m_ui;
};
