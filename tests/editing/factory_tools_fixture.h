#pragma once
// The factory tools over a simulated panel on virtual time: a newer panel
// (memory up to 0x1FFFF) logged in, and the tools handed the session, the
// message boxes and the progress window of the test's context.

#include <filesystem>
#include <string>

#include "editing/factory_memory_tools.h"
#include "model/tarv_app.h"
#include "session_fixture.h"
#include "temp_folder.h"

class FactoryToolsFixture : public SessionFixture {
protected:
    FactoryToolsFixture()
        : tools(session, site.test.context().service(), site.test.presenter, site.test.context().app().theProgressDlg) {
    }

    void StartNewerPanel(std::uint32_t memory_size = 0) {
        panelsim::PanelConfig config = *panelsim::PanelConfig::preset("harbour64");
        config.memorySize = memory_size;
        StartPanel(config);
        site.test.context().app().panelProtocolVersion = config.protocolGeneration;
        ASSERT_TRUE(LogIn());
    }

    // Whether a plain message containing the text was shown.
    bool ShownText(const std::string& part) const {
        for (const auto& request : site.test.presenter.shown)
            if (request.text.find(part) != std::string::npos) return true;
        return false;
    }

    // How many times the panel was written at each address of a range.
    std::vector<int> WriteCounts(std::uint32_t first, std::uint32_t end) {
        std::vector<int> counts(end - first, 0);
        for (const auto& write : panel->memory().writes())
            for (std::uint32_t i = 0; i < write.bytes.size(); ++i) {
                const std::uint32_t address = write.address + i;
                if (address >= first && address < end) ++counts[address - first];
            }
        return counts;
    }

    TempFolder folder;
    FactoryMemoryTools tools;
};
