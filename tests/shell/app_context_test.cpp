/*
 * Checks that a nested TestContext brings its own application and service objects with default
 * settings, that the outer ones return unchanged, and how the home folder's path is stored.
 */
#include <gtest/gtest.h>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "support/test_context.h"

TEST(AppContext, EachContextHasItsOwnObjectsAndTheInnerOneIsCurrent) {
    TestContext outer;
    theApp().commandBusyMask = 0x15;
    theService().EnableMessageBoxes(false);
    CService* outer_service = &theService();
    {
        TestContext inner;
        // The outer service is still alive here, so differing addresses prove two objects.
        EXPECT_NE(&theService(), outer_service);
        EXPECT_EQ(theApp().commandBusyMask, 0u);
        EXPECT_TRUE(theService().AreMessageBoxesEnabled());
        EXPECT_EQ(&AppContext::current(), &inner.context());
    }
    EXPECT_EQ(&theService(), outer_service);
    EXPECT_EQ(theApp().commandBusyMask, 0x15u);
    EXPECT_FALSE(theService().AreMessageBoxesEnabled());
}

TEST(AppContext, HomeFolderEndsWithASeparatorAndKeepsStoredNames) {
    TestContext test;
    std::string home = theApp().m_strHomeDir;
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.back(), '/');
    EXPECT_EQ(std::filesystem::path(home), test.home() / "");
    std::filesystem::create_directories(test.folder / "Mixed Case");
    // The folder is given in lower case, but the path keeps the name as the disk stores it and
    // gains a final separator.
    theApp().SetHomeDir((test.folder / "mixed case").string());
    EXPECT_EQ(theApp().m_strHomeDir, (test.folder / "Mixed Case").string() + "/");
}
