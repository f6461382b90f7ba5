/*
 * Checks how one line of text, with parts divided by bars, becomes a change record or a refusal
 * code. A table of cases goes through ParseChangeLine with the finder of a sample site, which
 * decides the known tables and columns and whether a row number is expected. A second test passes
 * an empty finder to show what is still accepted without a site.
 */
#include <gtest/gtest.h>

#include "site_tables.h"
#include "unattended/change_line.h"
#include "unattended/change_result.h"

namespace {

// The change is compared when refusal is 0; refused cases leave it empty.
struct LineCase {
    const char* line;
    int refusal;
    CRecord change;
};

// In the second case the blanks around the parts and the text from the semicolon on are dropped,
// leaving "Front door". Column names stay as written: "Name" and "Zone Name" are both accepted and
// neither is turned into the other. Tables without a row part get row "0".
TEST(ChangeLine, ReadsThreeOrFourPartsByTheTableAndRefusesWhatIsNoChange) {
    SiteTables site;
    const LineCase cases[] = {
        {"Zones|Name|3|Front door", 0, {"Zones", "Name", "3", "Front door"}},
        {" Zones | Zone Name | 3 |  Front door  ; the main door", 0, {"Zones", "Zone Name", "3", "Front door"}},
        {"Phone Numbers|Primary Phone|5551234", 0, {"Phone Numbers", "Primary Phone", "0", "5551234"}},
        // A one-row table takes everything after the field as its data.
        {"Phone Numbers|Phone|1|5551234", 0, {"Phone Numbers", "Phone", "0", "1|5551234"}},
        {"Special Input|Rings|5", 0, {"Special Input", "Rings", "0", "5"}},
        {"Special Input|Rings|", 0, {"Special Input", "Rings", "0", ""}},
        // A padded text column may be set empty; another column may not.
        {"Zones|Zone Name|4|", 0, {"Zones", "Zone Name", "4", ""}},
        {"Zones|Zone Name|4| ; blanks", 0, {"Zones", "Zone Name", "4", ""}},
        {"Zones|Type|4|", ChangeResult::InvalidLineFormat, {}},
        {"Phone Numbers|Primary Phone|", ChangeResult::InvalidLineFormat, {}},
        {"no bar at all", ChangeResult::InvalidLineFormat, {}},
        {"Zones|Name", ChangeResult::InvalidLineFormat, {}},
        {"Zones|Name|3", ChangeResult::InvalidLineFormat, {}},
        {"Doors|Name|3|x", ChangeResult::DataInvalid, {}},
        // Table names compare exactly.
        {"zones|Name|3|x", ChangeResult::DataInvalid, {}},
        {"Zones|Colour|3|x", ChangeResult::DataInvalid, {}},
        {"Special Input|Volume|5", ChangeResult::DataInvalid, {}},
        {"Special Input|rings|5", ChangeResult::DataInvalid, {}},
    };
    for (const auto& c : cases) {
        // The trace adds the input line to a failure, which would otherwise not show which case it
        // came from.
        SCOPED_TRACE(c.line);
        const ChangeLine parsed = ParseChangeLine(c.line, site.Finder());
        EXPECT_EQ(parsed.refusal, c.refusal);
        if (c.refusal == 0) {
            EXPECT_EQ(parsed.change, c.change);
        }
    }
}

TEST(ChangeLine, WithoutASiteEveryTableIsUnknown) {
    // The same line shape is accepted with the site's finder, so the refusal comes from the
    // lookup. Special Input passes even here, so its fields do not depend on the finder.
    EXPECT_EQ(ParseChangeLine("Zones|Name|3|x", TableFinder()).refusal, ChangeResult::DataInvalid);
    EXPECT_EQ(ParseChangeLine("Special Input|Rings|5", TableFinder()).refusal, 0);
}

}  // namespace
