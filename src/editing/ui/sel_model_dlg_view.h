#pragma once
// The window of the model choice: the catalogue's models in a list, the
// chosen one's description below, OK and Cancel.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CSelModelDlg;
class Texts;

namespace Ui {
class CSelModelDlgView;
}

class CSelModelDlgView : public QDialog {
    Q_OBJECT
public:
    CSelModelDlgView(CSelModelDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CSelModelDlgView() override;

    void Refresh();

private:
    CSelModelDlg& m_controller;
    std::unique_ptr<Ui::CSelModelDlgView> m_ui;
    platform::Connection m_changed;
};
