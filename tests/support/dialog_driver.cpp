/*
 * Polls from a timer, which keeps firing inside a modal dialog's own event loop, where the test's
 * code is blocked.
 */
#include "support/dialog_driver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

DialogDriver::DialogDriver(std::deque<Step> steps) : m_steps(std::move(steps)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(1);
}

void DialogDriver::Poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A dialog gets one step however often it is polled. The QPointer turns null on destruction,
    // so a later dialog at the same address still counts as new.
    if (!dialog || dialog == m_current || !dialog->isVisible()) return;
    m_current = dialog;
    ++m_seen;
    if (m_steps.empty()) {
        dialog->reject();
        return;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step(dialog);
}

QLineEdit* Edit(QDialog* dialog, const char* name) { return dialog->findChild<QLineEdit*>(name); }

DialogDriver::Step TypeLogin(const char* name, const char* password) {
    // Captures the pointers, not the text, so both strings must outlive the step.
    return [=](QDialog* dialog) {
        Edit(dialog, "userName")->setText(name);
        Edit(dialog, "password")->setText(password);
        dialog->accept();
    };
}
