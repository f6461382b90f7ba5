/*
 * Plays the far end of a serial line for tests of the panel session, in virtual time. What the
 * session writes passes through the port into the pipe, whose other end cuts it into frames and
 * keeps them in one list. Answers go back the same way, and the loop must run before the session
 * sees them.
 */
#include "session_line.h"

#include "registry/link_types.h"
#include "support/shown_messages.h"

SessionLine::SessionLine()
    : loop(site.test.loop),
      pipe(loop),
      port(pipe.a()),
      com(site.test.context().comDlg()),
      panel(site.test.context().panel()) {
    com.SetSerialPort(&port);
    com.Create();
    com.SetVisible(true);
    pipe.b().setReceiveHandler([this](const platform::Bytes& chunk) {
        for (auto& frame : assembler.push(chunk)) sent.push_back(std::move(frame));
    });
    OpenModel(TinyModel(0, 21));
    EXPECT_EQ(com.Connect(0), kSerialOpen);
}

// The dialog belongs to the site, which is destroyed after the port and the frame list. The port
// pointer and the handler that captures this object are therefore taken away first.
SessionLine::~SessionLine() {
    com.Destroy();
    com.SetSerialPort(nullptr);
    pipe.b().setReceiveHandler(nullptr);
}

void SessionLine::OpenModel(const std::string& description) {
    site.WriteModel("tiny", description);
    site.Open("tiny");
}

void SessionLine::Answer(const std::vector<std::uint8_t>& bytes) {
    pipe.b().write(bytes);
    loop.runFor(1);
}

std::vector<std::uint8_t> SessionLine::Identification(std::uint8_t type, std::uint8_t subtype, std::uint8_t state,
                                                      std::uint8_t opcode) {
    return BuildFrame(opcode, {0, 0, 0, 0, subtype, type, 0, state, 0, 0});
}

// A failed assertion here leaves only this helper, and the test goes on. Clearing the list makes
// later counts start after the login.
void SessionLine::LogIn() {
    panel.SetDownloadCode("5555");
    panel.Login();
    loop.runFor(1);
    Answer(Identification(0, 21));
    ASSERT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    sent.clear();
}

std::vector<std::vector<std::uint8_t>> SessionLine::Sent(std::uint8_t opcode) const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& frame : sent)
        if (frame.size() >= 2 && frame[1] == opcode) out.push_back(frame);
    return out;
}

bool SessionLine::Shown(int text_id) const { return ::CountShown(site.test.presenter, text_id) > 0; }
