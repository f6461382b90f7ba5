/*
 * Turns a message request into a modal QMessageBox and the closing click back into an answer id.
 * The style bits choose icon, direction and buttons, and each button is remembered with its id so
 * that the result needs no reverse translation.
 */
#include "platform/qt/qt_presenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

// NoButton tells showMessage that Qt has no standard button for the id, as with IdTryAgain and
// IdContinue, which get buttons with their own labels.
QMessageBox::StandardButton standardButton(int id) {
    switch (id) {
    case mb::IdOk: return QMessageBox::Ok;
    case mb::IdCancel: return QMessageBox::Cancel;
    case mb::IdAbort: return QMessageBox::Abort;
    case mb::IdRetry: return QMessageBox::Retry;
    case mb::IdIgnore: return QMessageBox::Ignore;
    case mb::IdYes: return QMessageBox::Yes;
    case mb::IdNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconOf(unsigned style) {
    // The icon is a value within the mask, not a set of flags: 0x30 is the warning, although it
    // contains the bits of 0x10 and 0x20.
    switch (style & mb::IconMask) {
    case mb::IconError: return QMessageBox::Critical;
    case mb::IconQuestion: return QMessageBox::Question;
    case mb::IconWarning: return QMessageBox::Warning;
    case mb::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int QtPresenter::showMessage(const MessageRequest& request) {
    QMessageBox box(iconOf(request.style), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton, owner_.data());
    if (request.style & (mb::RightAligned | mb::RightToLeftReading)) box.setLayoutDirection(Qt::RightToLeft);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int i = 0; i < mb::buttonCount(request.style); ++i) {
        int id = mb::buttonAt(request.style, i);
        QAbstractButton* button = nullptr;
        if (auto standard = standardButton(id); standard != QMessageBox::NoButton)
            button = box.addButton(standard);
        else
            button = box.addButton(id == mb::IdTryAgain ? QObject::tr("&Try Again") : QObject::tr("&Continue"),
                                   QMessageBox::AcceptRole);
        // The pointer is the key for finding the answer after exec(), as it also identifies the
        // buttons without a standard value.
        buttons.emplace_back(button, id);
        if (id == mb::defaultAnswer(request.style)) box.setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    box.exec();
    for (const auto& [button, id] : buttons)
        if (box.clickedButton() == button) return id;
    // Closed with Escape or the window button: Cancel when there is one, else OK.
    for (const auto& entry : buttons)
        if (entry.second == mb::IdCancel) return mb::IdCancel;
    // A lone button gives its own id, so a plain OK box closed from its window frame answers IdOk.
    return buttons.size() == 1 ? buttons.front().second : mb::IdCancel;
}

}  // namespace platform
