// The registry key wrapper over a key store file of its own: typed values,
// the stored forms of collections, rectangles and points, the listings and
// their limit, and the depth-first search the modem discovery uses.

#include "model/registry_ex.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/settings_store.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace {

class RegistryExTest : public ::testing::Test {
protected:
    RegistryRoot Root() { return RegistryRoot::LocalMachine(store); }
    // A key with one text value.
    void Key(const std::string& path, const std::string& name = "", const std::string& text = "") {
        CRegistryEx key(Root());
        ASSERT_TRUE(key.CreateKey(Root(), path));
        if (!name.empty()) {
            ASSERT_TRUE(key.WriteString(name, text));
        }
    }

    TestContext test;
    TempFolder folder;
    platform::SettingsStore store{KeyStorePath(folder.path())};
};

TEST_F(RegistryExTest, ValuesKeepTheirTypesAndMissingOnesLeaveTheOutputs) {
    CRegistryEx key(Root());
    ASSERT_TRUE(key.CreateKey(Root(), "SOFTWARE\\Corvell"));
    ASSERT_TRUE(key.WriteDword("Count", 0xFFFFFFFEu));
    EXPECT_EQ(key.GetLastType(), CRegistryEx::kTypeDword);
    EXPECT_EQ(key.GetLastSize(), 4u);
    ASSERT_TRUE(key.WriteString("Name", "Keyvane"));
    ASSERT_TRUE(key.WriteBinary("DCB", {1, 2, 3}));

    CRegistryEx again(Root());
    ASSERT_TRUE(again.Open(Root(), "software\\corvell"));  // names ignore case
    EXPECT_EQ(again.GetPath(), "software\\corvell");
    std::uint32_t number = 7;
    ASSERT_TRUE(again.ReadDword("Count", number));
    EXPECT_EQ(number, 0xFFFFFFFEu);
    std::string text;
    ASSERT_TRUE(again.ReadString("Name", text));
    EXPECT_EQ(text, "Keyvane");
    EXPECT_EQ(again.GetLastSize(), 8u);  // with its terminating zero
    std::vector<std::uint8_t> bytes;
    // A buffer smaller than the value: refused, as a value over 256 bytes is.
    EXPECT_FALSE(again.ReadBinary("DCB", bytes, 2));
    EXPECT_EQ(again.GetLastError(), CRegistryEx::kMoreData);
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(again.ReadBinary("DCB", bytes, 256));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));

    // Missing, of another type, or too long: false, and the output as it was.
    number = 7;
    EXPECT_FALSE(again.ReadDword("Nothing", number));
    EXPECT_EQ(again.GetLastError(), CRegistryEx::kNotFound);
    EXPECT_FALSE(again.ReadDword("Name", number));
    EXPECT_EQ(number, 7u);
    ASSERT_TRUE(key.WriteString("Long", std::string(200, 'x')));
    text = "kept";
    EXPECT_FALSE(again.ReadString("Long", text));
    EXPECT_EQ(again.GetLastError(), CRegistryEx::kMoreData);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(again.ValueExists("Long"));
    ASSERT_TRUE(again.DeleteValue("Long"));
    EXPECT_FALSE(again.ValueExists("Long"));
    EXPECT_FALSE(again.Open(Root(), "SOFTWARE\\Nobody"));
    EXPECT_EQ(again.GetLastError(), CRegistryEx::kNotFound);

    // A damaged value is bad data, never a crash.
    store.write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvell", "Broken", "hex:0g");
    store.write("HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvell", "Huge", "dword:99999999999");
    EXPECT_FALSE(again.ReadBinary("Broken", bytes, 256));
    EXPECT_FALSE(again.ReadDword("Huge", number));
    EXPECT_EQ(again.GetLastError(), CRegistryEx::kInvalidData);
    again.Close();
    EXPECT_FALSE(again.ReadString("Name", text));
}

TEST_F(RegistryExTest, RectanglesPointsAndArraysRoundTripInTheirStoredForms) {
    CRegistryEx key(Root());
    ASSERT_TRUE(key.CreateKey(Root(), "Shapes"));
    ASSERT_TRUE(key.WriteRect("Window", {1, 2, 3, 4}));
    EXPECT_EQ(key.GetLastType(), CRegistryEx::kShapeRect);
    RegistryRect rect;
    ASSERT_TRUE(key.ReadRect("Window", rect));
    EXPECT_EQ(rect, (RegistryRect{1, 2, 3, 4}));
    EXPECT_EQ(key.GetLastSize(), 16u);
    // Stored as top, bottom, left, right, 0.
    std::vector<std::uint32_t> stored(5);
    ASSERT_TRUE(key.ReadDwordArray("Window", stored));
    EXPECT_EQ(stored, (std::vector<std::uint32_t>{2, 4, 1, 3, 0}));
    ASSERT_TRUE(key.WritePoint("Spot", {-5, 6}));
    RegistryPoint point;
    ASSERT_TRUE(key.ReadPoint("Spot", point));
    EXPECT_EQ(point, (RegistryPoint{-5, 6}));

    // The caller sizes the array: cut, or filled with zeros.
    ASSERT_TRUE(key.WriteObject("Six", std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    std::vector<std::uint8_t> four(4);
    ASSERT_TRUE(key.ReadByteArray("Six", four));
    EXPECT_EQ(four, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    std::vector<std::uint8_t> eight(8);
    ASSERT_TRUE(key.ReadByteArray("Six", eight));
    EXPECT_EQ(eight, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(key.ReadObject("Six", whole));
    EXPECT_EQ(whole.size(), 6u);
    ASSERT_TRUE(key.WriteObject("Texts", std::vector<std::string>{"North", "", "Depot"}));
    std::vector<std::string> texts(3);
    ASSERT_TRUE(key.ReadStringArray("Texts", texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"North", "", "Depot"}));
    ASSERT_TRUE(key.WriteObject("Words", std::vector<std::uint16_t>{0xBEEF}));
    std::vector<std::uint16_t> words(1);
    ASSERT_TRUE(key.ReadWordArray("Words", words));
    EXPECT_EQ(words[0], 0xBEEF);
    // A count beyond the bytes is refused.
    store.write("HKEY_LOCAL_MACHINE\\Shapes", "Lying", "hex:ff00");
    EXPECT_FALSE(key.ReadObject("Lying", whole));
}

TEST_F(RegistryExTest, ListingsAndTheSearchForAKeyByItsValue) {
    Key("Enum\\Root\\0000", "Driver", "Ports\\0000");
    Key("Enum\\USB\\VID_1\\0001", "Driver", "MODEM\\0001");
    Key("Enum\\USB\\VID_1\\0001", "PORTNAME", "COM4");
    CRegistryEx hklm(Root());
    std::vector<std::string> names;
    ASSERT_TRUE(hklm.EnumSubKeys("Enum", names));
    EXPECT_EQ(names, (std::vector<std::string>{"Root", "USB"}));
    ASSERT_TRUE(hklm.EnumValues("Enum\\USB\\VID_1\\0001", names));
    EXPECT_EQ(names, (std::vector<std::string>{"Driver", "PORTNAME"}));
    EXPECT_FALSE(hklm.EnumSubKeys("Enum\\Nothing", names));

    // Letter case aside; the path itself first.
    EXPECT_EQ(hklm.FindKeyByValue("Enum", "Driver", "modem\\0001"), "Enum\\USB\\VID_1\\0001");
    EXPECT_EQ(hklm.FindKeyByValue("Enum\\Root\\0000", "Driver", "PORTS\\0000"), "Enum\\Root\\0000");
    EXPECT_EQ(hklm.FindKeyByValue("Enum", "Driver", "Modem\\0009"), "");

    // A name over 199 characters: the error box, false, the names before kept.
    Key("Long\\A");
    Key("Long\\" + std::string(200, 'z'));
    ASSERT_FALSE(hklm.EnumSubKeys("Long", names));
    EXPECT_EQ(names, std::vector<std::string>{"A"});
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_EQ(test.presenter.shown[0].text, "234 RegEnumKeyEx\nRegistryEx 1025");
    EXPECT_EQ(test.presenter.shown[0].caption, CRegistryEx::ErrorText(CRegistryEx::kMoreData));

    ASSERT_TRUE(hklm.DeleteKey(Root(), "Long"));
    EXPECT_FALSE(hklm.Open(Root(), "Long\\A"));
    EXPECT_FALSE(hklm.DeleteKey(Root(), ""));  // never the root
}

}  // namespace
