/*
 * Drives the service's message boxes through a TestContext whose presenter records each box and
 * plays back queued answers. A text found by number or passed in directly gets its icon and
 * buttons from its wording and a caption with the number, and goes to the presenter. Loading a
 * language changes the texts, the severity words and the reading direction. With the boxes
 * switched off nothing reaches the presenter, and the answer follows from the style alone.
 */
#include <gtest/gtest.h>

#include "model/app_services.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "support/test_context.h"

namespace mb = platform::mb;

TEST(ServiceMessages, SeverityWordGivesTheIconAndQuestionMarkGivesCancel) {
    TestContext test;
    struct Case {
        const char* text;
        // The word counts only when the text goes on after it: "Error" and "Note:" have five
        // characters and get no icon, while "Error:" and "Note:" with a line break have six and
        // do. Case is ignored, and "Nothing" does not match "Note".
        unsigned style;
    } cases[] = {
        {"Error", 0},  // no longer than the bound
        {"Error:", mb::IconError},
        {"errors found", mb::IconError},
        {"ERROR: x", mb::IconError},
        {"Note:", 0},
        {"Note:\n", mb::IconInformation},
        {"Warning:\nDo you wish to continue?", mb::OkCancel | mb::IconWarning},
        {"Nothing to see", 0},
        {"Is it?", mb::OkCancel},
    };
    for (const auto& c : cases) {
        theService().ShowClassifiedMessage(c.text, 7);
        // back() on an empty vector is undefined, so the test stops here if no box came.
        ASSERT_FALSE(test.presenter.shown.empty());
        EXPECT_EQ(test.presenter.shown.back().style, c.style) << c.text;
        EXPECT_EQ(test.presenter.shown.back().text, c.text);
    }
    EXPECT_EQ(test.presenter.shown.back().caption, "Keyvane Setwright [7]");
}

TEST(ServiceMessages, ApplicationErrorsGetTheVendorLine) {
    TestContext test;
    theService().ShowClassifiedMessage("Application Error:\n\nMemory block overflow.", 32821);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_EQ(test.presenter.shown[0].style, mb::IconError);
    EXPECT_EQ(
        test.presenter.shown[0].text,
        "Application Error:\n\nMemory block overflow.\n\nIf the problem reappears, please contact the software vendor");
}

TEST(ServiceMessages, ById_FromCatalogueThenOwnTableThenEmpty) {
    TestContext test;
    EXPECT_EQ(theService().ShowMessageById(33074), mb::IdOk);
    // rfind with position 0 finds the text only at the very start, so this is a prefix check.
    EXPECT_EQ(test.presenter.shown.back().text.rfind("Application Error:", 0), 0u);
    EXPECT_EQ(test.presenter.shown.back().caption, "Keyvane Setwright [33074]");
    theService().ShowMessageById(1);  // no text anywhere
    EXPECT_EQ(test.presenter.shown.back().text, "");
    EXPECT_EQ(test.presenter.shown.back().caption, "Keyvane Setwright [1]");
    theService().ShowClassifiedMessage("x", -1);
    EXPECT_EQ(test.presenter.shown.back().caption, "Keyvane Setwright [-1]");

    // The file holds a backslash and an n, which come out as a real line break in the box. The
    // loaded text wins over the built-in one for the same number.
    test.folder.write("home/UI_Dutch.txt", "33074\tLet op:\\nvertaald\n");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll(theMultiLang().GetLanguageDllName("Dutch")));
    theService().ShowMessageById(33074);
    EXPECT_EQ(test.presenter.shown.back().text, "Let op:\nvertaald");
}

TEST(ServiceMessages, TranslatedSeverityWordsWorkBesideTheEnglishOnes) {
    TestContext test;
    // Number 33050 supplies the warning word. It adds to the English word instead of replacing it,
    // as the second box shows.
    test.folder.write("home/UI_German.txt", "33050\tWarnung\n");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll(theMultiLang().GetLanguageDllName("German")));
    theService().ShowClassifiedMessage("Warnung:\nAchtung", 1);
    EXPECT_EQ(test.presenter.shown.back().style, mb::IconWarning);
    theService().ShowClassifiedMessage("Warning:\nAttention", 1);
    EXPECT_EQ(test.presenter.shown.back().style, mb::IconWarning);
}

TEST(ServiceMessages, SilentModeShowsNothingAndAgrees) {
    TestContext test;
    EXPECT_TRUE(theService().EnableMessageBoxes(false));
    EXPECT_FALSE(theService().AreMessageBoxesEnabled());
    EXPECT_EQ(theService().ShowMessageById(33074), mb::IdOk);
    struct Case {
        int style;
        // Styles 4 to 6 agree with Yes, 0 to 3 and -1 with OK. 0x34 is 4 with 0x30 on top and
        // still gives Yes.
        int answer;
    } cases[] = {{0, mb::IdOk},  {1, mb::IdOk},  {2, mb::IdOk},  {3, mb::IdOk},    {4, mb::IdYes},
                 {5, mb::IdYes}, {6, mb::IdYes}, {-1, mb::IdOk}, {0x34, mb::IdYes}};
    for (const auto& c : cases) EXPECT_EQ(theService().ShowMessage("Question?", c.style), c.answer) << c.style;
    EXPECT_TRUE(test.presenter.shown.empty());
    EXPECT_FALSE(theService().EnableMessageBoxes(true));
    // With the boxes back on, the queued No comes through; silent mode would have said Yes.
    test.presenter.answers.push_back(mb::IdNo);
    EXPECT_EQ(theService().ShowMessage("Question?", mb::YesNo), mb::IdNo);
    EXPECT_EQ(test.presenter.shown.back().caption, "Keyvane Setwright");
}

// Unattended modes switch the boxes through the interface they are handed
// and put back what they found, so a silent caller stays silent.
TEST(ServiceMessages, EnableMessageBoxesAnswersTheStateBeforeSoScopesRestoreIt) {
    TestContext test;
    UserMessages& messages = test.context().services().messages;
    struct Step {
        bool enable;
        // State before the step, so it equals enable of the step above it. The repeated values
        // check that setting the same state twice is reported correctly too.
        bool wereEnabled;
    } steps[] = {{false, true}, {false, false}, {true, false}, {true, true}};
    for (const auto& step : steps) {
        EXPECT_EQ(messages.EnableMessageBoxes(step.enable), step.wereEnabled) << step.enable;
        EXPECT_EQ(messages.AreMessageBoxesEnabled(), step.enable);
    }

    {
        SilentMessageBoxes outer(messages);
        EXPECT_FALSE(messages.AreMessageBoxesEnabled());
        EXPECT_EQ(messages.ShowMessage("Continue?", mb::YesNo), mb::IdYes);
        {
            SilentMessageBoxes inner(messages);
            EXPECT_EQ(messages.ShowMessageById(33074), mb::IdOk);
        }
        // The inner scope found the boxes off and leaves them off.
        EXPECT_FALSE(messages.AreMessageBoxesEnabled());
    }
    // The outer scope found the boxes on, so its end turns them on again.
    EXPECT_TRUE(messages.AreMessageBoxesEnabled());
    EXPECT_TRUE(test.presenter.shown.empty());
    test.presenter.answers.push_back(mb::IdNo);
    EXPECT_EQ(messages.ShowMessage("Continue?", mb::YesNo), mb::IdNo);
    EXPECT_EQ(test.presenter.shown.size(), 1u);
}

TEST(ServiceMessages, RightToLeftLanguagesTurnEveryBox) {
    TestContext test;
    test.folder.write("home/UI_Hebrew.txt", "1\tx\n");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll(theMultiLang().GetLanguageDllName("Hebrew")));
    theService().ShowClassifiedMessage("Note:\nhello", 1);
    EXPECT_EQ(test.presenter.shown.back().style, mb::IconInformation | mb::RightAligned | mb::RightToLeftReading);
    // A plain box gets both direction flags too, added to the style it was given.
    theService().ShowMessage("plain", mb::YesNo);
    EXPECT_EQ(test.presenter.shown.back().style, mb::YesNo | mb::RightAligned | mb::RightToLeftReading);
}
