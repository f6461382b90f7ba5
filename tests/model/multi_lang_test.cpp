/*
 * Checks how the Language setting selects a UI_ catalogue file and what the text lookups return
 * with and without one. The setting is written first, then ChooseStartupLanguage applies it to a
 * CMultiLang, whose catalogue folder must already be set if a file is to be found. The last two
 * tests use no setting: one takes the language from the locale, the other runs the static menu
 * text helpers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "support/test_context.h"

TEST(MultiLang, EnglishLoadsNothingAndGivesDefaults) {
    TestContext test;
    ChooseStartupLanguage(theMultiLang());  // the test environment's language may be anything
    theService().WriteSetting("Settings", "Language", "English");
    CMultiLang texts;
    ChooseStartupLanguage(texts);
    EXPECT_FALSE(texts.IsLanguageLoaded());
    EXPECT_EQ(texts.GetLanguage(), "English");
    EXPECT_EQ(texts.GetText(32812, "built in"), "built in");
    // The preset value shows that a failed LoadText leaves its output alone.
    std::string out = "unchanged";
    EXPECT_FALSE(texts.LoadText(32812, out));
    EXPECT_EQ(out, "unchanged");
}

TEST(MultiLang, LowerCaseEnglishLooksForItsCatalogueAndFallsBack) {
    TestContext test;
    theService().WriteSetting("Settings", "Language", "english");
    CMultiLang texts;
    texts.SetCatalogueFolder(test.home());
    // The folder holds no catalogue for this spelling, so loading fails and the language reads
    // "English" again, not the "english" of the setting.
    ChooseStartupLanguage(texts);
    EXPECT_FALSE(texts.IsLanguageLoaded());
    EXPECT_EQ(texts.GetLanguage(), "English");
}

TEST(MultiLang, HebrewCatalogueTranslatesAndTurnsRightToLeft) {
    TestContext test;
    // Longer than a text may be: of these 600 characters GetText gives back the first 499.
    std::string long_text(600, 'x');
    test.folder.write("home/UI_Hebrew.txt", "57344\t\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n100\t" + long_text + "\n");
    // Both spellings must reach UI_Hebrew.txt, even where file names are case-sensitive.
    for (const char* setting : {"Hebrew", "HEBREW"}) {
        theService().WriteSetting("Settings", "Language", setting);
        CMultiLang texts;
        texts.SetCatalogueFolder(test.home());
        ChooseStartupLanguage(texts);
        EXPECT_TRUE(texts.IsLanguageLoaded()) << setting;
        EXPECT_TRUE(texts.IsRightToLeft()) << setting;
        EXPECT_EQ(texts.GetText(CTarvApp::kTitleTextId, "Keyvane Setwright"), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
        EXPECT_EQ(texts.GetText(100, ""), std::string(499, 'x'));
        EXPECT_EQ(texts.GetText(101, "default"), "default");
    }
}

TEST(MultiLang, LanguageThatIsNotAPlainNameIsIgnored) {
    TestContext test;
    test.folder.write("secret.txt", "1\tstolen\n");
    test.folder.write("UI_x.txt", "1\tstolen\n");
    // Pasted into a file name, the second setting would give home/UI_x/../../UI_x.txt, which
    // resolves to the UI_x.txt written beside home.
    for (const char* setting : {"../../secret", "x/../../UI_x", "..", "a\\b"}) {
        theService().WriteSetting("Settings", "Language", setting);
        CMultiLang texts;
        texts.SetCatalogueFolder(test.home());
        ChooseStartupLanguage(texts);
        EXPECT_FALSE(texts.IsLanguageLoaded()) << setting;
        EXPECT_EQ(texts.GetLanguage(), "English") << setting;
    }
    CMultiLang texts;
    texts.SetCatalogueFolder(test.home());
    // The file exists, so false here means that the path itself was refused.
    EXPECT_FALSE(texts.LoadLanguageDll("../UI_x.txt"));
}

TEST(MultiLang, SystemLanguageComesFromTheLocale) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the text that getenv points to; afterwards saved is
    // only compared with null.
    std::string keep = saved ? saved : "";
    ::setenv("LC_ALL", "he_IL.UTF-8", 1);
    CMultiLang texts;
    EXPECT_EQ(texts.GetSystemLanguage(), "Hebrew");
    // An empty name stands for the system language, which then also becomes the current one.
    EXPECT_EQ(texts.GetLanguageDllName(""), "UI_Hebrew.txt");
    EXPECT_EQ(texts.GetLanguage(), "Hebrew");
    EXPECT_EQ(texts.GetAnsiCodePage(), 1255);
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(CMultiLang().GetSystemLanguage(), "English");
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

TEST(MultiLang, SplitAtTabAndMenuItemTexts) {
    std::string caption, accelerator;
    // Blanks before the tab are dropped, while the tab stays with the accelerator.
    CMultiLang::SplitAtTab("Save  \tCtrl+S", caption, accelerator);
    EXPECT_EQ(caption, "Save");
    EXPECT_EQ(accelerator, "\tCtrl+S");
    CMultiLang::SplitAtTab("Close", caption, accelerator);
    EXPECT_EQ(caption, "Close");
    EXPECT_EQ(accelerator, "");
    // The dots and the accelerator come from the original item. A translation's own dots are not
    // doubled, and its own accelerator is dropped.
    EXPECT_EQ(CMultiLang::ComposeMenuItemText("Open...\tCtrl+O", "Ouvrir"), "Ouvrir...\tCtrl+O");
    EXPECT_EQ(CMultiLang::ComposeMenuItemText("Open...", "Ouvrir...\tAlt+O"), "Ouvrir...");
    EXPECT_EQ(CMultiLang::ComposeMenuItemText("Exit", "Quitter"), "Quitter");
    EXPECT_TRUE(CMultiLang::IsCjkCodePage(950));
    EXPECT_FALSE(CMultiLang::IsCjkCodePage(1252));
}
