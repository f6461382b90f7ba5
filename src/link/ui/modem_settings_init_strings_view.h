#pragma once
// The recommended initialisation strings as a list of modem names and
// strings; separator and heading rows are shown greyed and cannot be chosen.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CInitStringsDlg;
class Texts;

namespace Ui {
class CInitStringsDlgView;
}

class CInitStringsDlgView : public QDialog {
    Q_OBJECT
public:
    // Opens the controller (it reads the list file).
    explicit CInitStringsDlgView(CInitStringsDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CInitStringsDlgView() override;

    void Refresh();
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitColumns();

    CInitStringsDlg& m_controller;
    std::unique_ptr<Ui::CInitStringsDlgView> m_ui;
    platform::Connection m_changed;
};
