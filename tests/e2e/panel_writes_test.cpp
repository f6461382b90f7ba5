// Where the program's writes land in a simulated panel's memory, and what
// the site keeps of the panel's own writes and of its texts: models of our
// own beside the samples, for addresses near and beyond 64 KiB, restricted
// bytes inside tables and cells, and cells that end past the next one.

#include <algorithm>

#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel_lookups.h"
#include "session_fixture.h"

namespace {

// Compares two copies of the same address space, the simulated panel's memory and the session's
// image, after edits, downloads and uploads. A test opens a site whose model matches the panel's
// identity, logs in and seeds the two copies, often with different values, so that the byte found
// at an address tells which side it came from. Edits and downloads carry values towards the panel;
// uploads and the panel's own frames go the other way. The exchange advances while the event loop
// runs, so tests wait for the session's flags to settle before they compare.
class PanelWrites : public SessionFixture {
protected:
    // A site of a model of our own and a panel that identifies as it.
    void Start(const std::string& description, std::uint8_t type, std::uint8_t subtype, int generation,
               bool variable_blocks = false) {
        site.WriteModel("writes", description);
        panelsim::PanelConfig config;
        config.identity.type = type;
        config.identity.subtype = subtype;
        config.protocolGeneration = generation;
        config.variableBlocks = variable_blocks;
        AttachPanel(config);
        site.Open("writes");
        // Program and simulated panel get the same generation, and both before the login. The
        // tests that write beyond 64 KiB pass 3 here, the others 2.
        site.test.context().app().panelProtocolVersion = generation;
        // Marks the session as uploaded though no upload has run, so a test can go from the login
        // straight to an edit or a download.
        session.SetUploaded(true);
    }

    // Puts the model line in front of the table lines. Type and subtype have to be the ones handed
    // to Start, because the panel identifies itself with those. The text in tables must end its
    // own lines with a newline, as nothing is added here.
    static std::string Model(int type, int subtype, const std::string& tables) {
        return "model: name = Writes; type = " + std::to_string(type) + "; subtype = " + std::to_string(subtype) +
               "; template = Writes.tvx\n" + tables;
    }

    // The panel's bytes of a range set to one value (the image's too).
    void Fill(std::uint32_t address, std::size_t count, std::uint8_t panel_value, std::uint8_t image_value) {
        // Goes straight into the panel's memory, with no frame sent. With different values on the
        // two sides, a byte the program leaves alone keeps panel_value, while a downloaded byte
        // shows image_value.
        panel->memory().poke(address, std::vector<std::uint8_t>(count, panel_value));
        session.Image().Fill(address, count, image_value);
    }

    bool Logged(const std::string& part) const {
        for (const std::string& line : com.MessagesLog().GetLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // A range read with UploadRange lands in the image, and only in a session.
    void ExpectRangeUploaded() {
        // The values run from 0x30 to 0x6F without a repeat, so a block that lands at a wrong
        // offset cannot match by chance.
        std::vector<std::uint8_t> bytes(0x40);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x30 + i);
        panel->memory().poke(0x300, bytes);
        ASSERT_TRUE(LogIn());
        EXPECT_TRUE(session.UploadRange(0x300, 0x40, " Users"));
        EXPECT_EQ(ImageRange(0x300, 0x40), bytes);
        // Equality, not a bit test: a read or wait flag left behind by the upload fails here.
        EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
        session.Logout(false);
        EXPECT_FALSE(session.UploadRange(0x300, 0x40, ""));
    }

    // Panel byte 0x70, image byte 0xE7, field mask 0x18 set to 1.
    void ExpectBitFieldKeepsThePanelsBits(bool variable_blocks) {
        // The field has 2 bits at offset 3, so its mask is 0x18 and option B is stored as 0x08. On
        // the panel 0x70 without the mask is 0x60, and with B it is 0x68. In the image 0xE7 has
        // both field bits clear already and becomes 0xEF. A byte copied whole from the image would
        // put 0xEF on the panel and lose its bits.
        Start(Model(7, 40,
                    "table: id = 1; name = High; flags = single; kind = 1; rows = 1\n"
                    "column: name = Flags; type = option-list; kind = bits; address = 0x10010; bits = 2; offset = 3; "
                    "options = A@0|B@1|C@2|D@3\n"),
              7, 40, 3, variable_blocks);
        ASSERT_TRUE(LogIn());
        Fill(0x10010, 1, 0x70, 0xE7);
        panel->memory().clearWrites();
        EXPECT_TRUE(Edit(1, 0, "B"));
        EXPECT_EQ(PanelRange(0x10010, 1)[0], 0x68);
        EXPECT_EQ(ImageRange(0x10010, 1)[0], 0xEF);
        // Exactly one write may reach the panel, with no second one to repair the neighbouring
        // bits.
        ASSERT_EQ(panel->memory().writes().size(), 1u);
        EXPECT_EQ(panel->memory().writes()[0].opcode, 0x3B);
        EXPECT_FALSE(session.IsChangedNotDownloaded());
        EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
    }

    // Types a text into row 0 and sends it, then runs the loop until the panel's reply is in or
    // 10000 ms have passed. The result is what SetCellValue returned before that wait, so a test
    // still has to look at the panel's bytes to know that the write arrived.
    bool Edit(int table_id, int column, const std::string& text) {
        CTableDef& table = site.Table(table_id);
        table.SetValue(0, column, text);
        const bool stored = session.SetCellValue(&table, 0, column, true);
        WaitWhileFlags(CPanel::kWaitingReply, 10000);
        return stored;
    }
};

TEST_F(PanelWrites, EditsBeyond64KReachTheirAddressOnNewerPanels) {
    Start(
        Model(7, 40,
              "table: id = 1; name = High; flags = single; kind = 1; rows = 1\n"
              "column: name = Mode; type = option-list; kind = word-option; address = 0x10004; bits = 16; options = "
              "Low@1|High@300\n"
              "column: name = Flags; type = option-list; kind = bits; address = 0x10010; bits = 2; offset = 2; options "
              "= A@0|B@1|C@2|D@3\n"
              "column: name = Label; type = panel-value; kind = text; address = 0x10020; bits = 104\n"
              "column: name = Edge; type = panel-value; kind = hex-display|hex-digits8; address = 0xFFFD; bits = 32\n"),
        7, 40, 3);
    ASSERT_TRUE(LogIn());
    // What a write cut to 16 bits would overwrite.
    panel->memory().poke(0, std::vector<std::uint8_t>(0x40, 0xEE));
    // Both sides start with the field's two bits clear and the other six set, so a changed
    // neighbour would show.
    panel->memory().poke(0x10010, std::vector<std::uint8_t>{0xF3});
    session.Image().Write(0x10010, {0xF3});
    EXPECT_TRUE(Edit(1, 0, "High"));
    EXPECT_TRUE(Edit(1, 1, "C"));
    EXPECT_TRUE(Edit(1, 2, "Front office"));
    EXPECT_TRUE(Edit(1, 3, "12345678"));
    // 300 is 0x012C, and the low byte goes to the lower address: 0x2C, then 0x01.
    EXPECT_EQ(PanelRange(0x10004, 2), (std::vector<std::uint8_t>{0x2C, 0x01}));
    // Option C is 2, shifted by the offset 2 to 0x08; 0xF3 with that bit added is 0xFB.
    EXPECT_EQ(PanelRange(0x10010, 1)[0], 0xFB);
    // The cell is 104 bits, 13 bytes, and the text has 12 characters. Comparing with the image
    // covers the byte after the text as well.
    EXPECT_EQ(PanelRange(0x10020, 13), ImageRange(0x10020, 13));
    // This cell straddles the boundary: 0xFFFD to 0xFFFF hold the first three bytes and 0x10000
    // the last. Cut to 16 bits, that last byte would land on address 0 and break the check of the
    // low range below.
    EXPECT_EQ(PanelRange(0xFFFD, 4), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(PanelRange(0, 0x40), std::vector<std::uint8_t>(0x40, 0xEE));
    EXPECT_FALSE(session.IsChangedNotDownloaded());
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
}

// No masked write carries a 32-bit address: a bit field beyond 0xFFFF is
// read from the panel and written back whole with only its own bits
// changed, so the panel's other bits stay as they were (and the image's).
TEST_F(PanelWrites, ABitFieldBeyond64KKeepsThePanelsOtherBits) { ExpectBitFieldKeepsThePanelsBits(true); }
// The byte has to be read before it can be written back, so the check is repeated with variable
// blocks off, where that read takes another form.
TEST_F(PanelWrites, ABitFieldBeyond64KKeepsThePanelsOtherBitsWithEightByteBlocks) {
    ExpectBitFieldKeepsThePanelsBits(false);
}

TEST_F(PanelWrites, OlderPanelsGetNoRowsTheyCannotAddress) {
    // With a step of 8 the rows start at 0xFFF0, 0xFFF8, 0x10000 and 0x10008, so the boundary
    // falls between the second and the third row.
    Start(Model(7, 41,
                "table: id = 1; name = Ring; flags = multi; kind = 1; rows = 4\n"
                "column: name = #; type = row-number\n"
                "column: name = Value; type = panel-value; kind = hex-display|hex-digits8; address = 0xFFF0; bits = "
                "32; step = 8\n"
                "column: name = Flag; type = option-list; kind = bits; address = 0xFFF4; bits = 1; step = 8; options = "
                "No@0|Yes@1\n"),
          7, 41, 2);
    ASSERT_TRUE(LogIn());
    panel->memory().poke(0, std::vector<std::uint8_t>(0x20, 0xEE));
    // Covers the four rows, up to 0x1000F. The image's 0x5B has bit 0 set, so a Flag cell that is
    // downloaded turns the panel's 0x00 into 0x01; a whole byte would leave 0x5B.
    Fill(0xFFF0, 0x20, 0x00, 0x5B);
    // The download still counts as a success when rows are left out; the log is where the omission
    // shows.
    ASSERT_TRUE(session.DownloadTable(&site.Table(1)));
    EXPECT_EQ(PanelRange(0xFFF0, 4), ImageRange(0xFFF0, 4));
    EXPECT_EQ(PanelRange(0xFFF8, 4), ImageRange(0xFFF8, 4));
    EXPECT_EQ(PanelRange(0xFFF4, 1)[0], 0x01);
    EXPECT_EQ(PanelRange(0xFFFC, 1)[0], 0x01);
    // Rows 2 and 3 lie beyond 0xFFFF: nothing of them wrapped round to 0.
    EXPECT_EQ(PanelRange(0, 0x20), std::vector<std::uint8_t>(0x20, 0xEE));
    for (const auto& write : panel->memory().writes()) EXPECT_GE(write.address, 0xFFF0u);
    // The message names the first address that could not be reached, the start of the third row.
    EXPECT_TRUE(Logged("0x10000"));
}

TEST_F(PanelWrites, EveryRestrictedByteIsLeftOutOfAListDownload) {
    Start(Model(0, 42,
                "table: id = 1; name = Rows; flags = multi; kind = 1; rows = 4\n"
                "column: name = #; type = row-number\n"
                "column: name = Word; type = panel-value; kind = hex-display|hex-digits; address = 0x400; bits = 16; "
                "step = 4\n"
                "column: name = Bit; type = option-list; kind = bits; address = 0x402; bits = 1; step = 4; options = "
                "No@0|Yes@1\n"
                "table: id = 2; name = Single; flags = single; kind = 2; rows = 1\n"
                "column: name = Long; type = panel-value; kind = hex-display|hex-digits8; address = 0x440; bits = 32\n"
                "restricted: start = 0x401; end = 0x402; flag = 0\n"
                "restricted: start = 0x408; end = 0x40C; flag = 0\n"
                "restricted: start = 0x442; end = 0x443; flag = 0\n"),
          0, 42, 2);
    ASSERT_TRUE(LogIn());
    Fill(0x400, 0x50, 0x00, 0x5B);
    ASSERT_TRUE(session.DownloadTable(&site.Table(1)));
    ASSERT_TRUE(session.DownloadTable(&site.Table(2)));
    // Row 0's second byte and all of row 2 are restricted; the bit cells
    // take bit 0 only.
    const std::vector<std::uint8_t> rows = {0x5B, 0, 1, 0, 0x5B, 0x5B, 1, 0, 0, 0, 0, 0, 0x5B, 0x5B, 1, 0};
    // The end of a restricted range is not part of it. 0x401 to 0x402 covers 0x401 alone, so the
    // bit at 0x402 is written, and 0x408 to 0x40C stops before row 3, whose first byte at 0x40C
    // arrives.
    EXPECT_EQ(PanelRange(0x400, 16), rows);
    // By the same rule only 0x442 is held back, so one four-byte cell is written around a gap in
    // its middle.
    EXPECT_EQ(PanelRange(0x440, 4), (std::vector<std::uint8_t>{0x5B, 0x5B, 0, 0x5B}));
}

TEST_F(PanelWrites, TheTailOfAWideCellIsDownloaded) {
    Start(Model(0, 43,
                "table: id = 1; name = Wide; flags = single; kind = 1; rows = 1\n"
                "column: name = Short; type = panel-value; kind = hex-display|byte-value; address = 0x304; bits = 8\n"
                "column: name = Name; type = panel-value; kind = space-padded; address = 0x300; bits = 128\n"),
          0, 43, 2, true);
    // The end is the last byte that a cell occupies. Short starts later, at 0x304, but Name runs
    // 16 bytes from 0x300, to 0x30F; going by the highest start would drop the bytes after 0x304.
    EXPECT_EQ(site.Document().GetTablesEndAddress(), 0x30Fu);
    ASSERT_TRUE(LogIn());
    ASSERT_EQ(session.BlockSize(), 176);
    for (std::uint32_t i = 0; i < 16; ++i) session.Image().Write(0x300 + i, {static_cast<std::uint8_t>('A' + i)});
    ASSERT_TRUE(session.FullDownload());
    // FullDownload only starts the transfer. The blocks go out while the loop runs, and the flag
    // clears when they are done.
    EXPECT_TRUE(WaitWhileFlags(CPanel::kBlockDownload));
    EXPECT_TRUE(session.BlockDownloadFinished());
    EXPECT_EQ(PanelRange(0x300, 16), ImageRange(0x300, 16));
}

TEST_F(PanelWrites, ThePanelsMaskedWritesReachTheImageAndOnlyCellsWithMemory) {
    StartPanel("classic30");
    ASSERT_TRUE(LogIn());
    CTableDef& account = site.Table(0);
    account.SetValue(0, 0, "123456");
    account.SetValue(0, 1, "Acme");
    CTableDef& timers = site.Table(1);
    const int report3 = Column(4, "Report 3");
    session.Image().Write(0x22C, {0x81});
    // Address 0: no cell has memory there.
    panel->sendFrame(0x31, {0x00, 0x00, 'X', 'Y', 0, 0, 0, 0, 0, 0});
    // The entry delay (a byte) and one report bit under its mask.
    panel->sendFrame(0x31, {0x00, 0x01, 45, 0, 0, 0, 0, 0, 0, 0});
    // The address comes low byte first, 0x22C. Only bit 2 (0x04) is touched, so the 0x81 placed in
    // the image becomes 0x85 and its other bits stay.
    panel->sendFrame(0x31, {0x2C, 0x02, 0x04, 0x04, 0, 0, 0, 0, 0, 0});
    // Gives the three frames time to cross the line and be handled before the cells are read.
    loop.runFor(3000);
    EXPECT_EQ(account.GetValue(0, 0), "123456");
    EXPECT_EQ(account.GetValue(0, 1), "Acme");
    EXPECT_EQ(session.Image().Byte(0x100), 45);
    EXPECT_EQ(session.Image().Byte(0x22C), 0x85);
    // A refresh from the image keeps what the panel wrote.
    session.LoadTablesFromImage();
    // 45 is shown with three digits.
    EXPECT_EQ(timers.GetValue(0, 0), "045");
    EXPECT_EQ(site.Table(4).GetValue(0, report3), "Yes");
}

TEST_F(PanelWrites, SpacePaddedTextsReadEveryByte) {
    StartPanel("harbour64");
    site.test.context().service().WriteSetting("Settings", "Language", "Turkish");
    // "ÇAY EVI": Ç is code 0 on a Turkish panel.
    std::vector<std::uint8_t> name = {0, 'A', 'Y', ' ', 'E', 'V', 'I'};
    // Seven codes and nine spaces fill the 16 bytes. The leading 0 is a letter here, so reading
    // must not stop at it as at a string's end.
    name.resize(16, ' ');
    panel->memory().poke(0x330, name);
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    // The literal is split after \x87 because the A that follows is a hex digit and would be taken
    // into the escape. The nine trailing spaces belong to the expected text.
    EXPECT_EQ(site.Table(1).GetValue(0, Column(1, "Panel name")),
              "\xC3\x87"
              "AY EVI         ");
}

TEST_F(PanelWrites, AReadAfterACancelledUploadIsNotCancelled) {
    StartPanel("classic30");
    ASSERT_TRUE(LogIn());
    loop.runFor(100);
    int blocks = 0;
    panel->setTrace([&](panelsim::Direction direction, const panelsim::Bytes& frame) {
        // Counts the 0x33 frames on their way to the program and asks for the abort at the second
        // one, in the middle of the upload. The comparison with 2 holds once, so the request is
        // made once.
        if (direction == panelsim::Direction::ToPc && frame[1] == 0x33 && ++blocks == 2) session.Transfers().RequestAbortUpload();
    });
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_TRUE(WaitWhileFlags(CPanel::kWholeUpload));
    // The trace refers to the local counter, so it is removed once the upload is over.
    panel->setTrace(nullptr);
    auto cancels_sent = [&] {
        int count = 0;
        for (const std::string& line : com.MessagesLog().GetLines())
            count += line.find("<-0D 0C ") != std::string::npos;
        return count;
    };
    ASSERT_EQ(cancels_sent(), 1);
    std::vector<std::uint8_t> date, time, flags;
    EXPECT_TRUE(session.ReadPanelClock(date, time, flags));
    // Still one: the abort request was used up by the upload it was meant for. Had it stayed
    // pending, the clock read would have sent a second cancel.
    EXPECT_EQ(cancels_sent(), 1);
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
}

// In blocks of eight the 0x40 bytes take eight reads, which have to join without gaps.
TEST_F(PanelWrites, OneRangeIsUploadedInEightByteBlocks) {
    StartPanel("classic30");
    ExpectRangeUploaded();
}

TEST_F(PanelWrites, OneRangeIsUploadedInLargeBlocks) {
    StartPanel("harbour64");
    ExpectRangeUploaded();
}

TEST_F(PanelWrites, ARangeBeyond64KIsUploadedWithTheExtendedRequest) {
    auto config = panelsim::PanelConfig::preset("harbour64");
    ASSERT_TRUE(config);
    StartPanel("harbour64");
    config->protocolGeneration = 3;
    // Replaces the panel StartPanel made with one of generation 3 on the same end of the pipe.
    // This and the program's own version have to be in place before the login.
    panel = std::make_unique<panelsim::SimulatedPanel>(loop, *config);
    panel->attach(pipe->b());
    site.test.context().app().panelProtocolVersion = 3;
    std::vector<std::uint8_t> bytes(300);
    // Modulo 256 these values repeat only after 256 bytes, so neighbouring blocks differ and a
    // swapped or repeated block is noticed.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 3);
    panel->memory().poke(0x10100, bytes);
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(session.UploadRange(0x10100, 300, ""));
    EXPECT_EQ(ImageRange(0x10100, 300), bytes);
}

TEST_F(PanelWrites, ARangeThatReachesTheAddressLimitIsRefusedBeforeAnythingIsSent) {
    // The image keeps no byte at the limit (0x1FFFF here): a read that asks
    // for it cannot land whole and must not be reported as read.
    auto config = panelsim::PanelConfig::preset("harbour64");
    ASSERT_TRUE(config);
    StartPanel("harbour64");
    config->protocolGeneration = 3;
    panel = std::make_unique<panelsim::SimulatedPanel>(loop, *config);
    panel->attach(pipe->b());
    site.test.context().app().panelProtocolVersion = 3;
    panel->memory().poke(0x1FFF0, std::vector<std::uint8_t>(15, 0x5A));
    session.Image().Fill(0x1FFF0, 16, 0x11);
    ASSERT_TRUE(LogIn());
    // A read is refused when its last byte, address + length - 1, is 0x1FFFF. That holds for 1 +
    // 0x1FFFF - 1, 0x1FFF0 + 16 - 1 and 0x1FFFF + 1 - 1. With 15 bytes from 0x1FFF0 the last one
    // is 0x1FFFE, and the read goes through. That case stands last, so it also shows that the
    // refusals left the session usable.
    const struct {
        std::uint32_t address;
        std::uint32_t length;
        bool read;
    } cases[] = {{1, 0x1FFFF, false}, {0x1FFF0, 16, false}, {0x1FFFF, 1, false}, {0x1FFF0, 15, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(session.UploadRange(c.address, c.length, ""), c.read) << std::hex << c.address << "+" << c.length;
        EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
    }
    EXPECT_EQ(ImageRange(0x1FFF0, 15), std::vector<std::uint8_t>(15, 0x5A));
    EXPECT_EQ(ImageRange(0x1FFFF, 1)[0], 0x11);
}

}  // namespace
