// The Advanced options page's "Settings..." opens the server settings sheet
// over the options sheet, in the whole program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "link/advance_settings.h"
#include "model/service.h"
#include "shell/context_builder.h"
#include "shell/ui/main_frame_view.h"
#include "shell/ui/tarv_startup.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/temp_folder.h"
#include "template_site.h"

TEST(ServerSettingsReach, TheAdvancedPagesButtonOpensTheSheet) {
    testApplication();
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/harbour64.model", folder.path(), 0, error))
        << error;
    ContextOptions options;
    options.configRoot = folder / "config";
    options.dataRoot = folder / "data";
    options.workingDirectory = folder.path();
    std::unique_ptr<TarvProgram> program;
    {
        DialogDriver notes({});  // closes the note that no link is set yet
        program = StartTarv(options, {.askLogin = false});
    }
    ASSERT_NE(program, nullptr);
    theService().WriteSetting("Advance", "0000101000", "1");  // the unattended groups

    QString sheet_title;
    int sheet_pages = 0;
    DialogDriver driver({
        [](QDialog* options_sheet) {
            // After this step returns, so that the driver sees the sheet it opens.
            QTimer::singleShot(0, options_sheet, [options_sheet] {
                auto* button = options_sheet->findChild<QPushButton*>("serverSettings");
                ASSERT_NE(button, nullptr);
                button->click();
                options_sheet->reject();
            });
        },
        [&](QDialog* server_sheet) {
            sheet_title = server_sheet->windowTitle();
            if (auto* pages = server_sheet->findChild<QTabWidget*>("pages")) sheet_pages = pages->count();
            server_sheet->reject();
        },
    });
    program->mainFrame->RunOptions("Options", CAdvanceSettings::kPageId);
    EXPECT_EQ(driver.DialogsSeen(), 2);
    EXPECT_EQ(sheet_title, "Server Options Settings");
    EXPECT_EQ(sheet_pages, 3);
    // Cancel wrote nothing.
    EXPECT_EQ(theService().GetSetting("Advance\\Server", "ServerSaveToFolder", "<missing>"), "<missing>");
}
