#pragma once
// The window of the time and date dialog: the two texts, Send and Cancel.
// Send hands the texts to the controller, which checks them.

#include <QDialog>

#include <memory>

class CSetSysTimeDlg;
class Texts;

namespace Ui {
class CSetSysTimeDlgView;
}

class CSetSysTimeDlgView : public QDialog {
    Q_OBJECT
public:
    CSetSysTimeDlgView(CSetSysTimeDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CSetSysTimeDlgView() override;

    void accept() override;

private:
    CSetSysTimeDlg& m_controller;
    std::unique_ptr<Ui::CSetSysTimeDlgView> m_ui;
};
