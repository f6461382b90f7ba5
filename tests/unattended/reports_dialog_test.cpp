// The report dialog's options, choices, messages and export, without a
// window (its Qt view is tested in reports_view_test.cpp).

#include "reports_fixture.h"

#include "model/multi_lang.h"
#include "model/service.h"
#include "platform/files.h"

namespace {

using Kind = CSQLEnterpriseManager::ReportKind;
using C = CSQLEnterpriseManager;

// Adds nothing to the shared fixture; the separate name lets this suite run on SQLite alone. Tests
// call the dialog's handlers directly and read the effects from outside: opened collects the files
// handed to the opener, test.presenter.shown the messages, theService() the stored settings.
// Control states and choices are asked from the dialog itself.
class ReportDialog : public ReportDialogTest {};

TEST_P(ReportDialog, AFreshProfileExportsTheSpreadsheetOnly) {
    for (const C::Option option : {C::kExcel, C::kPeriodicErrors, C::kPeriodicMissed})
        EXPECT_TRUE(Dialog().GetOption(option)) << option;
    for (const C::Option option : {C::kWord, C::kHtml, C::kOnlyFailedAccounts, C::kAddBatchDetails})
        EXPECT_FALSE(Dialog().GetOption(option)) << option;
    EXPECT_EQ(Dialog().GetKind(), Kind::kPeriodicCheckStatus);
    // The defaults are enough for a run: one file opened, no message shown.
    Dialog().OnRun();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].filename(), "ReportOut.xls");
    EXPECT_FALSE(std::filesystem::exists(exports / "ReportOut.doc"));
    EXPECT_TRUE(test.presenter.shown.empty());
}

TEST_P(ReportDialog, EachClickStoresItsOptionAtOnce) {
    // A click flips the option and stores it as "1" or "0" right away; no run or closing of the
    // dialog is needed.
    Dialog().OnOption(C::kWord);
    EXPECT_EQ(theService().GetSetting("Advance", "Word", ""), "1");
    Dialog().OnOption(C::kWord);
    EXPECT_EQ(theService().GetSetting("Advance", "Word", ""), "0");
    const std::pair<C::Option, const char*> entries[] = {{C::kExcel, "Excel"},
                                                         {C::kHtml, "HTML"},
                                                         {C::kPeriodicErrors, "Periodic Error"},
                                                         {C::kPeriodicMissed, "Periodic Missed"},
                                                         {C::kOnlyFailedAccounts, "Batch Account with Error"},
                                                         {C::kAddBatchDetails, "Account Batch Add Details"}};
    for (const auto& [option, entry] : entries) {
        // The options start from different defaults, so the expected value is the opposite of the
        // state before the click.
        const bool before = Dialog().GetOption(option);
        Dialog().OnOption(option);
        EXPECT_EQ(theService().GetSetting("Advance", entry, ""), before ? "0" : "1") << entry;
    }
    // Any non-zero number counts as on when read back.
    theService().WriteSetting("Advance", "Word", "7");
    theService().WriteSetting("Advance", "Excel", "0");
    // The two settings were changed behind the dialog's back. It reads them when it is
    // initialised, so it has to be initialised again to see them.
    Dialog().OnInitDialog();
    EXPECT_TRUE(Dialog().GetOption(C::kWord));
    EXPECT_FALSE(Dialog().GetOption(C::kExcel));
}

TEST_P(ReportDialog, AllThreeFormatsAreWrittenAndOpenedInOrder) {
    Dialog().OnOption(C::kHtml);
    Dialog().OnOption(C::kWord);
    Dialog().OnRun();
    // The spreadsheet is on by default, and HTML was clicked before Word. The files still come as
    // xls, doc, html, so the order of the clicks does not matter.
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{exports / "ReportOut.xls", exports / "ReportOut.doc",
                                                          exports / "ReportOut.html"}));
    for (const auto& file : opened) EXPECT_GT(std::filesystem::file_size(file), 0u) << file;
}

TEST_P(ReportDialog, RunWithoutWhatItNeedsTellsAndExportsNothing) {
    struct Case {
        int kind;
        int text_id;
    };
    // Both kinds that work on accounts give the same text number; the kind that works on batches
    // has its own.
    for (const Case& c : {Case{Kind::kPeriodicCheckByAccount, 43471}, Case{Kind::kBatchStatus, 43474},
                          Case{Kind::kBatchStatusByAccount, 43471}}) {
        // Emptied in each round, so that the count of one below means one message for this kind.
        test.presenter.shown.clear();
        Dialog().SetKind(c.kind);
        Dialog().OnRun();
        ASSERT_EQ(test.presenter.shown.size(), 1u) << c.kind;
        EXPECT_NE(test.presenter.shown[0].caption.find(std::to_string(c.text_id)), std::string::npos);
        // The header and the report's title stay in the sheet.
        EXPECT_EQ(Dialog().Sheet().RowCount(), 3);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(std::filesystem::exists(exports / "ReportOut.xls"));

    // No format chosen: told, and the sheet is left as it was.
    test.presenter.shown.clear();
    // The spreadsheet was the one format switched on, so this click leaves none.
    Dialog().OnOption(C::kExcel);
    Dialog().SetKind(Kind::kPeriodicCheckStatus);
    Dialog().OnRun();
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown[0].text.find("Please select the export file type"), std::string::npos);
    // The mask keeps bits 4 to 7 of the style; flags outside them may differ without failing the
    // test.
    EXPECT_EQ(test.presenter.shown[0].style & 0xF0u, 0x30u);
    // These three rows are left from the last round above. The missing format is noticed before
    // the sheet is emptied for a new report.
    EXPECT_EQ(Dialog().Sheet().RowCount(), 3);
    EXPECT_TRUE(opened.empty());
}

TEST_P(ReportDialog, SiteNamesBecomeAccountsAndAKindChangeEmptiesThem) {
    Dialog().SetKind(Kind::kPeriodicCheckByAccount);
    // The ending is removed whatever its case, and repeatedly: "a.tvx.TVX" becomes "A". Upper case
    // has to work beyond ASCII, as for the "ç"-type letters in the second name, and a name without
    // the ending stays whole.
    sites_chosen = {"shop.tvx", "Çay.TvX", "a.tvx.TVX", "plain"};
    Dialog().OnSelectAccounts();
    EXPECT_EQ(Dialog().Accounts(), (std::vector<std::string>{"SHOP", "ÇAY", "A", "PLAIN"}));
    EXPECT_TRUE(Dialog().IsEnabled(C::kRemove));
    // Accounts chosen for one kind are not carried over to another, even though both kinds work on
    // accounts.
    Dialog().SetKind(Kind::kBatchStatusByAccount);
    EXPECT_TRUE(Dialog().Accounts().empty());
    EXPECT_FALSE(Dialog().IsEnabled(C::kRemove));
    // Remove belongs to kind 1 only.
    Dialog().OnSelectAccounts();
    EXPECT_FALSE(Dialog().IsEnabled(C::kRemove));
    // A cancelled batch choice leaves no batch; a new Select starts empty.
    Dialog().SetKind(Kind::kBatchStatus);
    tasks_chosen = std::vector<std::string>{"3", "1"};
    Dialog().OnSelectBatches();
    // Batches keep the order in which they were chosen; they are not sorted.
    EXPECT_EQ(Dialog().Tasks(), (std::vector<std::string>{"3", "1"}));
    // An optional without a value stands for a cancelled choice. The earlier batches 3 and 1 must
    // be gone afterwards, not kept.
    tasks_chosen.reset();
    Dialog().OnSelectBatches();
    EXPECT_TRUE(Dialog().Tasks().empty());
}

TEST_P(ReportDialog, RemoveNeedsAccountsAndTheDownloadRight) {
    // The account is chosen and the kind is right, so the missing right alone keeps Remove off.
    current_operator.may_remove = false;
    Dialog().SetKind(Kind::kPeriodicCheckByAccount);
    sites_chosen = {"A"};
    Dialog().OnSelectAccounts();
    EXPECT_FALSE(Dialog().IsEnabled(C::kRemove));
    // Calls the handler although the button is off: it checks for itself and does not open the
    // check list.
    Dialog().OnRemove();
    EXPECT_EQ(check_list_runs, 0);
    current_operator.may_remove = true;
    // Choosing again makes the dialog work out the state of Remove anew, now with the right
    // granted.
    Dialog().OnSelectAccounts();
    EXPECT_TRUE(Dialog().IsEnabled(C::kRemove));
    Dialog().OnRemove();
    EXPECT_EQ(check_list_runs, 1);
    // An empty choice replaces the earlier account, and Remove goes off again.
    sites_chosen.clear();
    Dialog().OnSelectAccounts();
    EXPECT_FALSE(Dialog().IsEnabled(C::kRemove));
}

TEST_P(ReportDialog, ControlsFollowTheKind) {
    // For each kind, the controls that must be on. Those in the tested range that are not named
    // must be off.
    const std::pair<int, std::vector<C::Control>> kinds[] = {
        {Kind::kPeriodicCheckStatus, {C::kPeriodicErrorsBox, C::kPeriodicMissedBox, C::kStartDatePicker}},
        {Kind::kPeriodicCheckByAccount, {C::kSelectAccountsForPeriodic}},
        {Kind::kBatchStatus, {C::kSelectBatches, C::kOnlyFailedBox}},
        {Kind::kBatchStatusByAccount, {C::kSelectAccountsForBatch, C::kAddDetailsBox}}};
    for (const auto& [kind, enabled] : kinds) {
        Dialog().SetKind(kind);
        // Steps through the enum by value, so it relies on these two being the ends of an unbroken
        // range. A control added outside that range would not be tested here.
        for (int control = C::kPeriodicErrorsBox; control <= C::kAddDetailsBox; ++control) {
            const bool expected =
                std::find(enabled.begin(), enabled.end(), static_cast<C::Control>(control)) != enabled.end();
            EXPECT_EQ(Dialog().IsEnabled(static_cast<C::Control>(control)), expected) << kind << "/" << control;
        }
    }
}

TEST_P(ReportDialog, TheDatePickerOpensOnYesterday) {
    // Half past midnight on the first of a month: the day before lies in another month. February
    // 2026 has 28 days, so the result is 28 February.
    now = LocalTime("2026-03-01 00:30:00");
    const DateTimeFields& start = Dialog().GetStartDate();
    EXPECT_EQ((std::vector<int>{start.year, start.month, start.day}), (std::vector<int>{2026, 2, 28}));
    EXPECT_EQ(Dialog().GetDateFormat(), "dd/MM/yyyy");
}

TEST_P(ReportDialog, AnExportThatCannotBeWrittenIsToldAndNotOpened) {
    // A file now has the name that the dialog below gets as its export folder, so the report
    // cannot be written there.
    ASSERT_TRUE(platform::writeFileAtomic(exports / "blocked", "a file where the folder should be"));
    // Built by hand and not taken from Dialog(), because this test needs its own export folder.
    // The opener records its calls, so opened staying empty shows that it was not called.
    CSQLEnterpriseManager dialog(AppServices{theMultiLang(), theService(), theService()}, db.connection(),
                                 current_operator, ReportClock{[this] { return now; }, [] { return true; }},
                                 exports / "blocked",
                                 [this](const std::filesystem::path& file, std::string*) {
                                     opened.push_back(file);
                                     return true;
                                 },
                                 {});
    dialog.OnInitDialog();
    dialog.OnRun();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialog.LastExport().size(), 1u);
    // The failed export still has its entry, marked as not written, and the one message names the
    // file.
    EXPECT_FALSE(dialog.LastExport()[0].written);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown[0].text.find("ReportOut.xls"), std::string::npos) << test.presenter.shown[0].text;
    EXPECT_NE(test.presenter.shown[0].caption.find("49380"), std::string::npos);
}

TEST_P(ReportDialog, AnExportNoProgramCanShowIsToldAsSavedWithItsPlace) {
    CSQLEnterpriseManager dialog(AppServices{theMultiLang(), theService(), theService()}, db.connection(),
                                 current_operator, ReportClock{[this] { return now; }, [] { return true; }}, exports / "",
                                 [](const std::filesystem::path&, std::string* error) {
                                     // The file has been written by the time this opener is
                                     // called; it just reports that nothing can show it. The error
                                     // pointer may be null, hence the check.
                                     if (error) *error = "no program to show it was found";
                                     return false;
                                 },
                                 {});
    dialog.OnInitDialog();
    dialog.OnRun();
    ASSERT_EQ(dialog.LastExport().size(), 1u);
    // A failed opener does not turn the export into a failed one: written stays true and the file
    // stays on disk.
    EXPECT_TRUE(dialog.LastExport()[0].written);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    const std::string& text = test.presenter.shown[0].text;
    EXPECT_NE(text.find(dialog.LastExport()[0].file.string()), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(dialog.LastExport()[0].file));
    // The message gives the full path and must not read like the one for a failed write; its
    // caption has another text number as well.
    EXPECT_EQ(text.find("not exported"), std::string::npos) << text;
    EXPECT_NE(test.presenter.shown[0].caption.find("48932"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Servers, ReportDialog, ::testing::Values(TestServer::SQLite), ServerName);

}  // namespace
