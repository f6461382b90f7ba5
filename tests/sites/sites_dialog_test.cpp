// The Sites dialog's controller: buttons by rights and mode, Enter and
// double clicks, the sort, Browse, Copy, and Delete with what must keep a
// site (an open site, another instance's lock, a file that cannot go).

#include <gtest/gtest.h>

#include <unistd.h>

#include "model/byte_stream.h"
#include "model/current_operator.h"
#include "model/service.h"
#include "model/tarv_doc.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "sites/clients_dlg.h"
#include "sites/clients_file_db.h"
#include "sites/site_sort_keys.h"
#include "sites/sites_texts.h"
#include "sites_fixture.h"
#include "support/recording_services.h"

namespace {

// The texts of a site's head, account first. The list shows the account in column 0, which is how
// the tests tell rows apart.
std::vector<std::string> Values(const std::string& name) {
    return {name, "Client", "Street", "City", "State", "Zip", "Phone", "1", "Phone 2", "1", "Info"};
}

// Answers the dialog's questions from its fields without showing a window. An empty optional, the
// state each answer starts in, stands for a cancelled question.
class ScriptedPrompts : public ClientsDlgPrompts {
public:
    std::optional<NewSiteChoice> RunNewSite() override {
        ++newSiteRuns;
        return newSite;
    }
    std::optional<std::string> AskText(const std::string&) override { return text; }
    std::optional<std::string> BrowseFolder(const std::string&, const std::string& initial) override {
        // Kept so that a test can check in which folder browsing began.
        browsedFrom = initial;
        return folder;
    }
    std::optional<NewSiteChoice> newSite;
    std::optional<std::string> text;
    std::optional<std::string> folder;
    std::string browsedFrom;
    int newSiteRuns = 0;
};

class SitesDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.ready()) << f.error();
        for (const char* name : {"bravo", "alpha", "charlie"})
            WriteSiteHead(f.sites / (std::string(name) + ".tvx"), 6, 7, 3, Values(name));
    }
    // The mode, the prompts and the close handler are in place before OnInitDialog, which fills
    // the list. The handler only records the code, so a dialog that asked to close stays alive and
    // a test can go on using it.
    std::unique_ptr<CClientsDlg> Open(bool editing = true) {
        auto dialog = std::make_unique<CClientsDlg>(SitesServicesOf(f.site.test.context()));
        dialog->m_editingMode = editing;
        dialog->SetPrompts(&prompts);
        closes = dialog->closeRequested.connect([this](int code) { closed.push_back(code); });
        dialog->OnInitDialog();
        return dialog;
    }
    std::vector<std::string> Column0(const CClientsDlg& dialog) {
        std::vector<std::string> names;
        for (const auto& row : dialog.Rows()) names.push_back(row.texts[0]);
        return names;
    }
    // Gives the number of rows, an index past the last one, when no row has the name.
    int RowOf(const CClientsDlg& dialog, const std::string& name) {
        const auto names = Column0(dialog);
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    SitesFixture f;
    // Dialogs get a pointer to this member. They are locals of the tests and so are gone before
    // the fixture's members are destroyed.
    ScriptedPrompts prompts;
    platform::Connection closes;
    std::vector<int> closed;
};

TEST_F(SitesDialog, ButtonsFollowRightsSelectionAndMode) {
    f.op.rights = {kRightSitesAndLogin};
    auto dialog = Open();
    EXPECT_EQ(Column0(*dialog), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_FALSE(dialog->CanOpen());
    EXPECT_TRUE(dialog->CanNew());
    EXPECT_FALSE(dialog->CanDelete());
    dialog->SetSelection({1, 2});  // one row in editing mode
    EXPECT_EQ(dialog->Selection(), std::vector<int>{1});
    EXPECT_TRUE(dialog->CanOpen());
    EXPECT_FALSE(dialog->CanDelete());  // no right 4
    EXPECT_FALSE(dialog->CanCopy());
    // The chosen path follows the selection: row 1 of alpha, bravo, charlie is bravo.
    EXPECT_EQ(dialog->m_chosenPath, (f.sites / "bravo.tvx").string());
    // The rights change while the dialog is open, and the buttons go by the new ones without a new
    // dialog.
    f.op.rights = {kRightDeleteSite};
    dialog->SetSelection({0});
    EXPECT_TRUE(dialog->CanDelete());
    EXPECT_FALSE(dialog->CanNew());

    // Selection mode: several rows, OK gives their file names; no New, Delete, Copy.
    f.op.rights.clear();
    auto selecting = Open(false);
    selecting->SetSelection({0, 2});
    EXPECT_FALSE(selecting->CanNew() || selecting->CanDelete() || selecting->CanCopy());
    selecting->OnOpen();
    // Rows 0 and 2 come back as bare file names, without their folder.
    EXPECT_EQ(selecting->GetSelectedSites(), (std::vector<std::string>{"alpha.tvx", "charlie.tvx"}));
    EXPECT_EQ(closed.back(), CClientsDlg::kCloseOk);
    EXPECT_TRUE(selecting->IsFolderEditable());
    EXPECT_TRUE(selecting->ShowsLookInSubfolders());
}

// Without a sites folder of the operator's, a site saved under its default
// name lands in the default sites folder of the user's data folder, and the
// dialog starts there and lists it (not in the home folder, where only the
// templates' subfolder holds sites).
TEST_F(SitesDialog, WithoutASitesFolderItListsWhatWasSavedInTheDefaultOne) {
    // An empty setting stands for an operator without a sites folder, so the fixture's own three
    // sites must not show up below.
    theService().WriteSetting("Settings", "Sites Location", "");
    CTarvDoc& document = *theService().GetDocument();
    document.SetTitle("Untitled");
    // Only the folder is taken from the path the untitled document proposes; the file name is
    // replaced by delta.tvx.
    const std::filesystem::path saved = std::filesystem::path(document.GetPathName()).parent_path() / "delta.tvx";
    EXPECT_EQ(saved.parent_path(), f.site.test.dataFolder() / "sites");
    WriteSiteHead(saved, 6, 7, 3, Values("delta"));
    auto dialog = Open();
    // The folder text ends in a slash, which the path itself does not have.
    EXPECT_EQ(dialog->GetFolderText(), (f.site.test.dataFolder() / "sites").string() + "/");
    EXPECT_EQ(Column0(*dialog), (std::vector<std::string>{"delta"}));
}

TEST_F(SitesDialog, EnterSearchesOrOpensAndADoubleClickNeedsARow) {
    auto dialog = Open();
    dialog->OnListDoubleClick();
    EXPECT_TRUE(closed.empty());
    // Blanks around the typed text are dropped before it reaches the store. Typing alone does not
    // run the search; Enter does.
    dialog->OnSearchTextChanged("  char ");
    EXPECT_EQ(dialog->Store().m_searchText, "char");
    // No row is selected, so Enter searches and leaves charlie alone in the list. Once that row is
    // selected, the same key opens it.
    dialog->OnEnter();
    EXPECT_EQ(Column0(*dialog), std::vector<std::string>{"charlie"});
    EXPECT_TRUE(closed.empty());
    dialog->SetSelection({0});
    dialog->OnEnter();
    EXPECT_EQ(dialog->m_result, CClientsDlg::kOpen);
    EXPECT_EQ(dialog->m_chosenPath, (f.sites / "charlie.tvx").string());
    EXPECT_EQ(closed, std::vector<int>{CClientsDlg::kCloseOk});
    // Exit replaces the result of the earlier open, so m_result tells of the last action only.
    dialog->OnExit();
    EXPECT_EQ(dialog->m_result, CClientsDlg::kExit);
}

// The dialog asks the rights, the settings and the guide it is handed.
TEST_F(SitesDialog, TheDialogUsesTheServicesItIsHanded) {
    f.op.rights = {kRightSitesAndLogin, kRightDeleteSite};
    RecordingServices fake;
    // Must be set before the dialog is constructed: the value is checked below ahead of
    // OnInitDialog.
    fake.settings.WriteSetting("Settings", "LookInSubFolders", "1");
    const SitesServices program = SitesServicesOf(f.site.test.context());
    std::vector<int> asked;
    // Notes each right it is asked for and grants none.
    auto refuse = [&asked](int right_id) {
        asked.push_back(right_id);
        return false;
    };
    // Settings and messages come from the fake and rights from refuse; the rest are the program's
    // own services, so the dialog can still list the fixture's sites.
    CClientsDlg dialog(SitesServices{fake.Services(), program.loop, program.sitePanel, program.document, refuse,
                                     program.connection, program.sitesFolder, program.instanceTag});
    EXPECT_TRUE(dialog.IsLookInSubfolders());
    dialog.OnInitDialog();
    dialog.SetSelection({0});
    // The operator set above holds both rights, so these can be false only if the dialog asked the
    // function it was given.
    EXPECT_FALSE(dialog.CanNew() || dialog.CanDelete());
    EXPECT_FALSE(asked.empty());
    dialog.OnLookInSubfolders(false);
    EXPECT_EQ(fake.settings.GetSetting("Settings", "LookInSubFolders", ""), "0");
    // Getting the default back shows that nothing was written to the program's own settings.
    EXPECT_EQ(theService().GetSetting("Settings", "LookInSubFolders", "<none>"), "<none>");
    dialog.OnHelp();
    EXPECT_EQ(fake.messages.helpShown, 1);
}

TEST_F(SitesDialog, ANoFillRunStartsEmpty) {
    auto dialog = std::make_unique<CClientsDlg>(SitesServicesOf(f.site.test.context()));
    // Has to be set before OnInitDialog, where the fill would take place. The columns are set up
    // all the same.
    dialog->m_noInitialFill = true;
    dialog->OnInitDialog();
    EXPECT_TRUE(dialog->Rows().empty());
    EXPECT_EQ(dialog->ColumnTitles().size(), 12u);
    EXPECT_EQ(dialog->ColumnTitles()[0], "Account number");
}

TEST_F(SitesDialog, TheSameHeaderTwiceReversesAnotherSortsAscending) {
    auto dialog = Open();
    dialog->SortByColumn(0);  // column 0 was sorted at set-up: reversed
    EXPECT_EQ(Column0(*dialog), (std::vector<std::string>{"charlie", "bravo", "alpha"}));
    EXPECT_FALSE(CClientsDlg::SortAscending());
    // Row 0 is charlie in the reversed list. After the next sort charlie is row 2, and the
    // selection has to move with it.
    dialog->SetSelection({0});
    // The three files share one folder, so ordering by path gives the order of the names. The
    // direction starts ascending again although the last sort was descending.
    dialog->SortByColumn(site_list::kFilePath);
    EXPECT_EQ(Column0(*dialog), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_TRUE(CClientsDlg::SortAscending());
    // The selection stays on its site.
    EXPECT_EQ(dialog->Selection(), std::vector<int>{2});
    // A new dialog starts at column 0 ascending.
    auto next = Open();
    // Column and direction belong to the class, not to one dialog, so opening a dialog resets what
    // the earlier one had set.
    EXPECT_EQ(CClientsDlg::SortColumn(), 0);
    EXPECT_TRUE(CClientsDlg::SortAscending());
}

TEST(SiteSortKeys, OrderTextsButAPrefixEqualsItsLongerText) {
    // In upper case the texts form four groups in rising order: the empty text with Alpha, alpha
    // and ALPHABET; b with beta; zeta; and the accented word. The empty text begins beta too, yet
    // shares its key only with the first group, since that key is less than beta's.
    const std::vector<std::string> texts = {"beta", "Alpha", "", "ALPHABET", "b", "alpha", "\xC3\xA9t\xC3\xA9", "zeta"};
    const auto keys = ComputeSortKeys(texts);
    EXPECT_EQ(keys[1], keys[5]);  // the same in upper case
    EXPECT_EQ(keys[1], keys[3]);  // a prefix and its longer text
    EXPECT_EQ(keys[4], keys[0]);
    EXPECT_EQ(keys[2], keys[1]);  // the empty text equals anything it begins
    EXPECT_LT(keys[1], keys[0]);
    EXPECT_LT(keys[0], keys[7]);
    // The accented word starts with byte 0xC3, which is 195 unsigned but -61 as a signed char, and
    // would then come before the letters.
    EXPECT_LT(keys[7], keys[6]);  // bytes compare unsigned
}

TEST_F(SitesDialog, BrowseStoresTheFolderForTheNextDialog) {
    WriteSiteHead(f.sites / "east/delta.tvx", 6, 7, 3, Values("delta"));
    auto dialog = Open();
    // The trailing blanks must not become part of the folder: the dialog drops them and adds the
    // slash.
    prompts.folder = (f.sites / "east").string() + "  ";
    dialog->OnBrowse();
    EXPECT_EQ(prompts.browsedFrom, f.sites.string());
    EXPECT_EQ(dialog->GetFolderText(), (f.sites / "east").string() + "/");
    EXPECT_EQ(Column0(*dialog), std::vector<std::string>{"delta"});
    // A second dialog gets no folder from the test, so it can know this one only from what Browse
    // stored.
    auto next = Open();
    EXPECT_EQ(next->GetFolderText(), (f.sites / "east").string() + "/");
}

TEST_F(SitesDialog, CopyMakesANewFileInTheFolderOnly) {
    // Read before any copy is tried, to show at the end that a refused name left the existing file
    // untouched.
    const auto bravo_before = platform::readFile(f.sites / "bravo.tvx");
    auto dialog = Open();
    dialog->SetSelection({0});
    prompts.text = "Copy Of Alpha";
    dialog->OnCopy();
    EXPECT_EQ(dialog->m_result, CClientsDlg::kCopy);
    // The typed name is put in lower case and given the extension: "Copy Of Alpha" becomes "copy
    // of alpha.tvx".
    EXPECT_EQ(dialog->m_chosenPath, (f.sites / "copy of alpha.tvx").string());
    EXPECT_EQ(platform::readFile(f.sites / "copy of alpha.tvx"), platform::readFile(f.sites / "alpha.tvx"));

    // Beside "çay.tvx", "ÇAY" would be a second file of its account.
    WriteSiteHead(f.sites / "çay.tvx", 6, 7, 3, Values("cay"));
    struct Case {
        const char* typed;
        int message;
    };
    // Names that could lead out of the folder are illegal, with either kind of slash. BRAVO.TVX
    // and Charlie meet existing files although the case differs, whether or not the extension is
    // typed.
    for (const Case& c :
         {Case{"../escape", sites_text::kIllegalSiteName}, Case{"sub/name", sites_text::kIllegalSiteName},
          Case{"..", sites_text::kIllegalSiteName}, Case{"a\\b", sites_text::kIllegalSiteName},
          Case{"MyUntitled", 32847}, Case{"BRAVO.TVX", 33102}, Case{"Charlie", 33102}, Case{"ÇAY", 33102}}) {
        closed.clear();
        // Cleared for each name, so the count of 1 below belongs to this name alone.
        f.presenter().shown.clear();
        prompts.text = c.typed;
        dialog->SetSelection({0});
        dialog->OnCopy();
        EXPECT_EQ(f.Shown(c.message), 1) << c.typed;
        EXPECT_TRUE(closed.empty()) << c.typed;
    }
    // No file may appear outside the sites folder under the name that was typed with a leading
    // "..".
    EXPECT_FALSE(std::filesystem::exists(f.site.test.folder / "escape.tvx"));
    EXPECT_EQ(platform::readFile(f.sites / "bravo.tvx"), bravo_before);
}

TEST_F(SitesDialog, NewRunsTheNewSiteDialogAndTakesItsModel) {
    auto dialog = Open();
    // The scripted answer is still empty, which the dialog takes as a cancel.
    dialog->OnNew();
    EXPECT_EQ(prompts.newSiteRuns, 1);
    EXPECT_TRUE(closed.empty());  // cancelled: the dialog stays
    CTarvModel* classic = f.site.test.context().app().m_models.FindModel(0x15);
    ASSERT_NE(classic, nullptr);
    // The model must be one the program holds, since the document is expected to end up with this
    // very pointer.
    prompts.newSite = ClientsDlgPrompts::NewSiteChoice{1, classic};
    dialog->OnNew();
    EXPECT_EQ(dialog->m_result, CClientsDlg::kNew);
    EXPECT_EQ(f.site.Document().GetModel(), classic);
    EXPECT_EQ(closed, std::vector<int>{CClientsDlg::kCloseOk});
}

TEST_F(SitesDialog, DeleteRemovesTheFileAndItsLockAndKeepsWhatIsInUse) {
    auto dialog = Open();
    const auto alpha = f.sites / "alpha.tvx";
    const auto bravo = f.sites / "bravo.tvx";
    const auto charlie = f.sites / "charlie.tvx";

    // The open site cannot go.
    f.site.Document().SetPathName(alpha.string());
    // Rows are looked up by name each time, because deleting a site shifts the rows after it.
    dialog->SetSelection({RowOf(*dialog, "alpha")});
    dialog->OnDelete();
    EXPECT_EQ(f.Shown(32812), 1);
    EXPECT_TRUE(std::filesystem::exists(alpha));
    // Without this alpha would remain the open site for the rest of the test.
    f.site.Document().SetPathName("");

    // Another instance holds bravo.
    ByteWriter lock;
    // The lock names its holder as archive text; a tag other than this instance's own keeps the
    // site.
    lock.WriteArchiveText("OTHERHOST(2)");
    ASSERT_TRUE(platform::writeFileAtomic(CTarvDoc::GetLockFileName(bravo.string()), lock.Bytes()));
    // Sets the service's clock to real time, by which the lock file just written is dated, so the
    // two agree.
    theService().SetWallClock(std::time(nullptr));
    dialog->SetSelection({RowOf(*dialog, "bravo")});
    dialog->OnDelete();
    EXPECT_EQ(f.Shown(33098), 1);
    EXPECT_TRUE(std::filesystem::exists(bravo));

    // The operator cancels.
    f.presenter().answers = {platform::mb::IdCancel};
    dialog->SetSelection({RowOf(*dialog, "charlie")});
    dialog->OnDelete();
    EXPECT_TRUE(std::filesystem::exists(charlie));

    // An old lock of ours goes with its site, and so does the site's name.
    ByteWriter own;
    // The same kind of lock as bravo's, but with this instance's own tag, so it does not hold the
    // delete back.
    own.WriteArchiveText(f.site.test.context().app().GetInstanceTag());
    ASSERT_TRUE(platform::writeFileAtomic(CTarvDoc::GetLockFileName(charlie.string()), own.Bytes()));
    dialog->SetSelection({RowOf(*dialog, "charlie")});
    dialog->OnDelete();
    EXPECT_FALSE(std::filesystem::exists(charlie));
    EXPECT_FALSE(std::filesystem::exists(CTarvDoc::GetLockFileName(charlie.string())));
    EXPECT_EQ(Column0(*dialog), (std::vector<std::string>{"alpha", "bravo"}));
    // The site panel's names must follow the delete as well; bravo stays in both lists because its
    // lock kept it.
    EXPECT_EQ(f.site.test.context().sitePanel().KnownSiteNames(), (std::vector<std::string>{"alpha", "bravo"}));
    EXPECT_TRUE(dialog->Selection().empty());
}

// A store that records deletes and can refuse them.
class RecordingStore : public CClientsFileDB {
public:
    int DeleteSite(const std::string& path) override {
        deleted.push_back(path);
        // Looks at the disk during the call, which shows the order of a delete: the file is set
        // aside first, then the store is asked, and a refusal puts the file back.
        fileThereAtDelete = std::filesystem::exists(path);
        return refuse ? 0 : 1;
    }
    std::vector<std::string> deleted;
    bool refuse = false;
    // Starts as true, so a store that was never called cannot pass for one that saw the file gone.
    bool fileThereAtDelete = true;
};

TEST_F(SitesDialog, AFileThatCannotGoKeepsItsRecordsAndRecordsThatCannotGoKeepTheFile) {
    auto owned = std::make_unique<RecordingStore>();
    // The dialog takes ownership below, so the reference is taken first and is good only while the
    // dialog lives.
    RecordingStore& store = *owned;
    CClientsDlg dialog(SitesServicesOf(f.site.test.context()), std::move(owned));
    dialog.OnInitDialog();
    const auto alpha = f.sites / "alpha.tvx";

    // The store refuses: the file stays where it was.
    store.refuse = true;
    // The list starts sorted by column 0 ascending, which makes row 0 alpha.
    dialog.SetSelection({0});
    dialog.OnDelete();
    ASSERT_EQ(store.deleted.size(), 1u);
    EXPECT_FALSE(store.fileThereAtDelete);  // it was out of the way meanwhile
    EXPECT_TRUE(std::filesystem::exists(alpha));
    EXPECT_EQ(dialog.Rows().size(), 3u);

    // The file cannot be moved (its set-aside name is taken by a folder
    // with contents): the store is never asked and the operator is told.
    store.refuse = false;
    // The set-aside name is a dot, the file's name, ".deleting-" and the process id: for process
    // 4711, ".alpha.tvx.deleting-4711". It has to match the dialog's own naming exactly, or the
    // folder would block nothing.
    const auto blocker = f.sites / (".alpha.tvx.deleting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(blocker / "inside");
    dialog.SetSelection({0});
    dialog.OnDelete();
    // Still the one call from the first half: the file is moved before the store is asked, so a
    // failed move ends the delete there.
    EXPECT_EQ(store.deleted.size(), 1u);
    EXPECT_EQ(f.Shown(sites_text::kSiteFileNotDeleted), 1);
    EXPECT_TRUE(std::filesystem::exists(alpha));
    EXPECT_EQ(dialog.Rows().size(), 3u);
}

}  // namespace
