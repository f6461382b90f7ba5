#pragma once
// The panel session on an open serial link whose far end the test plays:
// every frame the session writes is cut and kept, and the test answers
// with frames of its own. Virtual time; a small model of the older family.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/com_dlg.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panelsim/frame_assembler.h"
#include "platform/test/memory_pipe.h"
#include "site_fixture.h"

class SessionLine : public ::testing::Test {
protected:
    SessionLine();
    ~SessionLine() override;

    // Opens a site of a model description (the catalogue holds it too).
    void OpenModel(const std::string& description);
    // The far end sends bytes; the loop runs until they are handled.
    void Answer(const std::vector<std::uint8_t>& bytes);
    void Answer(std::uint8_t opcode, const std::vector<std::uint8_t>& payload = {}) {
        Answer(BuildFrame(opcode, payload));
    }
    // An identification frame of a type and subtype.
    static std::vector<std::uint8_t> Identification(std::uint8_t type, std::uint8_t subtype, std::uint8_t state = 0,
                                                    std::uint8_t opcode = 0x22);
    // Logs in to the tiny model (type 0, subtype 21).
    void LogIn();
    // Frames the session wrote with that opcode.
    std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t opcode) const;
    void Tick(int count = 1) { loop.runFor(count * 1000); }
    bool Shown(int text_id) const;

    SiteFixture site;
    platform::VirtualLoop& loop;
    platform::MemoryPipe pipe;
    platform::MemorySerialPort port;
    panelsim::FrameAssembler assembler{true};
    std::vector<std::vector<std::uint8_t>> sent;
    CComDlg& com;
    CPanel& panel;
};
