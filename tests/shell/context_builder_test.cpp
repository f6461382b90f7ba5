/*
 * Checks that building a TestContext makes its objects the ones that global accessors such as
 * theApp() and theService() return, and that destroying it puts the enclosing context's objects
 * back. Two tests nest a second context in an inner block, so leaving the scope drives the
 * restore; the remaining one looks at how a home folder path is stored.
 */
#include <gtest/gtest.h>

#include "link/com_dlg.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "protocol/enrollment/enrollment_api.h"
#include "protocol/protocol2.h"
#include "shell/user.h"
#include "support/test_context.h"

TEST(ContextBuilder, EachContextHasItsOwnObjectsAndTheInnerOneIsCurrent) {
    TestContext outer;
    // 0x15 and disabled message boxes differ from the 0 and enabled state expected of a fresh
    // context, so sharing or resetting either object would show up.
    theApp().commandBusyMask = 0x15;
    theService().EnableMessageBoxes(false);
    CService* outer_service = &theService();
    {
        TestContext inner;
        EXPECT_NE(&theService(), outer_service);
        EXPECT_EQ(theApp().commandBusyMask, 0u);
        EXPECT_TRUE(theService().AreMessageBoxesEnabled());
        EXPECT_EQ(&AppContext::current(), &inner.context());
    }
    EXPECT_EQ(&theService(), outer_service);
    EXPECT_EQ(theApp().commandBusyMask, 0x15u);
    EXPECT_FALSE(theService().AreMessageBoxesEnabled());
}

TEST(ContextBuilder, HomeFolderEndsWithASeparatorAndKeepsStoredNames) {
    TestContext test;
    std::string home = theApp().m_strHomeDir;
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.back(), '/');
    EXPECT_EQ(std::filesystem::path(home), test.home() / "");
    std::filesystem::create_directories(test.folder / "Mixed Case");
    // The folder on disk is "Mixed Case"; given in lower case and without a final slash, the path
    // is stored with the disk's spelling and a slash added.
    theApp().SetHomeDir((test.folder / "mixed case").string());
    EXPECT_EQ(theApp().m_strHomeDir, (test.folder / "Mixed Case").string() + "/");
}

TEST(ContextBuilder, WiresEachContextsObjectsAndUnhooksTheInnerOnesFirst) {
    TestContext outer;
    AppContext& context = outer.context();
    EXPECT_EQ(installed_enrollment_library(), &context.enrollmentLibrary());
    EXPECT_EQ(theApp().m_pMessageLayer, &context.protocol());
    EXPECT_EQ(theApp().m_siteHooks.zoneTexts, &context.protocol());
    EXPECT_EQ(theApp().theComDlg, &context.comDlg());
    EXPECT_EQ(&theSitePanel(), &thePanel());
    ASSERT_NE(theApp().m_user, nullptr);
    EXPECT_EQ(theApp().m_currentOperator, theApp().m_user);
    {
        TestContext inner;
        EXPECT_EQ(installed_enrollment_library(), &inner.context().enrollmentLibrary());
        EXPECT_EQ(theApp().theComDlg, &inner.context().comDlg());
    }
    EXPECT_EQ(installed_enrollment_library(), &context.enrollmentLibrary());
    EXPECT_EQ(theApp().theComDlg, &context.comDlg());
}
