// The factory tools' HEX file chooser.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

#include "shell/ui/hex_file_dialog.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/temp_folder.h"

namespace {

// Saving proposes no name; a pattern typed as the name filters the list and
// the dialog stays; a name typed without ".hex" gets it.
TEST(HexFileDialog, APatternFiltersAndANameGetsTheHexExtension) {
    testApplication();
    TempFolder folder;
    bool stayed_open = false;
    QString proposed = "<none>";
    DialogDriver driver({[&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->setDirectory(QString::fromStdString(folder.path().string()));
        QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        proposed = name->text();
        name->setText("*.hex");
        dialog->accept();
        stayed_open = dialog->isVisible();
        name->setText("dump");
        dialog->accept();
    }});
    const std::optional<std::string> chosen = ChooseHexFile(nullptr, true);
    EXPECT_EQ(proposed, "");
    EXPECT_TRUE(stayed_open);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (folder / "dump.hex").string());
}

TEST(HexFileDialog, CancelChoosesNothing) {
    testApplication();
    DialogDriver driver({});  // rejects the dialog
    EXPECT_FALSE(ChooseHexFile(nullptr, false).has_value());
}

}  // namespace
