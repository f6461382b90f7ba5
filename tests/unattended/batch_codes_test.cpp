/*
 * Checks the numbers of account statuses, task statuses, task types and change results against
 * their English texts, then the grouping of account statuses into not done, done, failed and
 * succeeded.
 */
#include <gtest/gtest.h>

#include "english_texts.h"
#include "unattended/batch_codes.h"
#include "unattended/change_result.h"

namespace {

TEST(BatchCodes, EveryCodeHasItsTextAndAnyOtherShowsAsItsNumber) {
    EnglishTexts texts;
    EXPECT_EQ(AccountStatusText(texts, -1), "Waiting for execution");
    EXPECT_EQ(AccountStatusText(texts, 21), "Line was Disconnected (Not all the data was transfer)");
    EXPECT_EQ(AccountStatusText(texts, 100), "Deleted");
    EXPECT_EQ(AccountStatusText(texts, 42), "42");
    EXPECT_EQ(TaskStatusText(texts, 2), "Finished with errors");
    EXPECT_EQ(TaskStatusText(texts, 4), "4");
    EXPECT_EQ(TaskTypeName(texts, 3), "Template");
    EXPECT_EQ(TaskTypeName(texts, 7), "");
    // An unknown change result keeps its brackets with nothing after the equals sign, while an
    // unknown task type gives an empty string.
    EXPECT_EQ(GetChangeResultText(texts, 7), "(7 = Protected Data)");
    EXPECT_EQ(GetChangeResultText(texts, 9), "(9 = )");
}

TEST(BatchCodes, TheCountedGroups) {
    for (int status : {-1, 0}) EXPECT_TRUE(IsAccountNotDone(status));
    for (int status : {1, 2, 99}) EXPECT_TRUE(IsAccountDone(status));
    // 100 is the deleted status, so it counts neither as done nor as failed.
    EXPECT_FALSE(IsAccountDone(100));
    EXPECT_FALSE(IsAccountFailed(1));
    EXPECT_TRUE(IsAccountFailed(41));
    EXPECT_FALSE(IsAccountFailed(100));
    EXPECT_TRUE(IsAccountSucceeded(1));
}

}  // namespace
