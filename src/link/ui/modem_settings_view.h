#pragma once
// The "Modem Settings" dialog over its controller: it shows the values the
// controller read, hands every change to it, and closes with OK only when
// the controller has checked and written the values.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CMdmSetDlg;
class Texts;

namespace Ui {
class CMdmSetDlgView;
}

class CMdmSetDlgView : public QDialog {
    Q_OBJECT
public:
    // Opens the controller (it reads the mode's values).
    explicit CMdmSetDlgView(CMdmSetDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CMdmSetDlgView() override;

    void Refresh();
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseRecommended();

    CMdmSetDlg& m_controller;
    const Texts& m_texts;
    std::unique_ptr<Ui::CMdmSetDlgView> m_ui;
    platform::Connection m_changed;
};
