// The server settings sheet's window offscreen over its controller, with
// the tables of a sample site. With TARV_SCREENSHOT_DIR set it leaves a
// picture of each page.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimeEdit>

#include "model/ui/qt_text.h"
#include "site_fixture.h"
#include "support/qt_application.h"
#include "support/recording_services.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "unattended/server_profile.h"
#include "unattended/server_settings.h"
#include "unattended/ui/server_settings_view.h"

namespace {

namespace sp = server_profile;

// Records a failure but still returns null, since ASSERT_NE cannot be used in a function that
// returns a value; a caller that uses the result at once would then dereference null. The search
// covers the whole widget tree, so a name used on both table pages has to be looked up from its
// page.
template <typename T>
T* Find(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Each test builds a controller over the recorded services and a view over that controller, works
// the widgets, and then checks the controller or the profile. The controller is declared before
// its view, so it is destroyed after it.
class ServerSettingsWindow : public ::testing::Test {
protected:
    ServerSettingsWindow() : services(recording.Services()) {
        // Qt needs the application object before the first widget is made, so this stands in the
        // constructor, ahead of every test body.
        testApplication();
        site.BuildSample("harbour64");
        site.Open("harbour64");
    }
    ServerSettingsSite Site(bool old_generation, bool server_running) {
        ServerSettingsSite result;
        // Reads the open document, so the constructor must have built and opened the sample site
        // first.
        result.tables = ServerTablesOf(&site.Document(), recording.texts);
        result.defaultFolder = folder.path().string();
        result.oldGenerationOffered = old_generation;
        result.serverRunning = server_running;
        return result;
    }
    std::string Value(const char* section, const char* entry) const {
        return recording.settings.GetSetting(section, entry, "<missing>");
    }

    SiteFixture site;
    // Declared before `services`, which is initialized from it.
    RecordingServices recording;
    AppServices services;
    TempFolder folder;
};

TEST_F(ServerSettingsWindow, TheSiteTablesOfferedLeaveOutIdsWithoutADigit) {
    const std::vector<ServerTable> tables = ServerTablesOf(&site.Document(), recording.texts);
    ASSERT_FALSE(tables.empty());
    bool event_log = false;
    for (const ServerTable& table : tables) event_log = event_log || (table.id == 7 && table.name == "Event log");
    EXPECT_TRUE(event_log);
    // The offered tables can be read without showing the page, which this test relies on.
    CServerSettings sheet(services, Site(false, false));
    for (const ServerTable& table : sheet.TablePage(0).Tables()) EXPECT_LT(table.id, 60) << table.name;
    EXPECT_LT(sheet.TablePage(0).Tables().size(), tables.size());  // 60 and 62 are listed by the site
    // A null document gives an empty list, so a sheet can be set up with no site open.
    EXPECT_TRUE(ServerTablesOf(nullptr, recording.texts).empty());
}

TEST_F(ServerSettingsWindow, GeneralPageShowsAndForwardsItsValues) {
    // The profile is filled before the sheet is built, so that the values are there when General
    // opens.
    recording.settings.WriteSetting(sp::kSection, sp::kStartOfWorkingTime, "1020");
    recording.settings.WriteSetting(sp::kSection, sp::kEndOfWorkingTime, "480");
    recording.settings.WriteSetting(sp::kSection, sp::kIntervalOld, "2");
    CServerSettings sheet(services, Site(true, false));
    CServerSettingsView view(sheet, recording.texts);
    view.show();
    EXPECT_EQ(ToStdString(view.windowTitle()), "Server Options Settings");
    auto* pages = Find<QTabWidget>(view, "pages");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(ToStdString(pages->tabText(0)), "General");
    EXPECT_EQ(ToStdString(pages->tabText(1)), "On First Time");
    EXPECT_EQ(ToStdString(pages->tabText(2)), "Periodic");

    // 480 minutes is 8:00 and 1020 minutes is 17:00.
    EXPECT_EQ(Find<QTimeEdit>(view, "endTime")->time(), QTime(8, 0));
    EXPECT_EQ(Find<QTimeEdit>(view, "startTime")->time(), QTime(17, 0));
    auto* old_interval = Find<QComboBox>(view, "oldInterval");
    EXPECT_TRUE(old_interval->isVisible());
    // The profile's 2 selects the row with the text "7": the stored number is a code, not the text
    // shown.
    EXPECT_EQ(ToStdString(old_interval->currentText()), "7");
    EXPECT_EQ(ToStdString(Find<QLineEdit>(view, "newInterval")->text()), "14");
    EXPECT_FALSE(Find<QLineEdit>(view, "modemString")->isEnabled());
    auto* apply = Find<QPushButton>(view, "applyButton");
    EXPECT_FALSE(apply->isEnabled());
    SaveScreenshot(view, "server_settings_general");

    // Clicking the widget tests the whole path from its signal through the controller and back to
    // the enabled states of the modem string and the Apply button.
    Find<QCheckBox>(view, "callerId")->click();
    EXPECT_TRUE(Find<QLineEdit>(view, "modemString")->isEnabled());
    EXPECT_TRUE(apply->isEnabled());
    Find<QTimeEdit>(view, "endTime")->setTime(QTime(9, 30));
    old_interval->setCurrentIndex(4);
    auto* new_interval = Find<QLineEdit>(view, "newInterval");
    // insert() replaces the selected text; without the selection the new digits would join the old
    // "14".
    new_interval->selectAll();
    new_interval->insert("30");
    apply->click();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(Value(sp::kSection, sp::kCallerId), "1");
    // 9:30 is 9 * 60 + 30 = 570. The start time was not touched and is written back as it was
    // read.
    EXPECT_EQ(Value(sp::kSection, sp::kEndOfWorkingTime), "570");
    EXPECT_EQ(Value(sp::kSection, sp::kStartOfWorkingTime), "1020");
    EXPECT_EQ(Value(sp::kSection, sp::kIntervalOld), "3");
    EXPECT_EQ(Value(sp::kSection, sp::kIntervalNew), "30");
    EXPECT_EQ(Value(sp::kSection, sp::kSaveToFolder), folder.path().string() + "/");
}

TEST_F(ServerSettingsWindow, WithoutTheSwitchAndWhileTheServerRuns) {
    CServerSettings sheet(services, Site(false, true));
    CServerSettingsView view(sheet, recording.texts);
    view.show();
    // These checks mean something only after show(): before it, isVisible() is false for any child
    // widget.
    EXPECT_FALSE(Find<QComboBox>(view, "oldInterval")->isVisible());
    EXPECT_FALSE(Find<QLabel>(view, "oldGenerationLabel")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(view, "callerId")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(view, "modemString")->isEnabled());
    SaveScreenshot(view, "server_settings_general_server_running");
}

TEST_F(ServerSettingsWindow, TablePagesListEveryOfferedTableAndScroll) {
    recording.settings.WriteSetting(sp::kPeriodicSection, sp::kTablesList, std::string(60, '1'));
    // More tables than the original page had boxes for (23).
    ServerSettingsSite more = Site(false, false);
    // The ids stay below 60, so all six additions are offered and none is filtered out.
    for (int id = 50; id <= 55; ++id) more.tables.push_back({"Extra table " + std::to_string(id), id});
    CServerSettings sheet(services, std::move(more));
    CServerSettingsView view(sheet, recording.texts);
    view.show();
    auto* pages = Find<QTabWidget>(view, "pages");
    pages->setCurrentIndex(CServerSettings::kFirstCallPage);
    EXPECT_EQ(sheet.GetActivePage(), CServerSettings::kFirstCallPage);
    QWidget* first_call = Find<QWidget>(view, "firstCallPage");
    // Searched from the page and not from the window, because the Periodic page has a list of the
    // same name.
    auto* list = first_call->findChild<QListWidget*>("tableList");
    ASSERT_NE(list, nullptr);
    const int offered = static_cast<int>(sheet.TablePage(0).Tables().size());
    ASSERT_EQ(list->count(), offered);
    EXPECT_GT(offered, 23);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());  // more than fit
    EXPECT_TRUE(Find<QPushButton>(view, "applyButton")->isEnabled());  // opening counts as a change
    SaveScreenshot(view, "server_settings_first_call");

    // Changing the item must reach the controller at once, before any Apply; the next line reads
    // it there.
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(sheet.TablePage(0).IsTableChecked(0));
    first_call->findChild<QCheckBox*>("updateTime")->click();
    EXPECT_TRUE(sheet.TablePage(0).GetUpdateTime());

    pages->setCurrentIndex(CServerSettings::kPeriodicPage);
    QWidget* periodic = Find<QWidget>(view, "periodicPage");
    auto* periodic_list = periodic->findChild<QListWidget*>("tableList");
    ASSERT_NE(periodic_list, nullptr);
    // The stored list is sixty ones, so each offered row must start ticked, whatever its id.
    for (int row = 0; row < periodic_list->count(); ++row)
        EXPECT_EQ(periodic_list->item(row)->checkState(), Qt::Checked) << row;
    periodic->findChild<QCheckBox*>("systemStatus")->click();
    SaveScreenshot(view, "server_settings_periodic");

    Find<QPushButton>(view, "okButton")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // One table out of many is ticked, which gives 1. Row 0 is the table with id 0, hence the
    // leading one in the list below.
    EXPECT_EQ(Value(sp::kFirstCallSection, sp::kCustomizeFullTransfer), "1");
    EXPECT_EQ(Value(sp::kFirstCallSection, sp::kTablesList), "1" + std::string(59, '0'));
    EXPECT_EQ(Value(sp::kFirstCallSection, sp::kUpdateTimeAndDate), "1");
    // Still 2, as no table was unticked on this page; only the system status box was clicked.
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kCustomizeFullTransfer), "2");
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kGetSystemStatus), "1");
}

TEST_F(ServerSettingsWindow, OkStaysOpenOnARefusal) {
    CServerSettings sheet(services, Site(false, false));
    CServerSettingsView view(sheet, recording.texts);
    view.show();
    // Leaves General so that the refusal has to bring it back. The interval field is still found
    // and edited while its page is hidden.
    Find<QTabWidget>(view, "pages")->setCurrentIndex(CServerSettings::kPeriodicPage);
    auto* interval = Find<QLineEdit>(view, "newInterval");
    interval->selectAll();
    // 300 is above the limit of 255, so OK must refuse it.
    interval->insert("300");
    Find<QPushButton>(view, "okButton")->click();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(Find<QTabWidget>(view, "pages")->currentIndex(), CServerSettings::kGeneralPage);
    EXPECT_EQ(recording.messages.shown.size(), 1u);
    // The Periodic page was opened and would have been written by a successful OK, so the missing
    // entry shows that the refusal stopped it too.
    EXPECT_EQ(Value(sp::kPeriodicSection, sp::kTablesList), "<missing>");
}

}  // namespace
