#pragma once
// The window of the login-data update: the two codes, Update and Cancel.
// Update runs the controller's update and closes as its outcome says.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CUpdateLoginDataDlg;
class Texts;

namespace Ui {
class CUpdateLoginDataDlgView;
}

class CUpdateLoginDataDlgView : public QDialog {
    Q_OBJECT
public:
    CUpdateLoginDataDlgView(CUpdateLoginDataDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CUpdateLoginDataDlgView() override;

    void Refresh();
    void accept() override {}  // Enter is Update's, through its button

private:
    void OnUpdate();

    CUpdateLoginDataDlg& m_controller;
    std::unique_ptr<Ui::CUpdateLoginDataDlgView> m_ui;
    platform::Connection m_changed;
};
