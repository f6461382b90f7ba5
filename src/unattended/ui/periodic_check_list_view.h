/*
 * Declares the dialog over a check list controller. The controller is held by reference, so it has
 * to outlive the dialog, while the form object and the signal connection are the dialog's own
 * members.
 */
#pragma once
// The window of the periodic check list: the rows (account, status), Delete
// and Exit.

#include <QDialog>

#include <memory>

#include "platform/signal.h"
#include "unattended/periodic_check_list.h"

class Texts;

namespace Ui {
class CSQLEnterpriseManagerPriodicCheckListView;
}

class CSQLEnterpriseManagerPriodicCheckListView : public QDialog {
    Q_OBJECT
public:
    explicit CSQLEnterpriseManagerPriodicCheckListView(CSQLEnterpriseManagerPriodicCheckList& controller,
                                                       const Texts& texts, QWidget* parent = nullptr);
    ~CSQLEnterpriseManagerPriodicCheckListView() override;

    void Refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
    bool eventFilter(QObject* watched, QEvent* event) override;

    CSQLEnterpriseManagerPriodicCheckList& m_controller;
    std::unique_ptr<Ui::CSQLEnterpriseManagerPriodicCheckListView> m_ui;
    platform::Connection m_changed;
    // Starts at the largest std::size_t, a count no real list reaches, so it differs from a true
    // line count, zero included.
    std::size_t m_shownLines = static_cast<std::size_t>(-1);
};
