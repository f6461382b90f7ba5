// The shared controls and small dialogs on screen (offscreen): keys handed
// to the owner, the code filter, the check list, the painted static, the
// input box, the list picker, the folder browser and the message list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <vector>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/ui/browse_for_folder_dlg.h"
#include "model/ui/dlg_box.h"
#include "model/ui/dlg_list.h"
#include "shell/col_key_rules.h"
#include "shell/ui/check_list_ctrl.h"
#include "shell/ui/col_combo.h"
#include "shell/ui/col_edit.h"
#include "shell/ui/col_editor_key.h"
#include "shell/ui/col_static.h"
#include "shell/ui/edit_ex.h"
#include "shell/ui/message_list_dlg.h"
#include "shell/ui/static_link.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "support/test_context.h"

namespace {

// An owner that records the keys handed to it.
class KeyOwner : public QObject {
public:
    // In order of arrival; Delivered() empties it after each look.
    std::vector<int> keys;

protected:
    // The type is checked before the cast because customEvent receives any user-defined event, and
    // the static_cast is valid for an EditorKeyEvent alone.
    void customEvent(QEvent* event) override {
        if (event->type() == EditorKeyEvent::kType) keys.push_back(static_cast<EditorKeyEvent*>(event)->key());
    }
};

// Sends the key straight to the widget and tells whether it was accepted. A QKeyEvent starts out
// accepted, so the flag is cleared first; otherwise a widget that never touches it would seem to
// have taken the key.
bool Press(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setAccepted(false);
    QApplication::sendEvent(widget, &press);
    return press.isAccepted();
}

// Flushes the events queued for this owner without running an event loop, then returns the
// recorded keys and clears them, so a later call reports just what came in between. Without the
// flush, posted keys would still be waiting and the result would be empty.
std::vector<int> Delivered(KeyOwner& owner) {
    QCoreApplication::sendPostedEvents(&owner);
    std::vector<int> keys = owner.keys;
    owner.keys.clear();
    return keys;
}

}  // namespace

// Follows one box through its states: no owner, a consumed key (Up), a key that is posted and also
// handled (Left), and a plain character that isn't posted.
TEST(ColControls, EditBoxHandsNavigationKeysToItsOwner) {
    testApplication();
    KeyOwner owner;
    CColEdit edit;
    edit.setText("1234");
    edit.setCursorPosition(2);
    Press(&edit, Qt::Key_Up);
    EXPECT_TRUE(Delivered(owner).empty());  // no owner yet: a plain edit box
    edit.SetOwner(&owner);
    Press(&edit, Qt::Key_Up);
    EXPECT_EQ(Delivered(owner), (std::vector<int>{vk::Escape, vk::Up}));
    EXPECT_EQ(edit.cursorPosition(), 2);
    Press(&edit, Qt::Key_Left);
    EXPECT_EQ(Delivered(owner), std::vector<int>{vk::Left});
    EXPECT_EQ(edit.cursorPosition(), 1);  // the box still moves
    // The caret is at 1 after Left, so the 5 lands between "1" and "234" and gives "15234".
    Press(&edit, Qt::Key_5, "5");
    EXPECT_TRUE(Delivered(owner).empty());
    EXPECT_EQ(edit.text(), "15234");
    // Text colour first, then background, with red in the low byte: 0x0000FF is red (255, 0, 0)
    // and 0x00FFFF is yellow (255, 255, 0).
    edit.SetColors(0x0000FF, 0x00FFFF);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST(ColControls, ClosedComboTurnsArrowsIntoEscape) {
    testApplication();
    KeyOwner owner;
    CColCombo combo;
    combo.addItems({"a", "b", "c"});
    combo.setCurrentIndex(0);
    combo.SetOwner(&owner);
    // Accepted because the key is consumed: the owner gets Escape instead of Down, and the combo's
    // own choice stays at 0.
    EXPECT_TRUE(Press(&combo, Qt::Key_Down));
    EXPECT_EQ(Delivered(owner), std::vector<int>{vk::Escape});
    EXPECT_EQ(combo.currentIndex(), 0);
    Press(&combo, Qt::Key_Return);
    EXPECT_EQ(Delivered(owner), std::vector<int>{vk::Return});
    // Not posted, but the combo still handles it and moves to "b"; the last assertion relies on
    // this index 1 to show that the ownerless Down changed nothing.
    Press(&combo, Qt::Key_B, "b");
    EXPECT_TRUE(Delivered(owner).empty());
    combo.SetOwner(nullptr);
    EXPECT_TRUE(Press(&combo, Qt::Key_Down));  // dropped, never an Esc for the window
    EXPECT_EQ(combo.currentIndex(), 1);        // the letter chose "b"
}

TEST(ColControls, StaticPaintsItsOwnTextCentred) {
    testApplication();
    CColStatic swatch;
    swatch.resize(80, 24);
    swatch.SetColors(0x000000, 0x0000FF);
    QImage image = swatch.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 12), QColor(255, 0, 0));  // no text: background only
    swatch.SetText("W");
    image = swatch.grab().toImage();
    bool dark_in_middle = false;
    // Looks for a dark pixel in the middle of the 80 by 24 control. Red is 255 in the background
    // and 0 in the black text, so below 128 means ink; one hit in the block is enough, as the
    // exact shape of the W depends on the font.
    for (int x = 30; x < 50; ++x)
        for (int y = 4; y < 20; ++y)
            if (image.pixelColor(x, y).red() < 128) dark_in_middle = true;
    EXPECT_TRUE(dark_in_middle);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 0, 0));
    KeyOwner owner;
    swatch.SetOwner(&owner);
    // Tab goes to the owner while Space does not, so a single key is delivered.
    Press(&swatch, Qt::Key_Tab);
    Press(&swatch, Qt::Key_Space, " ");
    EXPECT_EQ(Delivered(owner), std::vector<int>{vk::Tab});
}

TEST(ColControls, EditExTakesOnlyCodeCharacters) {
    testApplication();
    CEditEx edit;
    // The key code comes from the upper-case letter and the text keeps the typed case, as a
    // keyboard would send it. G, z, the minus, the space and x are dropped, leaving "0A9f." with
    // its small f.
    for (QChar c : QString("0A9f.Gz- x")) Press(&edit, c.toUpper().unicode(), QString(c));
    EXPECT_EQ(edit.text(), "0A9f.");
    Press(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.text(), "0A9f");
    // Delete removes the character after the caret; at the end of the text there would be nothing
    // to remove and the check would prove nothing.
    edit.setCursorPosition(0);
    Press(&edit, Qt::Key_Delete);  // types nothing: works as usual
    EXPECT_EQ(edit.text(), "A9f");
    EXPECT_FALSE(Press(&edit, Qt::Key_Return, "\r"));  // left for the window's default button
}

TEST(ColControls, CheckListChecksFollowTheSelection) {
    testApplication();
    CCheckListCtrl list;
    list.setColumnCount(2);
    for (const char* name : {"one", "two", "three"}) list.AddRow({name, "x"});
    QTreeWidgetItem* one = list.topLevelItem(0);
    QTreeWidgetItem* two = list.topLevelItem(1);
    QTreeWidgetItem* three = list.topLevelItem(2);
    one->setSelected(true);
    EXPECT_TRUE(list.IsChecked(0));
    one->setCheckState(0, Qt::Unchecked);  // still selected: checked again at once
    EXPECT_TRUE(list.IsChecked(0));
    three->setCheckState(0, Qt::Checked);  // ticking selects
    EXPECT_TRUE(three->isSelected());
    // Both "one" and "three" are selected by now, so one call has to uncheck two rows.
    list.clearSelection();
    EXPECT_FALSE(list.IsChecked(0));
    EXPECT_FALSE(list.IsChecked(2));
    EXPECT_FALSE(two->isSelected());
    // takeTopLevelItem hands ownership to the caller, hence the delete. The rows move up, so index
    // 0 in the last check is "two".
    delete list.takeTopLevelItem(0);  // rows may go while remembered
    two->setSelected(true);
    EXPECT_TRUE(list.IsChecked(0));
}

TEST(ColControls, StaticLinkShowsTheHandOverIt) {
    testApplication();
    CStaticLink link;
    link.setText("maker");
    link.resize(60, 20);
    // A plain move with no button held; hovering alone must change the cursor, and the Leave event
    // must bring the arrow back.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&link, &move);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
}

TEST(SmallDialogs, InputBoxReturnsWhatWasTyped) {
    testApplication();
    TestContext test;
    // `ok` picks the button the step clicks, and `expected` is what Show returns for it: 1 for OK,
    // 2 for Cancel.
    struct Case {
        int picture;
        bool ok;
        int expected;
    } cases[] = {{0, true, 1}, {CDlgBox::kNewSitePicture, false, 2}};
    for (const Case& c : cases) {
        CDlgBox box(theMultiLang(), theApp().GetAppTitle(), [] { theService().ShowHelpContents(); });
        // Has to exist before Show is called, since Show returns only once the dialog is closed,
        // and it is this step's click that closes it.
        DialogDriver driver({[&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Keyvane Setwright");
            EXPECT_EQ(dialog->findChild<QLabel*>("prompt")->text(), "Enter file name for a new site:");
            EXPECT_EQ(dialog->findChild<QLabel*>("picture")->isVisible(), c.picture != 0);
            auto* value = Edit(dialog, "value");
            EXPECT_EQ(value->text(), "Site");
            value->setText("Site 12");
            SaveScreenshot(*dialog, c.picture ? "dlg-box-picture" : "dlg-box");
            dialog->findChild<QPushButton*>(c.ok ? "okButton" : "cancelButton")->click();
        }});
        EXPECT_EQ(box.Show("Enter file name for a new site:", "Site", c.picture), c.expected);
        EXPECT_EQ(box.GetValue(), "Site 12");  // also after Cancel; callers ignore it then
    }
}

TEST(SmallDialogs, ListPickerOffersItsItemsAndReturnsOne) {
    testApplication();
    TestContext test;
    CDlgList picker(theMultiLang());
    picker.SetTitle("Ports");
    picker.SetItems({"COM 1", "COM 3", "COM 4"});
    DialogDriver driver({[](QDialog* dialog) {
        auto* ok = dialog->findChild<QPushButton*>("okButton");
        auto* items = dialog->findChild<QListWidget*>("items");
        EXPECT_EQ(dialog->windowTitle(), "Ports");
        EXPECT_EQ(items->count(), 3);
        EXPECT_FALSE(ok->isEnabled());
        // Choosing row 0 and then row 2 checks that the later choice replaces the earlier one: the
        // result is "COM 4" alone.
        items->setCurrentRow(0);
        items->setCurrentRow(2);
        EXPECT_TRUE(ok->isEnabled());
        SaveScreenshot(*dialog, "dlg-list");
        ok->click();
    }});
    EXPECT_EQ(picker.DoModal(), 1);
    // Filled beforehand to show that GetSelection replaces the contents of the vector instead of
    // adding to them.
    std::vector<std::string> result = {"old"};
    picker.GetSelection(result);
    EXPECT_EQ(result, std::vector<std::string>{"COM 4"});

    // The same picker is run again without touching OK: the double click alone has to close it
    // with 1 and return row 1, "COM 3".
    DialogDriver double_click({[](QDialog* dialog) {
        auto* items = dialog->findChild<QListWidget*>("items");
        items->setCurrentRow(1);
        emit items->itemDoubleClicked(items->item(1));
    }});
    EXPECT_EQ(picker.DoModal(), 1);
    picker.GetSelection(result);
    EXPECT_EQ(result, std::vector<std::string>{"COM 3"});
    DialogDriver cancel({[](QDialog* dialog) { dialog->reject(); }});
    EXPECT_EQ(picker.DoModal(), 2);
}

TEST(SmallDialogs, FolderBrowserStartsAtTheGivenFolder) {
    testApplication();
    TempFolder folder;
    std::filesystem::create_directories(folder / "sites");
    CBrowseForFolderDlg browser;
    browser.SetTitle("Look for Folder containing Sites data files");
    browser.SetInitialFolder((folder / "sites").string());
    DialogDriver driver({[&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), "Look for Folder containing Sites data files");
        EXPECT_EQ(files->directory().absolutePath().toStdString(), (folder / "sites").string());
        SaveScreenshot(*dialog, "browse-for-folder");
        // QFileDialog::accept is protected, while QDialog::accept is public, so the call goes
        // through the base class. It is virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(files)->accept();
    }});
    EXPECT_TRUE(browser.DoModal());
    EXPECT_EQ(browser.GetFolderPath(), (folder / "sites").string());
    DialogDriver cancel({[](QDialog* dialog) { dialog->reject(); }});
    EXPECT_FALSE(browser.DoModal());
    // A cancelled run keeps the path chosen before it, so a caller has to go by DoModal's result
    // and not by the path.
    EXPECT_EQ(browser.GetFolderPath(), (folder / "sites").string());
}

TEST(MessageListDialog, ListsTheMessagesAndShowsOneOnADoubleClick) {
    testApplication();
    TestContext test;
    CMsgListDlg dialog(theService(), theMultiLang());
    // Shown without a modal loop, so the test can inspect the list directly and needs no
    // DialogDriver.
    dialog.show();
    auto* list = dialog.findChild<QTreeWidget*>("messages");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 56);
    EXPECT_EQ(list->headerItem()->text(0), "ID");
    EXPECT_EQ(list->columnWidth(0), CMsgListDlg::kIdColumnWidth);
    // value(0) gives a null pointer when no row matches, which the next assertion catches;
    // indexing an empty list would not be valid.
    QTreeWidgetItem* upload = list->findItems("32841", Qt::MatchExactly, 0).value(0);
    ASSERT_NE(upload, nullptr);
    // The row shows the text on one line, each of the two line breaks turned into a space. The
    // message box opened by the double click below gets the breaks back, so it must use the full
    // text and not the cell's.
    EXPECT_EQ(upload->text(1), "Note:  Upload finished successfully.");
    SaveScreenshot(dialog, "message-list");
    emit list->itemDoubleClicked(upload, 1);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_EQ(test.presenter.shown[0].text, "Note:\n\nUpload finished successfully.");
    EXPECT_NE(test.presenter.shown[0].caption.find("[32841]"), std::string::npos);
}
