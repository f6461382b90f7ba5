#pragma once
// Drives modal dialogs in Qt tests: acts on each modal dialog as it comes
// up, one step per dialog; a dialog beyond the steps is rejected.

#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

class QDialog;
class QLineEdit;

class DialogDriver {
public:
    using Step = std::function<void(QDialog*)>;

    explicit DialogDriver(std::deque<Step> steps);
    int DialogsSeen() const { return m_seen; }

private:
    void Poll();

    std::deque<Step> m_steps;
    QTimer m_timer;
    QPointer<QDialog> m_current;
    int m_seen = 0;
};

QLineEdit* Edit(QDialog* dialog, const char* name);
// Types a name and a password into the login dialog and accepts it.
DialogDriver::Step TypeLogin(const char* name, const char* password);
