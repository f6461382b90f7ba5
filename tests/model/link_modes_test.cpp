// The table of communication modes: every row is checked by rules that hold
// for any mode (so a new row is checked as it is added), every reader of
// the modes answers from the row, and today's modes keep the sets they had.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/communication_settings.h"
#include "model/link_modes.h"
#include "model/texts.h"
#include "registry/link_types.h"

namespace {

// The English texts: what a run without a language catalogue shows.
class EnglishTexts : public Texts {
public:
    std::string GetText(int, std::string_view fallback) const override { return std::string(fallback); }
    bool LoadText(int, std::string&) const override { return false; }
    bool IsRightToLeft() const override { return false; }
};

TEST(LinkModes, EveryRowKeepsTheRulesOfAMode) {
    std::set<std::string> sections;
    for (const LinkMode& row : LinkModes()) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(FindLinkMode(row.id), &row);
        EXPECT_EQ(&LinkModeOf(row.id), &row);
        // A mode that opens a link keeps its values in a section of its own.
        if (row.transport != LinkTransportKind::None) {
            ASSERT_NE(row.section, nullptr);
            EXPECT_TRUE(sections.insert(row.section).second) << row.section;
        }
        // The modem modes, and only they, run on the modem line.
        EXPECT_EQ(row.modem, row.transport == LinkTransportKind::ModemLine);
        EXPECT_TRUE(!row.dialsOut || row.modem);
        EXPECT_TRUE(row.callBack == CallBack::None || row.dialsOut);
        EXPECT_TRUE(!(row.pstn && row.gsm));
        EXPECT_TRUE(!(row.pstn || row.gsm) || row.modem);
        EXPECT_TRUE(!row.choosesBaudRate || row.modem);
        EXPECT_TRUE(!row.olderPanels || row.onOptionsPage);
        ASSERT_NE(row.defaultBaudRate, nullptr);
        EXPECT_GT(std::stoi(row.defaultBaudRate), 0);
        // A list shows a mode by its name.
        if (row.onOptionsPage || row.inDialList) {
            EXPECT_NE(row.textId, 0);
        }
    }
}

TEST(LinkModes, EveryReaderAnswersFromTheRow) {
    const EnglishTexts texts;
    for (const LinkMode& row : LinkModes()) {
        SCOPED_TRACE(row.id);
        const auto mode = static_cast<unsigned char>(row.id);
        EXPECT_EQ(comm_settings::ModeSection(row.id, 2),
                  row.section ? std::string("Communications\\2\\") + row.section : std::string());
        EXPECT_EQ(comm_settings::IsModemMode(mode), row.modem);
        EXPECT_EQ(comm_settings::IsCallbackMode(mode), row.callBack != CallBack::None);
        EXPECT_EQ(comm_settings::IsPstnMode(row.id), row.pstn);
        EXPECT_EQ(comm_settings::IsGsmMode(row.id), row.gsm);
        EXPECT_EQ(comm_settings::DefaultBaudRate(mode), row.defaultBaudRate);
        std::string name;
        EXPECT_EQ(LinkModeDisplayName(row.id, texts, name), row.textId != 0);
        EXPECT_EQ(name, row.textId != 0 ? row.english : "");
        // Two obsolete modes share a name: the first is found by it.
        if (row.textId != 0) {
            EXPECT_LE(LinkModeByDisplayName(name, texts), row.id);
        }
    }
}

TEST(LinkModes, AModeWithoutARowHasNothing) {
    const EnglishTexts texts;
    // The id past the last row: a new mode takes it and changes nothing here.
    for (int id : {-1, LinkModes().back().id + 1, 255, 256, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(FindLinkMode(id), nullptr);
        const LinkMode& none = LinkModeOf(id);
        EXPECT_EQ(none.section, nullptr);
        EXPECT_EQ(none.transport, LinkTransportKind::None);
        EXPECT_FALSE(none.modem || none.dialsOut || none.onOptionsPage || none.inDialList);
        EXPECT_EQ(comm_settings::ModeSection(id, 0), "");
        std::string name = "x";
        EXPECT_FALSE(LinkModeDisplayName(id, texts, name));
        EXPECT_EQ(name, "");
    }
    EXPECT_EQ(LinkModeByDisplayName("TCP/IP", texts), -1);
    EXPECT_EQ(LinkModeByDisplayName("", texts), -1);
}

// Today's modes and what each is: the sets the readers kept apart before
// there was one table.
TEST(LinkModes, TodaysModes) {
    using T = LinkTransportKind;
    struct Case {
        int id;
        const char* section;
        const char* name;
        T transport;
        CallBack callBack;
        bool dialsOut;
        bool choosesBaudRate;
        bool olderPanels;
        bool inDialList;
    };
    const Case cases[] = {
        {Serial, "Serial", "Serial Port", T::SerialCable, CallBack::None, false, false, true, false},
        {PSTN_Direct, "PSTN_Direct", "PSTN Direct", T::ModemLine, CallBack::None, true, false, true, true},
        {PSTN_Callback, "PSTN_Callback", "PSTN Callback", T::ModemLine, CallBack::DataCall, true, false, false, true},
        {3, nullptr, "Obsolete Not used", T::None, CallBack::None, false, false, false, true},
        {GSM_DigitalDirect, "GSM_DigitalDirect", "GSM Digital Direct", T::ModemLine, CallBack::None, true, true, false,
         true},
        // Once a data call-back for the dial dialog and the number check, not
        // for the page: now no mode at all, as the page always had it.
        {5, nullptr, "Obsolete Not used", T::None, CallBack::None, false, false, false, true},
        {GSM_DTMF_Callback, "GSM_DTMF_Callback", "GSM DTMF Callback", T::ModemLine, CallBack::Dtmf, true, true, false,
         true},
        {GSM_DigitalCallback, "GSM_DigitalCallback", "GSM Digital Callback", T::ModemLine, CallBack::DataCall, true,
         true, false, true},
        {Server, "Server", "Server", T::ModemLine, CallBack::None, false, true, false, false},
        {Gateway, "Gateway", "Gateway", T::Gateway, CallBack::None, false, false, false, false},
        {TcpIp, "Tcp-IP", "", T::TcpIp, CallBack::None, false, false, false, false},
    };
    ASSERT_EQ(LinkModes().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const LinkMode* row = FindLinkMode(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->section ? row->section : "(none)", c.section ? c.section : "(none)");
        EXPECT_STREQ(row->english, c.name);
        EXPECT_EQ(row->transport, c.transport);
        EXPECT_EQ(row->callBack, c.callBack);
        EXPECT_EQ(row->dialsOut, c.dialsOut);
        EXPECT_EQ(row->choosesBaudRate, c.choosesBaudRate);
        EXPECT_EQ(row->olderPanels, c.olderPanels);
        EXPECT_EQ(row->inDialList, c.inDialList);
        // The page lists the modes up to the server's, in their order.
        EXPECT_EQ(row->onOptionsPage, c.id <= Server);
    }
    EXPECT_EQ(LinkModeOf(3).textId, LinkModeOf(5).textId);
}

}  // namespace
