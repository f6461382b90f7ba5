/*
 * Builds site files byte by byte, opens them through a document and checks what lands in the
 * tables, the zone names and the panel's memory image; other tests save sites and inspect the
 * bytes written. The builders at the top must agree: SiteModel sets how many texts a file holds,
 * Texts supplies them in order and SiteBytes lays them out for the chosen version. A model has to
 * be in the home folder and the catalogue loaded before its site file can open. Refused files are
 * judged by the last message and the document state left behind.
 */
#include <gtest/gtest.h>

#include "model/byte_stream.h"
#include "model/service.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/files.h"
#include "platform/text.h"
#include "site_fixture.h"

namespace {

// Tables 0, 2, 6, 39 and 34 keep their texts in the site file.
std::string SiteModel(int type = 0, int subtype = 5, std::uint32_t flags = 1, const std::string& extra = "") {
    // Names with {n} are numbered from 1 up to repeat, so table 0 has the columns Field 1 to Field
    // 10 and column index 7 is Field 8. The extra text lands after the columns of table 5, so
    // callers pass whole tables that begin with their own table line.
    return "model: name = Site; type = " + std::to_string(type) + "; subtype = " + std::to_string(subtype) +
           "; flags = " + std::to_string(flags) +
           "; template = Site.tvx\n"
           "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
           "column: name = Field {n}; type = panel-value; repeat = 10\n"
           "table: id = 2; name = User codes; flags = multi; kind = 2; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Installer; type = panel-value; kind = hex-display|hex-digits|code; address = 522; bits = "
           "16\n"
           "column: name = Comments; type = panel-value\n"
           "table: id = 6; name = Keyfobs; flags = multi; kind = 40; rows = 2\n"
           "column: name = K{n}; type = panel-value; repeat = 4\n"
           "column: name = Id; type = panel-value; kind = hex-display|hex-digits8; address = 0x100; bits = 32; step = "
           "4\n"
           "column: name = Last; type = panel-value\n"
           "table: id = 7; name = Log; flags = multi; kind = 7; rows = 1\n"
           "column: name = Byte; type = panel-value; kind = hex-display; address = 0x400; bits = 8\n"
           "table: id = 5; name = Zone names; flags = multi; kind = 29; rows = 2\n"
           "column: name = #; type = row-number\n"
           "column: name = Text; type = panel-value\n"
           "column: name = Location; type = option-list; address = 0x300; bits = 8; step = 1; options = "
           "Hall|Den|Custom 1|Custom 2\n" +
           extra;
}

// The parts of a site file before they are laid out. The defaults describe a version 6 file of
// model 0/5, the same model SiteModel gives by default, so a test sets just the parts it is about.
// The number of texts is not checked here: one too few or too many shifts what a reader takes
// after them.
struct SiteBytes {
    std::uint32_t version = 6;
    std::uint8_t type = 0, subtype = 5;
    std::vector<std::string> texts;
    std::string image;
    std::vector<std::pair<std::uint32_t, std::string>> zones;
    bool imageLength = true;

    // Writes the parts in file order, leaving out what the version did not have yet: model bytes
    // come in at 4, the image length at 5, the zone names at 6. A version 6 file without zone
    // names still carries their count, so it ends in four zero bytes.
    std::string Build() const {
        ByteWriter out;
        out.WriteU32(version);
        for (const char* text : {"AA", "0", "Dammy", "Dammy"}) out.WriteArchiveText(text);
        if (version >= 4) {
            out.WriteU8(type);
            out.WriteU8(subtype);
        }
        for (const auto& text : texts) out.WriteArchiveText(text);
        // Before version 5 nothing in the file tells how long the image is, so the caller has to
        // supply an image of CTarvDoc::kLegacyImageLength bytes.
        if (version >= 5 && imageLength) out.WriteU32(static_cast<std::uint32_t>(image.size()));
        out.WriteBytes(image);
        if (version >= 6) {
            out.WriteU32(static_cast<std::uint32_t>(zones.size()));
            for (const auto& [zone, name] : zones) {
                out.WriteU32(zone);
                out.WriteArchiveText(name);
            }
        }
        return out.Take();
    }
};

// The texts of tables 0, 2 and 6 (with a given count per keyfob row).
std::vector<std::string> Texts(int keyfob_columns, const std::string& mode7 = "7", const std::string& mode9 = "9") {
    // Row by row, table 0 first, then 2, then 6, as the reader takes them. The text names its own
    // cell, so k12 is keyfob row 1, column 2, and a reader that slips by one text is noticed. With
    // 6 keyfob columns the list has 10 + 2 * 3 + 2 * 6 = 28 entries.
    std::vector<std::string> texts;
    for (int c = 0; c < 10; ++c) texts.push_back(c == 7 ? mode7 : c == 9 ? mode9 : "a" + std::to_string(c));
    for (int r = 0; r < 2; ++r)
        for (const char* t : {"1", "1234", "note"}) texts.push_back(t + std::to_string(r));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < keyfob_columns; ++c) texts.push_back("k" + std::to_string(r) + std::to_string(c));
    return texts;
}

std::string Image(std::size_t size) {
    // Byte i holds the low eight bits of i * 7, so the pattern starts again after 256 bytes:
    // offset 37 gives 259, stored as 3.
    std::string image(size, '\0');
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>(i * 7);
    return image;
}

// gtest builds a new object for each test, so the site, its document and the path start afresh.
class SiteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        site.WriteModel("site", SiteModel());
        site.Open("site");
        // Drops whatever the setup itself showed, so that tests counting messages or taking the
        // last one see their own.
        site.test.presenter.shown.clear();
    }
    bool OpenBytes(const std::string& bytes, const std::string& name = "acme.tvx") {
        // The full name is kept in path because some tests look at the file, or at its lock, after
        // the open was refused. A second call with the same name replaces the earlier file.
        path = site.test.folder.write("sites/" + name, bytes).string();
        return site.Document().OnOpenDocument(path);
    }
    // Needs at least one message: back() on an empty vector is undefined, so test for emptiness
    // first where a message is not certain.
    const std::string& LastMessage() { return site.test.presenter.shown.back().text; }

    SiteFixture site;
    std::string path;
};

}  // namespace

TEST_F(SiteFileTest, SavedSiteReadsBackWhole) {
    CTarvDoc& document = site.Document();
    site.Table(0).SetValue(0, 1, "Acme Ltd");
    site.Table(2).SetValue(1, 1, "4321");
    // SetValue alone changes the text in the table. This call carries the code into the panel's
    // image, from which codes are restored when a site file is opened.
    thePanel().SetCellValue(&site.Table(2), 1, 1, false);
    site.Table(2).SetValue(0, 2, "front desk");
    site.Table(6).SetValue(1, 5, "last");
    document.GetZoneNames().SetName(2, "Garage");
    thePanel().Image().Write(0x400, {0x5A});
    const std::string target = (site.test.folder / "sites").string();
    // The target folder has to exist before the save; a path through folders that do not exist
    // makes OnSaveDocument fail.
    std::filesystem::create_directories(target);
    ASSERT_TRUE(document.OnSaveDocument(target + "/acme.tvx"));
    EXPECT_EQ(document.GetTitle(), "acme.tvx");

    // Wipes the byte after saving, so the 5A expected below can come from nowhere but the file.
    thePanel().Image().Write(0x400, {0});
    ASSERT_TRUE(document.OnOpenDocument(target + "/acme.tvx"));
    EXPECT_EQ(site.Table(0).GetValue(0, 1), "Acme Ltd");
    EXPECT_EQ(site.Table(2).GetValue(1, 1), "4321");
    EXPECT_EQ(site.Table(2).GetValue(0, 2), "front desk");
    EXPECT_EQ(site.Table(6).GetValue(1, 5), "last");
    EXPECT_EQ(site.Table(7).GetValue(0, 0), "5A");
    EXPECT_EQ(document.GetZoneNames().GetNameAt(0), "Garage");
    // The name given to zone 2 also replaces the option at index 2 of the Location column, which
    // the model calls Custom 1.
    EXPECT_EQ(site.Table(5).GetOptionText(2, 2), "Garage");
    EXPECT_EQ(document.GetSiteFileVersion(), 6);
    EXPECT_FALSE(thePanel().IsSiteChanged());
}

TEST_F(SiteFileTest, AccessCodesAreScrambledOnEverySave) {
    CTableDef& codes = site.Table(2);
    codes.SetValue(0, 1, "1234");
    codes.SetValue(1, 1, "*#");  // outside the plain alphabet: kept as it is
    std::string first, second;
    // Scrambling picks among several results, so two writes may happen to agree. The loop tries up
    // to 20 times and stops at the first pair that differs.
    for (int attempt = 0; attempt < 20 && first == second; ++attempt) {
        ByteWriter a, b;
        codes.WriteValues(a, 1252);
        codes.WriteValues(b, 1252);
        first = a.Bytes();
        second = b.Bytes();
    }
    EXPECT_NE(first, second);
    // Since no character of the plain alphabet maps to itself, the scrambled code cannot still
    // read 1234.
    EXPECT_EQ(first.find("1234"), std::string::npos);
    EXPECT_NE(first.find("*#"), std::string::npos);
    for (const auto& bytes : {first, second}) {
        CTableDef copy;
        copy.CopyFrom(codes);
        // The copy supplies the table layout for reading. Its code is emptied first, so the 1234
        // found afterwards must have been read and descrambled from the bytes.
        copy.SetValue(0, 1, "");
        ByteReader in(bytes);
        copy.ReadValues(in, 6, 1252);
        EXPECT_EQ(copy.GetValue(0, 1), "1234");
        EXPECT_EQ(copy.GetValue(1, 1), "*#");
    }
    // Through a whole site file the codes come back from the image.
    thePanel().SetCellValue(&codes, 0, 1, false);
    ASSERT_TRUE(OpenBytes(site.Document().StoreSiteFile()));
    EXPECT_EQ(site.Table(2).GetValue(0, 1), "1234");

    CService& service = theService();
    // Scrambling a digit must change it, and descrambling must lead back to it whichever of the
    // possible results was picked. Lower case letters are outside this alphabet and pass through.
    for (char c : std::string("0123456789ABCDEF")) {
        const char scrambled = service.ScrambleCodeChar(c);
        EXPECT_NE(scrambled, c);
        EXPECT_EQ(service.DescrambleCodeChar(scrambled), c);
    }
    EXPECT_EQ(service.ScrambleCodeChar('a'), 'a');
}

TEST_F(SiteFileTest, ReadsEveryVersion) {
    struct Case {
        std::uint32_t version;
        int keyfob_columns;
        bool zones;
    } cases[] = {{1, 3, false}, {2, 4, false}, {3, 6, false}, {4, 6, false}, {5, 6, false}, {6, 6, true}};
    for (const auto& c : cases) {
        SiteBytes file;
        file.version = c.version;
        file.texts = Texts(c.keyfob_columns);
        // Versions 1 to 4 get the fixed legacy length, as they store no length of their own. Both
        // sizes must reach past 0x400, the byte that table 7 shows.
        file.image = Image(c.version >= 5 ? 0x500 : CTarvDoc::kLegacyImageLength);
        file.zones = {{3, "Shed"}};
        // The catalogue is reloaded after writing the file, otherwise the 0/0 model would not be
        // found and the open would be refused.
        if (c.version <= 3) {  // no model bytes: the model is 0/0
            site.WriteModel("zero", SiteModel(0, 0));
            site.LoadCatalogue();
        }
        site.Table(6).SetValue(0, 5, "before");
        ASSERT_TRUE(OpenBytes(file.Build()))
            << c.version << " " << (site.test.presenter.shown.empty() ? "" : LastMessage());
        EXPECT_EQ(site.Table(0).GetValue(0, 3), "a3") << c.version;
        EXPECT_EQ(site.Table(2).GetValue(1, 2), "note1") << c.version;
        // Checks the last keyfob text of the second row. If version 1 were read with 6 columns a
        // row instead of 3, row 1 would start three texts too late and k12 would not be in column
        // 2.
        EXPECT_EQ(site.Table(6).GetValue(1, c.keyfob_columns - 1), "k1" + std::to_string(c.keyfob_columns - 1));
        // The older versions kept fewer keyfob columns; the others keep their texts.
        if (c.keyfob_columns < 6) {
            EXPECT_NE(site.Table(6).GetValue(0, 5), "k05") << c.version;
        }
        // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
        // otherwise be widened with its sign and print as more than two digits.
        EXPECT_EQ(site.Table(7).GetValue(0, 0), platform::format("%02X", static_cast<unsigned char>(file.image[0x400])))
            << c.version;
        EXPECT_EQ(site.Document().GetZoneNames().GetCount(), c.zones ? 1 : 0) << c.version;
        EXPECT_EQ(site.Document().GetModel()->subtype, c.version <= 3 ? 0 : 5);
    }
}

TEST_F(SiteFileTest, ObsoleteCommunicationModesFallBackToDirect) {
    SiteBytes file;
    // The modes sit in columns 7 and 9 of table 0. A version 6 file with 3 and 5 there gets 1 in
    // both, with one message for each change.
    file.texts = Texts(6, "3", "5");
    file.image = Image(0x500);
    ASSERT_TRUE(OpenBytes(file.Build()));
    EXPECT_EQ(site.Table(0).GetValue(0, 7), "1");
    EXPECT_EQ(site.Table(0).GetValue(0, 9), "1");
    ASSERT_EQ(site.test.presenter.shown.size(), 2u);
    EXPECT_EQ(site.test.presenter.shown[0].text,
              "Field 8: \nAnalog mode is Obsolete, Mode changed to Default (PSTN DIRECT)");
    site.WriteModel("zero", SiteModel(0, 0));
    site.LoadCatalogue();
    file.version = 2;  // older files are read as they are
    // Version 2 has four keyfob columns, so the text list has to shrink along with the version
    // number.
    file.texts = Texts(4, "3", "5");
    file.image = Image(CTarvDoc::kLegacyImageLength);
    ASSERT_TRUE(OpenBytes(file.Build())) << LastMessage();
    EXPECT_EQ(site.Table(0).GetValue(0, 7), "3");
}

TEST_F(SiteFileTest, UnknownModelIsRefusedAndNeverSavedOver) {
    SiteBytes file;
    // No model in the catalogue has type 9 and subtype 9, so the file is well formed but its
    // tables cannot be set up.
    file.type = 9;
    file.subtype = 9;
    file.texts = Texts(6);
    file.image = Image(0x500);
    const std::string bytes = file.Build();
    EXPECT_FALSE(OpenBytes(bytes));
    EXPECT_EQ(LastMessage(),
              "Application Error:\n\nThe table definitions for the Control Panel model [9,9] have not been found. You "
              "need to "
              "obtain the appropriate file.\n\nIf the problem reappears, please contact the software vendor");
    CTarvDoc& document = site.Document();
    EXPECT_EQ(document.GetTitle(), "Untitled");
    // The refused file's path must not become the document's path, or a later save would go to
    // that file.
    EXPECT_NE(document.GetPathName(), path);
    EXPECT_FALSE(std::filesystem::exists(CTarvDoc::GetLockFileName(path)));
    // Marks the document as changed to provoke a save. SaveModified may report success, but the
    // file on disk must still match the original bytes.
    document.SetModifiedFlag(true);
    EXPECT_TRUE(document.SaveModified());
    EXPECT_EQ(platform::readFile(path).value_or(""), bytes);
}

TEST_F(SiteFileTest, ImageBeyondThePanelMemoryIsRefused) {
    ByteWriter out;
    out.WriteU32(6);
    for (const char* text : {"AA", "0", "Dammy", "Dammy"}) out.WriteArchiveText(text);
    out.WriteU8(0);
    out.WriteU8(5);
    for (const auto& text : Texts(6)) out.WriteArchiveText(text);
    out.WriteU32(0x3FFFF);
    // All the announced bytes are really there, so the refusal comes from the length, 0x3FFFF or
    // 262143, and not from a file that ends early.
    out.WriteBytes(std::string(0x3FFFF, '\x11'));
    EXPECT_FALSE(OpenBytes(out.Bytes()));
    EXPECT_NE(LastMessage().find("holds a memory image of 262143 bytes"), std::string::npos) << LastMessage();
    // Reading 0x11 here would mean the image had been copied into the panel before the length was
    // checked.
    EXPECT_EQ(thePanel().Image().Byte(0x3FFFD), 0);
    EXPECT_EQ(site.Document().GetTitle(), "Untitled");
}

TEST_F(SiteFileTest, DamagedFilesAreRefusedWithAMessage) {
    SiteBytes file;
    file.texts = Texts(6);
    file.image = Image(0x500);
    const std::string whole = file.Build();
    // The cuts fall in different parts: 2 splits the version number, 30 lands among the table
    // texts, 0x300 from the end is inside the image, and the last one takes a byte off the zone
    // count. With no zones the image ends 4 bytes before the end.
    for (std::size_t cut : {std::size_t{2}, std::size_t{30}, whole.size() - 0x300, whole.size() - 1}) {
        site.test.presenter.shown.clear();
        EXPECT_FALSE(OpenBytes(whole.substr(0, cut))) << cut;
        ASSERT_FALSE(site.test.presenter.shown.empty());
        EXPECT_NE(LastMessage().find("damaged or cut short"), std::string::npos) << cut;
        EXPECT_EQ(site.Document().GetTitle(), "Untitled");
    }
    // The rest of the header is valid here, which is what earns the message about the version. The
    // number is shown unsigned, so 0xFFFFFFFF appears as 4294967295.
    for (std::uint32_t version : {0u, 7u, 0xFFFFFFFFu}) {
        file.version = version;
        EXPECT_FALSE(OpenBytes(file.Build())) << version;
        EXPECT_NE(LastMessage().find("has version " + std::to_string(version) + ", which this program cannot read"),
                  std::string::npos)
            << LastMessage();
    }
    // Bytes that do not begin as a site file are no site of another version.
    std::string random_bytes;
    for (int i = 0; i < 4096; ++i) random_bytes += static_cast<char>((i * 7919 + 13) % 251);
    random_bytes.replace(0, 4, "\x0C\x1B\x1D\x34", 4);  // version 874322700
    // The lengths are given because the literals contain zero bytes; without them the string would
    // end at the first zero. The second one has version 7 and a single two-letter text, then
    // stops, so its header is incomplete.
    const std::string not_a_site[] = {random_bytes, std::string("\x07\x00\x00\x00\x02XY", 7),
                                      std::string("\x00\x00\x00\x00", 4)};
    for (const std::string& bytes : not_a_site) {
        EXPECT_FALSE(OpenBytes(bytes));
        EXPECT_NE(LastMessage().find("is not a site file"), std::string::npos) << LastMessage();
        EXPECT_EQ(LastMessage().find("version"), std::string::npos) << LastMessage();
    }
    EXPECT_FALSE(site.Document().OnOpenDocument((site.test.folder / "none" / "missing.tvx").string()));
    EXPECT_NE(LastMessage().find("cannot be opened"), std::string::npos);
}

TEST_F(SiteFileTest, FamilyOneFirstWhileUnattended) {
    // Both models answer to type 7, subtype 8, so the file's model bytes do not decide between
    // them. The family 0 model is taken until the setting below is 1, then the family 1 model.
    site.WriteModel("family1",
                    "model: name = Newer one; type = 7; subtype = 8; family = 1\n"
                    "table: id = 7; name = Log; flags = multi; kind = 7; rows = 1\n"
                    "column: name = Byte; type = panel-value; kind = hex-display; address = 0x400; bits = 8\n");
    site.WriteModel("family0",
                    "model: name = Newer zero; type = 7; subtype = 8; family = 0\n"
                    "table: id = 7; name = Log; flags = multi; kind = 7; rows = 1\n"
                    "column: name = Byte; type = panel-value; kind = hex-display; address = 0x400; bits = 8\n");
    site.LoadCatalogue();
    SiteBytes file;
    file.type = 7;
    file.subtype = 8;
    // These models have none of the tables that keep texts, so texts stays empty and the image
    // follows the model bytes.
    file.image = Image(0x500);
    ASSERT_TRUE(OpenBytes(file.Build()));
    EXPECT_EQ(site.Document().GetModel()->family, 0u);
    theService().WriteSetting("Advance", "0011111100", "1");
    ASSERT_TRUE(OpenBytes(file.Build()));
    EXPECT_EQ(site.Document().GetModel()->family, 1u);
}

TEST(SiteFileWriting, ImageLengthFollowsTheModelAndProtocol) {
    SiteFixture site;
    site.WriteModel(
        "big", SiteModel(7, 3, 1,
                         "table: id = 20; name = Far; flags = single; kind = 20; rows = 1\n"
                         "column: name = Byte; type = panel-value; kind = hex-display; address = 0x30000; bits = 8\n"));
    CTarvDoc& document = site.Open("big");
    // Saves the site and reads past the parts in front of the image length. The skipped texts must
    // match SiteModel exactly, 10 + 6 + 12 = 28, or the four bytes returned come from somewhere
    // else; table 20 adds no texts.
    auto stored_length = [&]() {
        const std::string bytes = document.StoreSiteFile();
        ByteReader in(bytes);
        in.ReadU32();
        for (int i = 0; i < 4; ++i) in.ReadArchiveText();
        in.ReadU8();
        in.ReadU8();
        for (int i = 0; i < 10 + 2 * 3 + 2 * 6; ++i) in.ReadArchiveText();
        return in.ReadU32();
    };
    site.test.context().app().panelProtocolVersion = 3;
    // The image runs to the last byte a table uses: the cell at 0x30000 makes 0x30001 bytes, as
    // addresses start at 0.
    EXPECT_EQ(stored_length(), 0x30001u);
    site.test.context().app().panelProtocolVersion = 2;
    // Under protocol 2 the length stops at 0x1FFFE even though the model reaches further, so the
    // far cell is not stored.
    EXPECT_EQ(stored_length(), 0x1FFFEu);
}

TEST(SiteFileWriting, DefaultFlagClearsTheIdentityBytes) {
    SiteFixture site;
    site.WriteModel(
        "ident",
        SiteModel(0, 5, 0xC1,
                  "table: id = 20; name = Id; flags = single; kind = 20; rows = 1\n"
                  "column: name = Byte; type = panel-value; kind = hex-display; address = 0x8010; bits = 8\n"));
    CTarvDoc& document = site.Open("ident");
    for (std::uint32_t a : {0x04DFu, 0x8005u, 0x8006u, 0x8007u, 0x8008u}) thePanel().Image().Write(a, {0xEE});
    theService().WriteSetting("Create Default", "DefaultFlag", "1");
    const std::string bytes = document.StoreSiteFile();
    // Measured from the end, which avoids skipping the texts. The file closes with a zone count of
    // four bytes, and the image before it has 0x8011 bytes because the last cell is at 0x8010.
    const std::size_t image_at = bytes.size() - 4 - (0x8011 + 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[image_at + 0x04DF]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[image_at + 0x8005]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[image_at + 0x8007]), 0);
    // The cleared stretch ends before 0x8008, so this neighbour keeps its value.
    EXPECT_EQ(static_cast<unsigned char>(bytes[image_at + 0x8008]), 0xEE);
    EXPECT_EQ(thePanel().Image().Byte(0x8005), 0xEE);  // the open site keeps its bytes
}

TEST(SiteFileWriting, AFailedSaveKeepsTheDocumentAsItWas) {
    SiteFixture site;
    site.WriteModel("site", SiteModel());
    CTarvDoc& document = site.Open("site");
    document.SetTitle("Untitled");
    const std::string before = document.GetPathName();
    // The folders do not exist, so nothing can be written. The document must not take over the new
    // path unless the save succeeds.
    EXPECT_FALSE(document.OnSaveDocument((site.test.folder / "no" / "such" / "x.tvx").string()));
    EXPECT_EQ(document.GetPathName(), before);
    EXPECT_NE(site.test.presenter.shown.back().text.find("could not be saved"), std::string::npos);
}

TEST(SiteFileReading, ASiteOfAModelWhoseFileIsDamagedIsRefusedAndKeptWhole) {
    // A model without any of the tables whose texts the site file keeps:
    // the image follows the header directly.
    SiteFixture site;
    site.WriteModel("bare",
                    "model: name = Bare; type = 0; subtype = 6; template = Bare.tvx\n"
                    "table: id = 20; name = Zones; flags = multi; kind = 20; rows = 1\n"
                    "column: name = Byte; type = panel-value; kind = hex-display; address = 0x800; bits = 8\n");
    CTarvDoc& document = site.Open("bare");
    const auto target = site.test.folder / "sites" / "acme.tvx";
    std::filesystem::create_directories(target.parent_path());
    ASSERT_TRUE(document.OnSaveDocument(target.string()));
    const std::string saved = platform::readFile(target).value_or("");
    // The model file loses its tail; the catalogue still knows the model.
    const auto model_file = site.test.home() / "bare.tdf";
    const std::string model = platform::readFile(model_file).value_or("");
    ASSERT_TRUE(platform::writeFileAtomic(model_file, model.substr(0, model.size() - 10)));
    document.OnCloseSite();
    // Lets go of the model already set up, so that opening has to read the tables from the
    // shortened model file again.
    document.SetModel(nullptr);
    EXPECT_FALSE(document.OnOpenDocument(target.string()));
    EXPECT_NE(document.GetPathName(), target.string());
    // A changed document with a failed open behind it must not be saved over the site it could not
    // read.
    document.SetModifiedFlag(true);
    document.SaveModified();
    EXPECT_EQ(platform::readFile(target).value_or(""), saved);
}

TEST_F(SiteFileTest, ZoneNameEntriesThatNameNoZoneAreSkipped) {
    SiteBytes file;
    file.texts = Texts(6);
    file.image = Image(0x500);
    // The invalid entry comes first, so finding Garage at index 0 also shows that its text was
    // read past correctly.
    file.zones = {{0xFFFFFFFFu, "Ghost"}, {2, "Garage"}};
    ASSERT_TRUE(OpenBytes(file.Build()));
    ASSERT_EQ(site.Document().GetZoneNames().GetCount(), 1);
    EXPECT_EQ(site.Document().GetZoneNames().GetNameAt(0), "Garage");
}

TEST_F(SiteFileTest, TheTailOfAWideCellIsSavedAndAShorterOlderImageStillOpens) {
    // A 16-byte text at 0x500 runs past the byte at 0x504 that starts later
    // (and comes first in the table).
    site.WriteModel(
        "site",
        SiteModel(0, 5, 1,
                  "table: id = 20; name = Wide; flags = single; kind = 20; rows = 1\n"
                  "column: name = Short; type = panel-value; kind = hex-display|byte-value; address = 0x504; bits = 8\n"
                  "column: name = Name; type = panel-value; kind = space-padded; address = 0x500; bits = 128\n"));
    site.Open("site");
    // The end is the last byte covered by any cell, 0x500 + 16 - 1 = 0x50F. Going by the cell that
    // starts last would give 0x504 and lose the end of the name.
    EXPECT_EQ(site.Document().GetTablesEndAddress(), 0x50Fu);
    MemoryImage& image = thePanel().Image();
    for (std::uint32_t i = 0; i < 16; ++i) image.Write(0x500 + i, {static_cast<std::uint8_t>('a' + i)});
    const std::string saved = site.Document().StoreSiteFile();
    // Clears the text in the panel so that it has to return from the saved bytes.
    image.Fill(0x500, 16, 0);
    ASSERT_TRUE(OpenBytes(saved));
    EXPECT_EQ(image.Byte(0x50F), 'p');
    EXPECT_EQ(site.Table(20).GetValue(0, 1), "abcdefghijklmnop");
    // A file written while the image stopped at the last cell's start.
    SiteBytes older;
    older.texts.assign(10 + 2 * 3 + 2 * 6, "");
    // 0x505 bytes end with the one at 0x504, so the wide cell is stored in part. The file must
    // open all the same, and the byte 7 shows as 007.
    older.image.assign(0x505, '\0');
    older.image[0x504] = 7;
    ASSERT_TRUE(OpenBytes(older.Build()));
    EXPECT_EQ(site.Table(20).GetValue(0, 0), "007");
}

TEST_F(SiteFileTest, BytesPastAnOlderShorterImageAreThoseOfANewSite) {
    // The model's template holds bytes of its own up to 0x600.
    SiteBytes preset;
    preset.texts = Texts(6);
    preset.image.resize(0x600);
    // A pattern unlike the fill values 0xAB and 0x11, so a byte tells whether it came from the
    // template, the previous site or the file.
    for (std::size_t i = 0; i < preset.image.size(); ++i) preset.image[i] = static_cast<char>(i * 5 + 1);
    site.test.folder.write("home/template/Site.tvx", preset.Build());
    // The site open before holds data of its own everywhere.
    MemoryImage& image = thePanel().Image();
    image.Fill(0, 0x800, 0xAB);
    SiteBytes older;
    older.version = 5;
    older.texts = Texts(6);
    older.image.assign(0x100, '\x11');
    ASSERT_TRUE(OpenBytes(older.Build()));
    EXPECT_EQ(image.Byte(0xFF), 0x11);
    // The file covers 0 to 0xFF; from there to 0x5FF the template's bytes apply. At 0x100 that is
    // 256 * 5 + 1 = 1281, stored as 1.
    for (std::uint32_t a = 0x100; a < 0x600; ++a) ASSERT_EQ(image.Byte(a), static_cast<std::uint8_t>(a * 5 + 1)) << a;
    // Past the end of the template too, the byte is zero and not the 0xAB of the site open before.
    EXPECT_EQ(image.Byte(0x600), 0);
    EXPECT_EQ(site.Table(7).GetValue(0, 0), platform::format("%02X", static_cast<std::uint8_t>(0x400 * 5 + 1)));
    EXPECT_FALSE(thePanel().IsSiteChanged());
    // Read straight over the open site, nothing of it stays either.
    image.Fill(0, 0x800, 0xAB);
    // Calls the reader directly, without OnOpenDocument around it, so the reader itself has to
    // reset the image before it applies the shorter one.
    ASSERT_TRUE(site.Document().LoadSiteFile(older.Build(), path));
    EXPECT_EQ(image.Byte(0x100), static_cast<std::uint8_t>(0x100 * 5 + 1));
    EXPECT_EQ(image.Byte(0x7FF), 0);
}
