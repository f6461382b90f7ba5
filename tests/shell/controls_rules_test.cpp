// The rules of the shared controls, without a display: which keys reach
// the owner, what the code edit box takes, how the check list keeps checks
// and selection together, and what the message list shows.

#include <gtest/gtest.h>

#include "model/multi_lang.h"
#include "shell/check_list_rule.h"
#include "shell/col_key_rules.h"
#include "shell/edit_ex_filter.h"
#include "shell/message_list.h"
#include "support/test_context.h"

// Runs a table through the three key functions. `owner` says whether the control has one, `posted`
// lists the keys sent to it in order, and `consumed` means the control must not handle the key
// itself. With an owner, Up in an edit box posts Escape, then Up, and is consumed; without one it
// posts nothing and stays with the box.
TEST(ColKeyRules, WhatReachesTheOwnerAndWhatTheControlSees) {
    enum Control { Edit, ComboClosed, ComboOpen, Static };
    struct Case {
        Control control;
        int key;
        bool owner;
        std::vector<int> posted;
        bool consumed;
        // Compared just when the key isn't consumed, so the value in a consumed row, such as
        // vk::Up for the edit box's Up, has no effect.
        int passed;
    } cases[] = {
        {Edit, vk::Return, true, {vk::Return}, false, vk::Return},
        {Edit, vk::Up, true, {vk::Escape, vk::Up}, true, vk::Up},
        {Edit, vk::Down, true, {vk::Escape, vk::Down}, true, vk::Down},
        {Edit, vk::Delete, true, {vk::Delete}, false, vk::Delete},
        {Edit, vk::Digit0, true, {}, false, vk::Digit0},
        {Edit, vk::LetterA, true, {}, false, vk::LetterA},
        {Edit, vk::Up, false, {}, false, vk::Up},
        {Edit, vk::Return, false, {}, false, vk::Return},
        {ComboClosed, vk::Down, true, {vk::Escape}, true, vk::Escape},
        {ComboClosed, vk::Left, true, {vk::Escape}, true, vk::Escape},
        {ComboClosed, vk::Tab, true, {vk::Tab}, true, vk::Tab},
        {ComboClosed, vk::Space, true, {}, false, vk::Space},
        {ComboClosed, vk::Digit0 + 5, true, {}, false, vk::Digit0 + 5},
        {ComboClosed, vk::Down, false, {}, true, vk::Escape},  // dropped: it must not cancel the window
        {ComboClosed, vk::Return, false, {}, false, vk::Return},
        {ComboOpen, vk::Down, true, {}, false, vk::Down},
        {ComboOpen, vk::Return, true, {vk::Return}, true, vk::Return},
        {Static, vk::Return, true, {vk::Return}, false, vk::Return},
        {Static, vk::Space, true, {}, false, vk::Space},
        {Static, vk::Escape, false, {}, false, vk::Escape},
    };
    for (const Case& c : cases) {
        KeyForwarding result;
        switch (c.control) {
        case Edit: result = ColEditKey(c.key, c.owner); break;
        case ComboClosed: result = ColComboKey(c.key, false, c.owner); break;
        case ComboOpen: result = ColComboKey(c.key, true, c.owner); break;
        case Static: result = ColStaticKey(c.key, c.owner); break;
        }
        // The rows share the assertions below, so this trace is what tells which row failed; the
        // control prints as its enum number, 0 for Edit.
        SCOPED_TRACE(testing::Message() << "control " << c.control << " key " << c.key << " owner " << c.owner);
        EXPECT_EQ(result.posted, c.posted);
        EXPECT_EQ(result.consumed, c.consumed);
        if (!result.consumed) {
            EXPECT_EQ(result.passedKey, c.passed);
        }
    }
}

TEST(EditExFilter, OnlyHexDigitsDotAndBackspace) {
    // 0x30 and 0x39, 0x41 and 0x46, 0x61 and 0x66 are the ends of the accepted ranges; 0x47 in the
    // refused list is the first value past F.
    for (std::uint32_t c : {0x30u, 0x39u, 0x41u, 0x46u, 0x61u, 0x66u, 0x2Eu, 0x08u})  // 0 9 A F a f . Backspace
        EXPECT_TRUE(EditExAcceptsChar(c)) << c;
    // G z - space Enter Ctrl+V NUL, an Arabic-Indic zero, a full-width A
    for (std::uint32_t c : {0x47u, 0x7Au, 0x2Du, 0x20u, 0x0Du, 0x16u, 0x00u, 0x660u, 0xFF21u})
        EXPECT_FALSE(EditExAcceptsChar(c)) << c;
}

// `now` is the row as it stands just after the change and `after` is what the rule makes of it.
// Unticking a selected row arrives as CheckToggled with {true, false} and comes back checked,
// while unticking an unselected row leaves both flags off. In these cases the two flags always end
// up equal.
TEST(CheckListRule, ChecksFollowTheSelection) {
    struct Case {
        CheckListChange change;
        CheckListRow now;
        CheckListRow after;
    } cases[] = {
        {CheckListChange::Selected, {true, false}, {true, true}},      // selecting checks
        {CheckListChange::Deselected, {false, true}, {false, false}},  // leaving the selection unchecks
        {CheckListChange::CheckToggled, {true, false}, {true, true}},  // a selected row keeps its check
        {CheckListChange::CheckToggled, {false, true}, {true, true}},  // ticking selects
        {CheckListChange::CheckToggled, {false, false}, {false, false}},
    };
    for (const Case& c : cases) {
        const CheckListRow after = FollowCheckListChange(c.change, c.now);
        EXPECT_EQ(after.selected, c.after.selected);
        EXPECT_EQ(after.checked, c.after.checked);
    }
}

TEST(MessageList, FiftySixRowsWithTheProgramsOwnTexts) {
    TestContext test;
    // A catalogue line is id, tab, text, and has to be on disk before LoadLanguageDll reads it.
    // This one covers 32842 alone, so 32841 shows the fallback to the program's own text.
    test.folder.write("home/UI_Test.txt", "32842\tDescarga terminada\n");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll("UI_Test.txt"));
    const std::vector<MessageListRow> rows = MessageListRows();
    ASSERT_EQ(rows.size(), 56u);
    EXPECT_EQ(rows.front().textId, 32812);
    EXPECT_EQ(rows[1].textId, 32816);
    EXPECT_EQ(rows.back().textId, 33074);
    // Looks a row up by its id. The "<missing>" result keeps an absent row apart from one whose
    // text is empty, which is what 32831 is expected to have.
    auto row = [&](int id) {
        for (const auto& r : rows)
            if (r.textId == id) return r.text;
        return std::string("<missing>");
    };
    EXPECT_EQ(row(32841), "Note:\n\nUpload finished successfully.");  // the program's own
    EXPECT_EQ(row(32842), "Descarga terminada");                      // the catalogue's
    EXPECT_EQ(row(32831), "");
    EXPECT_NE(row(33073).find("[%d,%d]"), std::string::npos);  // placeholders as they are
}
