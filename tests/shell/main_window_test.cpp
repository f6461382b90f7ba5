#include <gtest/gtest.h>

#include <QApplication>

#include "model/service.h"
#include "shell/ui/tarv_startup.h"
#include "support/temp_folder.h"
#include "support/qt_application.h"


TEST(MainWindow, OpensWithTheApplicationTitle) {
    testApplication();
    TempFolder folder;
    ContextOptions options;
    options.configRoot = folder / "config";
    options.workingDirectory = folder.path();
    auto program = StartTarv(options);
    program->mainFrame->show();
    EXPECT_TRUE(program->mainFrame->isVisible());
    EXPECT_EQ(program->mainFrame->windowTitle(), "Keyvane Setwright");
    EXPECT_EQ(program->mainFrame->layoutDirection(), Qt::LeftToRight);
}

TEST(MainWindow, HebrewTranslatesTheTitleAndTurnsTheWindow) {
    testApplication();
    TempFolder folder;
    folder.write("UI_Hebrew.txt", "57344\t\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n");
    ContextOptions options;
    options.configRoot = folder / "config";
    options.workingDirectory = folder.path();
    {
        auto first = StartTarv(options);
        theService().WriteSetting("Settings", "Language", "Hebrew");
    }
    auto program = StartTarv(options);
    EXPECT_EQ(program->mainFrame->windowTitle(), QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"));
    EXPECT_EQ(program->mainFrame->layoutDirection(), Qt::RightToLeft);
}
