/*
 * Checks how a table turns column records into cells: default texts, addresses, bit masks, option
 * values, translated names and the address lists for transfers. Many tests build a table by hand
 * with Column and AddHeading, others take one from the Tiny model. Even the hand-built ones with
 * option values open a model first, because parsing those values depends on the document's model.
 */
#include <gtest/gtest.h>

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tdf_records.h"
#include "panel/panel.h"
#include "site_fixture.h"

namespace {

// Makes a record directly, without a model file. Fields not passed, such as the text ids for
// translation, keep their defaults and can be set on the result.
TdfColumnRecord Column(const std::string& name, int type, std::uint32_t kind, std::uint32_t address, std::uint32_t bits,
                       std::uint8_t offset = 0, std::uint8_t step = 0, const std::string& options = "") {
    TdfColumnRecord c;
    c.name = name;
    c.valueType = type;
    c.kindFlags = kind;
    c.address = address;
    c.bitWidth = bits;
    c.bitOffset = offset;
    c.rowStep = step;
    c.options = options;
    return c;
}

}  // namespace

TEST(TableDef, NeutralAnswersOutOfRange) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    CTableDef& table = site.Open("tiny").GetTableById(2)[0];
    // The count is the first column index out of range. Writing there must be refused without
    // making the row longer, as the next check shows.
    const int columns = table.GetHeadingCount();
    EXPECT_FALSE(table.SetValue(0, columns, "x"));
    EXPECT_EQ(table.GetRow(0)->values.size(), static_cast<std::size_t>(columns));
    EXPECT_EQ(table.GetValue(-1, 0), "");
    EXPECT_EQ(table.GetRowStatus(-1), 4);
    EXPECT_EQ(table.GetRowStatus(99), 4);
    EXPECT_EQ(table.GetRowState(99), 0);
    EXPECT_FALSE(table.SetRowMark(99, 1));
    EXPECT_EQ(table.GetFieldSize(99, true), 0);
    EXPECT_EQ(table.GetFieldSize(-1, false), 0);
    EXPECT_EQ(table.GetFieldAddress(0, 99), 0u);
    EXPECT_EQ(table.GetCellColor(99, 0), 0u);
    EXPECT_EQ(table.GetOptionText(99, 0), "");
    EXPECT_EQ(table.FindOption(99, "x"), -1);
    // The flag selects the unit: true gives the code's width as 16 bits, false as 2 bytes.
    EXPECT_EQ(table.GetFieldSize(1, true), 16);
    EXPECT_EQ(table.GetFieldSize(1, false), 2);
    EXPECT_EQ(CTableDef::GetTableCount(), site.Document().GetTableCount());
}

TEST(TableDef, OptionListsAndTheirValues) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    CTableDef table;
    // B has no value, so there are three texts but two values, 1 and 3. Values are paired with
    // texts by position, which puts 3 beside B and leaves C without one. Lookups by text ignore
    // case.
    table.AddHeading(Column("List", FieldType::OptionList, 0, 0x10, 8, 0, 0, "A@1|B|C@3"));
    // 300 does not fit in a byte, and 300 - 256 = 44 is what remains.
    table.AddHeading(Column("Wide", FieldType::OptionList, 0, 0x11, 8, 0, 0, "x@300|y@2"));
    EXPECT_EQ(table.GetOptionCount(0), 3);
    EXPECT_EQ(table.GetOptionText(0, 1), "B");
    EXPECT_EQ(table.GetOptionValue(0, "c"), -1);  // its position lies beyond the two values
    EXPECT_EQ(table.GetOptionValue(0, "a"), 1);
    EXPECT_EQ(table.GetOptionTextByValue(0, 1), "A");
    EXPECT_EQ(table.GetOptionTextByValue(0, 7), "");  // no option has it: no text, not the first option's
    EXPECT_EQ(table.GetOptionTextByValue(0, 3), "B");  // the value lists run parallel to the texts
    EXPECT_EQ(table.GetOptionTextByValue(0, -1), "");
    EXPECT_EQ(table.GetOptionValue(1, "x"), 44);  // a byte list below type 7
    EXPECT_TRUE(table.HasOptionValues(0));
    EXPECT_TRUE(table.SetOptionText(0, 2, "Z"));
    EXPECT_FALSE(table.SetOptionText(0, 3, "Z"));

    CTblHeading column;
    column.kindFlags = FK_LIST_DEFAULT;
    column.ParseOptions("");
    EXPECT_EQ(column.defaultText, "");
    column.ParseOptions("P@1|Q@2");
    EXPECT_EQ(column.optionTexts.size(), 2u);
    column.ParseOptions("");
    EXPECT_EQ(column.optionTexts.size(), 2u);  // an empty list leaves the options
}

TEST(TableDef, OptionsNeedAModelForTheirValues) {
    TestContext test;  // no document
    CTblHeading column;
    // Without a document, parsing ends at the first option that carries a value: First is kept,
    // while Second and what follows are dropped.
    column.ParseOptions("First|Second@2|Third@3");
    EXPECT_EQ(column.optionTexts, std::vector<std::string>{"First"});
    CTableDef table;
    table.AddHeading(Column("List", FieldType::OptionList, 0, 0x10, 8, 0, 0, "A@1"));
    EXPECT_EQ(table.GetOptionValue(0, "A"), -1);
    EXPECT_FALSE(table.HasOptionValues(0));
}

TEST(TableDef, NewRowsGetDefaultTextsAndTheirLayout) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    theService().SetPaletteColor(6, 0xABCDEF);
    CTableDef table;
    TdfTableRecord record;
    record.flags = TF_MULTI_RECORD;
    table.InitFromRecord(record);
    table.AddHeading(Column("#", FieldType::RowNumber, 0, 0, 0));
    table.AddHeading(Column("Mode", FieldType::OptionList, 0, 0x40, 8, 0, 1, "On@1|Off@0"));
    // A one-bit field starting at bit 2 with a shared byte: the rows stay at 0x50 and the mask
    // moves up a bit per row, from 0x04 to 0x80 in row 5. Rows 6 and 7 have run out of bits and
    // get 0.
    table.AddHeading(Column("Flag", FieldType::OptionList, FK_BITS | FK_SHARED_BYTE, 0x50, 1, 2, 0, "No@0|Yes@1"));
    table.AddHeading(Column("Word", FieldType::PanelValue, FK_HEX_DISPLAY, 100, 16, 0, 2));
    table.AddHeading(Column("Other", 77, 0, 0, 0, 0, 0, "X|Y"));
    for (int r = 0; r < 8; ++r) table.AddRow(table.GetHeadingCount());
    EXPECT_EQ(table.GetValue(2, 0), "3");
    // A new row takes the first option of a list, and a single space for panel values and for the
    // unknown type 77.
    EXPECT_EQ(table.GetValue(0, 1), "On");
    EXPECT_EQ(table.GetValue(0, 3), " ");
    EXPECT_EQ(table.GetValue(0, 4), " ");
    const std::uint8_t masks[] = {0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0, 0};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(table.GetFieldState(r, 2), masks[r]) << r;
        EXPECT_EQ(table.GetFieldAddress(r, 2), 0x50u);
    }
    EXPECT_EQ(table.GetFieldAddress(3, 1), 0x43u);
    // Start plus row times step: 100 + 3 * 2 = 106. The list column above it has step 1, so 0x40 +
    // 3 = 0x43.
    EXPECT_EQ(table.GetFieldAddress(3, 3), 106u);
    EXPECT_EQ(table.GetMaxAddress(), 115u);  // row 7's word ends at 114 + 1
    // The row number column and the one of type 77 have address 0 but do not count; otherwise the
    // minimum would be 0.
    EXPECT_EQ(table.GetMinAddress(), 0x40u);
    EXPECT_EQ(table.GetCellColor(0, 1), theService().GetPaletteColor(6));
}

TEST(TableDef, ColumnNamesAndOptionTextsAreTranslated) {
    SiteFixture site;
    site.test.folder.write("home/UI_Dutch.txt", "900\tNummer\n901\tKeuken\n902\tVerdieping\n903\tDeur\n35088\tVloer\n");
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll(theMultiLang().GetLanguageDllName("Dutch")));
    CTableDef table;
    TdfColumnRecord numbered = Column("# of zones", FieldType::PanelValue, 0, 0, 0);
    numbered.nameTextId = 900;
    table.AddHeading(numbered);
    // The # is not part of the translation: it is taken from the original name and put back after
    // the translated word.
    EXPECT_EQ(table.GetHeading(0)->name, "Nummer #");

    TdfColumnRecord list = Column("Location", FieldType::OptionList, 0, 0x10, 8, 0, 0, "Kitchen|10 Upstairs|Door");
    // An id counts once it is closed by a bar, so this gives two ids for three options and the
    // third keeps its own text.
    list.optionTextIds = "901|902|";
    table.AddHeading(list);
    EXPECT_EQ(table.GetOptionText(1, 0), "Keuken");
    EXPECT_EQ(table.GetOptionText(1, 1), "10 Verdieping");  // the number is put back
    EXPECT_EQ(table.GetOptionText(1, 2), "Door");           // no id for it
    EXPECT_EQ(table.GetHeading(1)->optionTextIds, (std::vector<std::uint32_t>{901, 902}));

    list.optionTextIds = "901";  // no closing bar: nothing is translated
    table.AddHeading(list);
    EXPECT_EQ(table.GetOptionText(2, 0), "Kitchen");
}

TEST(TableDef, HebrewKeepsTheNumberInItsOwnPlace) {
    SiteFixture site;
    site.test.folder.write("home/UI_Hebrew.txt", "35088\tfloor\n35140\tnone\n");
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll(theMultiLang().GetLanguageDllName("Hebrew")));
    CTableDef table;
    TdfColumnRecord list = Column("Location", FieldType::OptionList, 0, 0x10, 8, 0, 0, "2 Floor|3 None");
    list.optionTextIds = "35088|35140|";
    table.AddHeading(list);
    // In Hebrew the number goes between fixed words and the translated text instead of in front,
    // as it does for Dutch.
    EXPECT_EQ(table.GetOptionText(0, 0), "\xD7\xA7\xD7\xA6\xD7\x91 \xD7\xA9\xD7\x9C 2 floor");
    // Id 35140 is a case of its own: the 3 of the original option is dropped.
    EXPECT_EQ(table.GetOptionText(0, 1), "none");
}

TEST(TableDef, NameSuffixLookup) {
    CTableDef table;
    table.AddHeading(Column("Name of name", 0, 0, 0, 0));
    table.AddHeading(Column("Zone 1 NAME ", 0, 0, 0, 0));
    // Outer spaces and letter case do not count, so the search matches the second name. The first
    // also ends in the word but begins with it too, and it is not the one returned.
    EXPECT_EQ(table.FindFieldByNameSuffix("  name "), 1);
    EXPECT_EQ(CTableDef().FindFieldByNameSuffix("x"), -1);
}

TEST(TableDef, CopiesKeepValuesNotColours) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    CTableDef& source = site.Open("tiny").GetTableById(2)[0];
    theService().SetPaletteColor(6, 0xABCDEF);
    source.SetValue(1, 2, "kept");
    source.SetCellColor(1, 2, 0x123456);
    source.SetRowStatus(1, 3);
    CTableDef copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetValue(1, 2), "kept");
    // The source row has status 3; a copied row starts again at 0.
    EXPECT_EQ(copy.GetRowStatus(1), 0);
    EXPECT_EQ(copy.GetCellColor(1, 2), theService().GetPaletteColor(6));  // no colour entries: the default
    // The layout comes along with the values: row 1 of the codes is at 522 + 2 = 524.
    EXPECT_EQ(copy.GetFieldAddress(1, 1), 524u);
    // Copying a table onto itself must not clear the rows before they are read.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.GetValue(1, 2), "kept");
}

TEST(TransferLists, AddressRunsAndBitAddresses) {
    std::vector<std::uint32_t> list = {100, 101, 102, 103};
    // The start 102 is already listed, so the whole run is taken as present and 104 and 105 are
    // not added.
    InsertAddressRun(list, 102, 4);
    EXPECT_EQ(list, (std::vector<std::uint32_t>{100, 101, 102, 103}));
    list = {102, 103, 104, 105};
    // Here the start is new, so all four addresses go in before 102, even though 102 and 103 then
    // appear twice.
    InsertAddressRun(list, 100, 4);
    EXPECT_EQ(list, (std::vector<std::uint32_t>{100, 101, 102, 103, 102, 103, 104, 105}));
    list.clear();
    // A length of 0 still adds the start address.
    InsertAddressRun(list, 7, 0);
    EXPECT_EQ(list, std::vector<std::uint32_t>{7});

    std::vector<std::uint32_t> addresses;
    std::vector<std::uint8_t> masks;
    InsertBitAddress(addresses, masks, 20, 0x01);
    InsertBitAddress(addresses, masks, 10, 0x02);
    // Addresses stay sorted with their masks beside them. A second bit of the same byte joins the
    // existing entry: 0x01 and 0x80 make 0x81.
    InsertBitAddress(addresses, masks, 20, 0x80);
    EXPECT_EQ(addresses, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(masks, (std::vector<std::uint8_t>{0x02, 0x81}));
}

TEST(TransferLists, TablesListTheirCells) {
    SiteFixture site;
    site.WriteModel(
        "tiny",
        TinyModel(0, 21,
                  "table: id = 8; name = Limits; flags = multi; kind = 8; rows = 2\n"
                  "column: name = Top; type = panel-value; kind = hex-display; address = 0xFFFE; bits = 8; step = 1\n"
                  "table: id = 10; name = Reserved; flags = single; kind = 10; rows = 1\n"
                  "column: name = Byte; type = panel-value; kind = hex-display; address = 2853; bits = 8\n"
                  "column: name = Bit; type = option-list; kind = bits; address = 2853; bits = 1; options = N@0|Y@1\n"
                  "restricted: start = 0x7000; end = 0x7001\n"));
    CTarvDoc& document = site.Open("tiny");
    std::vector<std::uint32_t> bytes, bits;
    std::vector<std::uint8_t> masks;
    CTableDef& limits = *document.GetTableById(8);
    EXPECT_TRUE(limits.BuildTransferLists(bytes, bits, masks, true));
    // Two rows of one byte with step 1 give 0xFFFE and 0xFFFF. The upload list below takes neither
    // of them.
    EXPECT_EQ(bytes, (std::vector<std::uint32_t>{0xFFFE, 0xFFFF}));
    std::vector<std::uint32_t> upload;
    limits.AddTransferAddresses(upload);
    EXPECT_TRUE(upload.empty());

    CTableDef& reserved = *document.GetTableById(10);
    EXPECT_FALSE(reserved.BuildTransferLists(bytes, bits, masks, true));  // the reserved word is restricted
    upload.clear();
    reserved.AddTransferAddresses(upload);
    EXPECT_TRUE(upload.empty());

    CTableDef& comm = *document.GetTableById(4);
    EXPECT_TRUE(comm.BuildTransferLists(bytes, bits, masks, true));
    EXPECT_EQ(bits, std::vector<std::uint32_t>{0x209});
    // Two bits at offset 4 make the mask 3 * 16 = 0x30. Such fields go to the bit lists instead of
    // the byte list.
    EXPECT_EQ(masks, std::vector<std::uint8_t>{0x30});
    // The account number is the table's last column but has its lowest address, so the list
    // follows addresses and not columns.
    EXPECT_EQ(bytes.front(), 296u);
    const std::size_t before = bytes.size();
    // With false, the cells are added to those already listed: four codes of two bytes are 8 more.
    // They lie at 522 to 529, between Phone at 512 and Label at 544, so the list stays sorted only
    // if they are inserted in place.
    EXPECT_TRUE(document.GetTableById(2)->BuildTransferLists(bytes, bits, masks, false));
    EXPECT_EQ(bytes.size(), before + 8);
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
}
