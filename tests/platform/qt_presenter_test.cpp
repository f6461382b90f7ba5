/*
 * Shows real message boxes and checks that the id returned belongs to the button pressed.
 * showMessage does not return until the box is answered, so each press is scheduled beforehand and
 * carried out by the event loop that runs while the box is open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/qt_presenter.h"
#include "support/qt_application.h"

namespace {
// Presses the button with the given text in the box that is open next.
void pressLater(const QString& text) {
    // A zero timer fires only once events are processed, which happens inside showMessage. By then
    // the box is the active modal widget.
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Button texts may contain "&" to mark a shortcut letter, so it is removed before
        // comparing: "&No" matches "No".
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove('&') == text) button->click();
    });
}
}  // namespace

TEST(QtPresenter, AnswersWithTheIdOfThePressedButton) {
    testApplication();
    platform::QtPresenter presenter;
    platform::MessageRequest request{"Warning:\nDo you wish to continue?", "Keyvane Setwright [1]",
                                     platform::mb::YesNo | platform::mb::IconWarning};
    pressLater("No");
    EXPECT_EQ(presenter.showMessage(request), platform::mb::IdNo);
    request.style = platform::mb::OkCancel;
    pressLater("Cancel");
    EXPECT_EQ(presenter.showMessage(request), platform::mb::IdCancel);
    request.style = platform::mb::CancelTryContinue;
    pressLater("Try Again");
    EXPECT_EQ(presenter.showMessage(request), platform::mb::IdTryAgain);
}
