#pragma once
// A simulated panel on an in-memory line with the program's end in the
// test's hands, on virtual time.

#include <gtest/gtest.h>

#include <memory>

#include "panelsim/simulated_panel.h"
#include "platform/test/memory_pipe.h"
#include "platform/test/virtual_loop.h"
#include "program_side.h"

class PanelFixture : public ::testing::Test {
protected:
    void start(panelsim::PanelConfig config = {}) {
        program.reset();
        panel.reset();
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, std::move(config));
        panel->attach(pipe.b());
        program = std::make_unique<ProgramSide>(loop, pipe.a());
    }

    // Logs in with the default code and acknowledges the identification.
    void logIn() {
        program->login(0x55, 0x55);
        const std::uint8_t identification =
            panel->config().variableBlocks ? panelsim::op::VariableIdentification : panelsim::op::Identification;
        ASSERT_FALSE(program->waitFor(identification).empty());
        program->ack();
        loop.runFor(10);
        ASSERT_TRUE(panel->loggedIn());
        program->frames.clear();
    }

    static platform::Bytes payloadOf(const platform::Bytes& frame) {
        return frame.size() < 4 ? platform::Bytes{} : platform::Bytes(frame.begin() + 2, frame.end() - 2);
    }

    platform::VirtualLoop loop;
    platform::MemoryPipe pipe{loop};
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    std::unique_ptr<ProgramSide> program;
};
