// Codes through a whole session of each sample site: an upload and a
// download list every code cell's bytes in frames, and the messages log
// must show none of them, nor the checksum that would give their sum away.

#include <map>
#include <sstream>

#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "platform/text.h"
#include "session_fixture.h"

namespace {

class CodesInTheLog : public SessionFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // A value of its own at every code cell of the site (the user codes and
    // the columns the model marks as codes), planted in the panel.
    void PlantCodes() {
        CTarvDoc& document = site.Document();
        int next = 0;
        for (int t = 0; t < document.GetTableCount(); ++t) {
            const CTableDef& table = *document.GetTable(t);
            for (int c = 0; c < table.GetHeadingCount(); ++c) {
                const bool code = (table.GetHeading(c)->kindFlags & FK_CODE) || (table.GetId() == 2 && c == 1);
                if (!code) continue;
                for (int r = 0; r < table.GetRowCount(); ++r) {
                    const std::uint32_t at = table.GetFieldAddress(r, c);
                    if (at == 0 || planted.count(at)) continue;
                    planted[at] = {static_cast<std::uint8_t>(0x80 + next++), 0xE7};
                    panel->memory().poke(at, planted[at]);
                }
            }
        }
        const std::vector<std::uint8_t>& download = planted.at(526);
        downloadCode = platform::format("%02X%02X", download[0], download[1]);
    }

    // The frame's bytes of a log line, as listed ("**" for a hidden one).
    static std::vector<std::string> FrameTokens(const std::string& line) {
        std::size_t arrow = line.find("<-");
        if (arrow == std::string::npos) arrow = line.find("->");
        std::vector<std::string> tokens;
        if (arrow == std::string::npos) return tokens;
        std::istringstream words(line.substr(arrow + 2));
        for (std::string word; words >> word;) {
            const bool byte = word == "**" || (word.size() == 2 && std::isxdigit(static_cast<unsigned char>(word[0])) &&
                                               std::isxdigit(static_cast<unsigned char>(word[1])));
            if (!byte) break;
            tokens.push_back(word);
        }
        return tokens;
    }

    std::map<std::uint32_t, std::vector<std::uint8_t>> planted;
    std::string downloadCode;
};

TEST_P(CodesInTheLog, NeitherTheCodesNorTheirChecksumsAreListed) {
    StartPanel(GetParam());
    PlantCodes();
    ASSERT_GT(planted.size(), 20u);
    ASSERT_TRUE(LogIn(downloadCode));
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    ASSERT_TRUE(WaitWhileFlags(CPanel::kWholeUpload));
    ASSERT_TRUE(Shown(32841));
    ASSERT_TRUE(session.FullDownload());
    ASSERT_TRUE(WaitWhileFlags(CPanel::kBlockDownload));
    ASSERT_TRUE(Shown(32842));

    int masked_frames = 0;
    for (const std::string& line : com.MessagesLog().GetLines()) {
        for (const auto& [address, bytes] : planted)
            ASSERT_EQ(line.find(platform::format("%02X %02X", bytes[0], bytes[1])), std::string::npos)
                << "the code at " << address << " in: " << line;
        const std::vector<std::string> tokens = FrameTokens(line);
        if (tokens.size() < 4 || std::find(tokens.begin(), tokens.end(), "**") == tokens.end()) continue;
        ++masked_frames;
        EXPECT_EQ(tokens[tokens.size() - 2], "**") << line;
    }
    EXPECT_GT(masked_frames, 2);
}

INSTANTIATE_TEST_SUITE_P(SampleSites, CodesInTheLog, ::testing::Values("classic30", "harbour64"));

}  // namespace
