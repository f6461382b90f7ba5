// The document manager's file prompt on screen (offscreen): what the Qt file
// dialog offers for Save As and Open, the name it hands back, and a refused
// "untitled.tvx".

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>

#include <filesystem>
#include <fstream>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "shell/doc_manager.h"
#include "shell/ui/doc_manager_dialog.h"
#include "site_fixture.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"

namespace {

// What the operator saw in one file dialog.
struct Seen {
    QString title;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QStringList filters;
    QString selectedFilter;
    QString folder;
    QString proposed;
    QString suffix;
};

// Notes the dialog, then chooses `name` (relative to the dialog's folder)
// or cancels when it is empty.
DialogDriver::Step NoteAndChoose(Seen& seen, QString name) {
    return [&seen, name](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        seen = {files->windowTitle(),
                files->acceptMode(),
                files->fileMode(),
                files->nameFilters(),
                files->selectedNameFilter(),
                files->directory().absolutePath(),
                files->selectedFiles().value(0),
                files->defaultSuffix()};
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        files->selectFile(name);
        dialog->accept();
    };
}

class DocManagerDialog : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        site.BuildSample("harbour64");
        site.Open("harbour64");
        std::filesystem::create_directories(sites);
        theService().WriteSetting("Settings", "Sites Location", sites.string());
    }

    SiteFixture site;
    CDocManagerEx manager{std::make_unique<QtFileDialogPrompt>(), site.test.context().multiLang(),
                          site.test.context().service(), site.test.context().app()};
    std::filesystem::path sites = site.test.folder / "sites";
};

}  // namespace

TEST_F(DocManagerDialog, SaveAsProposesTheAccountInTheSitesFolderAndAddsTheExtension) {
    site.Table(4).SetValue(0, 1, "123456");
    Seen seen;
    DialogDriver driver({NoteAndChoose(seen, "quay7")});
    std::string name = "Untitled";
    ASSERT_TRUE(manager.DoPromptFileName(name, CDocManagerEx::kSaveAsTitleId, 0, false));

    EXPECT_EQ(seen.title, "Save As");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.filters, (QStringList{"Keyvane Files (*.tvx)", "All Files (*)"}));
    EXPECT_EQ(seen.selectedFilter, "Keyvane Files (*.tvx)");
    EXPECT_EQ(seen.folder.toStdString(), sites.string());
    EXPECT_EQ(std::filesystem::path(seen.proposed.toStdString()).filename(), "123456.tvx");  // no empty prefix
    EXPECT_EQ(seen.suffix, "tvx");
    EXPECT_EQ(name, (sites / "quay7.tvx").string());
    EXPECT_TRUE(site.test.presenter.shown.empty());
}

TEST_F(DocManagerDialog, AnUntitledNameIsRefusedAndAskedAgainUntilCancelled) {
    Seen first, second;
    DialogDriver driver({NoteAndChoose(first, "Untitled.tvx"), NoteAndChoose(second, "")});
    std::string name = "Untitled";  // a new site's account is all zeros: nothing replaces it
    EXPECT_FALSE(manager.DoPromptFileName(name, CDocManagerEx::kSaveAsTitleId, 0, false));

    EXPECT_EQ(driver.DialogsSeen(), 2);
    ASSERT_EQ(site.test.presenter.shown.size(), 1u);
    EXPECT_NE(site.test.presenter.shown[0].text.find("'Untitled.tvx' is an illegal file name"), std::string::npos);
    EXPECT_EQ(std::filesystem::path(second.proposed.toStdString()).filename(), "Untitled.tvx");
    EXPECT_EQ(name, "Untitled");  // a cancel leaves the caller's name
}

// Without a sites folder of the operator's the dialog starts in the default
// one, in the user's data folder (the home folder holds delivered files only).
TEST_F(DocManagerDialog, OpenAsksForAnExistingFileAndStartsInTheDefaultSitesFolderWithoutOne) {
    theService().WriteSetting("Settings", "Sites Location", "");
    const std::filesystem::path existing = theApp().DefaultSitesFolder() + "north.tvx";
    std::filesystem::create_directories(existing.parent_path());
    { std::ofstream(existing) << "x"; }
    Seen seen;
    DialogDriver driver({NoteAndChoose(seen, "north.tvx")});
    std::string name;
    ASSERT_TRUE(manager.DoPromptFileName(name, CDocManagerEx::kOpenTitleId, 0, true));

    EXPECT_EQ(seen.title, "Open");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(std::filesystem::path(seen.folder.toStdString()) / "", std::filesystem::path(theApp().DefaultSitesFolder()));
    EXPECT_EQ(std::filesystem::path(name), existing);
}
