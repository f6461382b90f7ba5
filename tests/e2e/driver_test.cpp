// The headless driver against the simulated panel, over TCP and over a
// pseudo-terminal, on real time: the commands scripts run.

#include <gtest/gtest.h>

#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panel_driver.h"
#include "panelsim/modem_emulator.h"
#include "panelsim/simulated_panel.h"
#include "panelsim/tcp_panel_server.h"
#include "platform/fd_channel.h"
#include "platform/files.h"
#include "platform/poll_loop.h"
#include "platform/termios_serial_port.h"
#include "platform/test/recording_presenter.h"
#include "shell/context_builder.h"
#include "site_fixture.h"
#include "support/temp_folder.h"
#include "template_site.h"

namespace {

// Everything a test sets up here is shared by its runs: the home with the compiled models, the
// settings, the data folder and the loop. The simulated panel and the driver run on that one loop,
// so while Run waits for an answer the panel gets its turn to give it. A test body therefore
// creates and attaches the panel first and calls Run afterwards.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Both models go into the home that Run passes, so a panel of either preset finds its
        // model there. A test that needs another model builds it in the same home or brings its
        // own.
        for (const char* stem : {"classic30", "harbour64"})
            ASSERT_TRUE(
                BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", folder / "home", 0, error))
                << error;
        // The simulated panels accept 5555; the other file holds the code that the refused login
        // below is made with.
        folder.write("code", "5555\n");
        folder.write("wrong", "1234\n");
    }
    panel_driver::Result Run(std::vector<std::string> args) {
        // The fixture's folders go in front of the test's own arguments. The generation 3 test
        // gives a second --home and relies on the later one being used.
        args.insert(args.begin(), {"--home", (folder / "home").string(), "--config", (folder / "config").string(),
                                   "--data", (folder / "data").string()});
        std::string error;
        auto options = panel_driver::Options::Parse(args, error);
        // Arguments that do not parse end here with exit code 2, before any link is tried, in the
        // same Result form as a finished run.
        if (!options) return {2, "error: " + error, {}};
        return panel_driver::Run(*options, loop, presenter);
    }

    // A setting in the profile the driver runs with.
    void WriteSetting(const std::string& section, const std::string& name, const std::string& value) {
        // The context uses the same configuration and data roots as Run and is gone when the
        // function returns. Call this before the Run that should see the setting.
        ContextOptions options;
        options.loop = &loop;
        options.presenter = &presenter;
        options.configRoot = folder / "config";
        options.dataRoot = folder / "data";
        options.workingDirectory = folder / "home";
        const auto context = BuildAppContext(std::move(options));
        context->service().WriteSetting(section, name, value);
    }
    // Tests listen on port 0 and the system picks a free port, so the address means something only
    // after listen has succeeded.
    std::string Tcp(const panelsim::TcpPanelServer& server) const {
        return "127.0.0.1:" + std::to_string(server.port());
    }
    std::string Site(const std::string& name) { return (folder / name).string(); }
    // The server notices a closed connection only while the loop runs, and the loop stands still
    // once Run has returned. Waiting here lets the next Run start with the last call cleared. It
    // gives up after 2000 without failing the test.
    void WaitForHangUp(const panelsim::TcpPanelServer& server) {
        loop.runUntil([&] { return !server.connected(); }, 2000);
    }

    // Declared first, so it is destroyed after the other members; panels and servers are locals of
    // the test bodies and are gone before it.
    platform::PollLoop loop;
    platform::RecordingPresenter presenter;
    TempFolder folder;
};

TEST_F(Driver, UploadsReadsTheEventLogAndWritesBackOverTcp) {
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("classic30"));
    // Four events numbered 1 to 4, which the result line must report as 4 records.
    for (int i = 0; i < 4; ++i) panel.logEvent(static_cast<std::uint8_t>(i + 1), 'A');
    // 42 marks the panel's state: the upload carries it into the site, and the later download has
    // to bring it back.
    panel.memory().poke(0x100, std::vector<std::uint8_t>{42});
    panelsim::TcpPanelServer server(loop, panel);
    std::string error;
    ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
    const std::string tcp = "127.0.0.1:" + std::to_string(server.port());
    const std::string site = (folder / "site.tvx").string();

    panel_driver::Result result =
        Run({"--tcp", tcp, "--code-file", (folder / "code").string(), "upload", site, "eventlog", "clock"});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    // The line holds one phrase for each step, in the order of the commands and joined by
    // semicolons.
    EXPECT_EQ(result.line, "ok: uploaded Tarvos Classic 30 into " + site + "; 4 event log records; clock read");
    // Four event records make four of these lines; the steps add one more beyond the log.
    ASSERT_EQ(result.output.size(), 5u);
    // Only the first 18 characters are compared, up to the separator after Attic; the rest of the
    // record is left open.
    EXPECT_EQ(result.output[0].substr(0, 18), "1 | 001 | Attic | ");
    EXPECT_TRUE(std::filesystem::exists(site));

    // The site written back, after the panel forgot a setting.
    panel.memory().poke(0x100, std::vector<std::uint8_t>{0});
    // The first call must be seen to end before the same server is called again.
    loop.runUntil([&] { return !server.connected(); }, 2000);
    result = Run({"--tcp", tcp, "--code-file", (folder / "code").string(), "download", site});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    // The byte was set to 0 after the upload, so 42 can only have come out of the site file.
    EXPECT_EQ(panel.memory().read(0x100, 1)[0], 42);

    loop.runUntil([&] { return !server.connected(); }, 2000);
    result = Run({"--tcp", tcp, "--code-file", (folder / "wrong").string(), "clock"});
    // Exit code 1 means the arguments were good but the work failed; 2 is for runs refused for
    // their arguments, a missing code or a missing number.
    EXPECT_EQ(result.exitCode, 1);
    // With the panel's own reason.
    EXPECT_EQ(result.line,
              "error: login refused: wrong download code (Error Access to Keyvane denied. Check Download Code and "
              "retry.)");
}

// The newer sample preset is a type-7 subtype-3 panel, which the program
// takes for protocol generation 3: it answers the login's generation query
// and the extended reads beyond 0xFFFF as such a panel, so a driver upload
// through it is done (it used to answer as generation 2, and every command
// after the login waited until the panel was "not responding").
TEST_F(Driver, UploadsTheNewerPresetAtGenerationThree) {
    // A small model of the preset's type and subtype, one table beyond 0xFFFF.
    folder.write("newer.model", TinyModel(7, 3,
                                          "table: id = 5; name = Far; flags = single; kind = 5; rows = 1\n"
                                          "column: name = Word; type = panel-value; kind = hex-display|hex-digits; "
                                          "address = 0x10004; bits = 16\n"));
    std::string error;
    // A separate home keeps the harbour64 model from SetUp out of this catalogue, so the upload
    // has to settle on Tiny, as the result line checks.
    ASSERT_TRUE(BuildModelIntoHome(folder / "newer.model", folder / "newer-home", 0, error)) << error;
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("harbour64"));
    // Other tests set the generation by hand; this one depends on the preset bringing it, so a
    // changed preset stops the test here.
    ASSERT_EQ(panel.config().protocolGeneration, 3);
    panel.memory().poke(0x200, std::vector<std::uint8_t>{0x35, 0x55});
    // The 16-bit column at 0x10004 covers this byte and 0x10005. If an address were cut to 16
    // bits, 0x10004 would become 0x0004 and the values BE EF would not be found in the site.
    panel.memory().poke(0x10004, std::vector<std::uint8_t>{0xBE, 0xEF});
    panelsim::TcpPanelServer server(loop, panel);
    ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
    const panel_driver::Result result = Run({"--home", (folder / "newer-home").string(), "--tcp", Tcp(server),
                                             "--code-file", (folder / "code").string(), "upload", Site("newer.tvx")});
    ASSERT_EQ(result.exitCode, 0) << result.line;
    EXPECT_EQ(result.line, "ok: uploaded Tiny into " + Site("newer.tvx"));

    // The site holds what the panel holds, beyond 0xFFFF too.
    const auto context = BuildAppContext(ContextOptions{.loop = &loop,
                                                        .presenter = &presenter,
                                                        .configRoot = folder / "config",
                                                        .dataRoot = folder / "data",
                                                        .workingDirectory = folder / "newer-home"});
    // The catalogue is loaded and an empty document put in place before the file is opened;
    // GetDocument has nothing to hand out until SetDocument has run.
    context->app().m_models.LoadAll(context->app().m_strHomeDir);
    context->app().SetDocument(std::make_unique<CTarvDoc>());
    ASSERT_TRUE(context->app().GetDocument()->OnOpenDocument(Site("newer.tvx")));
    // This context opens no link, so these bytes come from the saved file and not from the running
    // panel.
    EXPECT_EQ(context->panel().ImageByte(0x200), 0x35);
    EXPECT_EQ(context->panel().ImageByte(0x10004), 0xBE);
    EXPECT_EQ(context->panel().ImageByte(0x10005), 0xEF);
}

TEST_F(Driver, NeverDownloadsASiteIntoAPanelOfAnotherModel) {
    panelsim::SimulatedPanel older(loop, *panelsim::PanelConfig::preset("classic30"));
    panelsim::TcpPanelServer older_server(loop, older);
    std::string error;
    ASSERT_TRUE(older_server.listen("127.0.0.1", 0, &error)) << error;
    const std::string site = (folder / "older.tvx").string();
    // This upload makes a real site of the older model; without it the download below would fail
    // for want of a file instead of for the model.
    ASSERT_EQ(Run({"--tcp", "127.0.0.1:" + std::to_string(older_server.port()), "--code-file",
                   (folder / "code").string(), "upload", site})
                  .exitCode,
              0);
    panelsim::PanelConfig newer_config = *panelsim::PanelConfig::preset("harbour64");
    newer_config.protocolGeneration = 3;  // answers the login's generation query
    panelsim::SimulatedPanel newer(loop, newer_config);
    panelsim::TcpPanelServer newer_server(loop, newer);
    ASSERT_TRUE(newer_server.listen("127.0.0.1", 0, &error)) << error;
    // Both models are in the home, so the refusal has to come from comparing the panel's model
    // with the site's, not from a panel the catalogue does not know.
    const panel_driver::Result result = Run({"--tcp", "127.0.0.1:" + std::to_string(newer_server.port()), "--code-file",
                                             (folder / "code").string(), "download", site});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.line, "error: the panel's model is not the site's");
    // The message alone would not show when the refusal came. An empty write list proves it came
    // before the first byte was written.
    EXPECT_TRUE(newer.memory().writes().empty());
}

TEST_F(Driver, EachSiteOfACommandListIsTheOneItsStepNames) {
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("classic30"));
    panelsim::TcpPanelServer server(loop, panel);
    std::string error;
    ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
    const std::string code = (folder / "code").string();
    // One byte tells the sites apart. Through the test, a holds 42, while b, c and d each come to
    // hold 7.
    auto set_timer = [&](std::uint8_t value) { panel.memory().poke(0x100, std::vector<std::uint8_t>{value}); };
    auto timer = [&] { return panel.memory().read(0x100, 1)[0]; };
    set_timer(42);
    ASSERT_EQ(Run({"--tcp", Tcp(server), "--code-file", code, "upload", Site("a.tvx")}).exitCode, 0);
    WaitForHangUp(server);
    set_timer(7);
    ASSERT_EQ(Run({"--tcp", Tcp(server), "--code-file", code, "upload", Site("c.tvx")}).exitCode, 0);
    WaitForHangUp(server);

    // The upload saves the panel (7) into b; the download then writes a (42).
    panel_driver::Result result =
        Run({"--tcp", Tcp(server), "--code-file", code, "upload", Site("b.tvx"), "download", Site("a.tvx")});
    EXPECT_EQ(result.line, "ok: uploaded Tarvos Classic 30 into " + Site("b.tvx") + "; downloaded " + Site("a.tvx"));
    // The panel held 7 until the second step, so 42 shows that the download used a and not the b
    // just uploaded.
    EXPECT_EQ(timer(), 42);
    WaitForHangUp(server);
    // 0 is in none of the sites, so the 7 checked next must have been written from b. Had b been
    // saved after the download of a, it would hold 42.
    set_timer(0);
    ASSERT_EQ(Run({"--tcp", Tcp(server), "--code-file", code, "download", Site("b.tvx")}).exitCode, 0);
    EXPECT_EQ(timer(), 7);
    WaitForHangUp(server);

    // Two downloads: each writes its own site.
    result = Run({"--tcp", Tcp(server), "--code-file", code, "download", Site("a.tvx"), "download", Site("c.tvx")});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    // The last site named is what stays in the panel: a then c leaves 7, and the reversed pair
    // below leaves 42. A run that stopped after its first step would give 42 and 7 instead.
    EXPECT_EQ(timer(), 7);
    WaitForHangUp(server);
    result = Run({"--tcp", Tcp(server), "--code-file", code, "download", Site("c.tvx"), "download", Site("a.tvx")});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    EXPECT_EQ(timer(), 42);
    WaitForHangUp(server);

    // An upload after a download saves what the panel holds, in a site of
    // its own.
    result = Run({"--tcp", Tcp(server), "--code-file", code, "download", Site("c.tvx"), "upload", Site("d.tvx")});
    // The panel held 42 before this run. The download of c makes it 7 and the upload then saves
    // that 7 into d; with the steps swapped, d would hold 42.
    EXPECT_EQ(result.exitCode, 0) << result.line;
    WaitForHangUp(server);
    set_timer(0);
    ASSERT_EQ(Run({"--tcp", Tcp(server), "--code-file", code, "download", Site("d.tvx")}).exitCode, 0);
    EXPECT_EQ(timer(), 7);
    WaitForHangUp(server);

    // A missing site is found out before the panel is called.
    panel.resetCounters();
    // The first site exists and only the second is missing, so a run that opened each site just
    // before its step would already have logged in. The counters were reset because the earlier
    // runs logged in too.
    result = Run({"--tcp", Tcp(server), "--code-file", code, "download", Site("a.tvx"), "download", Site("none.tvx")});
    EXPECT_EQ(result.line, "error: cannot open " + Site("none.tvx"));
    EXPECT_EQ(panel.counters().loginsAccepted, 0u);
}

TEST_F(Driver, ADownloadOfChosenTablesIsReportedAsDone) {
    // A model of the middle types, written table by table.
    folder.write("middle.model", TinyModel(1, 21));
    std::string error;
    // The model joins the two from SetUp in the usual home, so Run needs no extra argument to find
    // it.
    ASSERT_TRUE(BuildModelIntoHome(folder / "middle.model", folder / "home", 0, error)) << error;
    WriteSetting("Settings", "CustomizeFullTransfer", "1");
    // The map is 60 characters long, 10 and then 50 zeros, with its single 1 at index 4 counting
    // from 0. Both settings must be stored before the runs that are to follow them.
    WriteSetting("Settings", "TableTransferMap", "0000100000" + std::string(50, '0'));
    auto config = panelsim::PanelConfig::preset("classic30");
    // TinyModel was given type 1 and subtype 21; only the type is changed here, so the preset's
    // own subtype has to agree with the model.
    config->identity.type = 1;
    panelsim::SimulatedPanel panel(loop, *config);
    panel.memory().poke(0x208, std::vector<std::uint8_t>{1});
    panelsim::TcpPanelServer server(loop, panel);
    ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
    const std::string code = (folder / "code").string();
    ASSERT_EQ(Run({"--tcp", Tcp(server), "--code-file", code, "upload", Site("m.tvx")}).exitCode, 0);
    WaitForHangUp(server);
    // The site was saved while this byte was 1. Clearing it makes the final check depend on the
    // chosen tables really being written.
    panel.memory().poke(0x208, std::vector<std::uint8_t>{0});
    const panel_driver::Result result = Run({"--tcp", Tcp(server), "--code-file", code, "download", Site("m.tvx")});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    EXPECT_EQ(panel.memory().read(0x208, 1)[0], 1);
}

TEST_F(Driver, SetsTheClockOverASerialDevice) {
    // Declared before the channel and the panel, so the descriptor they work on is closed last.
    platform::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.open(&error)) << error;
    platform::FdChannel line(loop);
    // The simulated panel talks on the controller end, while the driver opens the other end by its
    // device name like any serial port.
    line.attach(pty.controllerFd());
    // A newer panel of the current generation: the login asks it for its
    // generation, as the Session menu's login does, and goes on at it.
    panelsim::PanelConfig config = *panelsim::PanelConfig::preset("harbour64");
    config.protocolGeneration = 3;
    panelsim::SimulatedPanel panel(loop, config);
    panel.attach(line);
    const panel_driver::Result result =
        Run({"--serial", pty.deviceName(), "--com", "4", "--code-file", (folder / "code").string(), "setclock"});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    EXPECT_EQ(result.line, "ok: clock set");
    // The panel lets go of the line while both still exist.
    panel.detach();
}

// The stored modem modes: the driver dials through the modem emulator on a
// pseudo-terminal, the number given or the one of the site it downloads.
TEST_F(Driver, RunsAStoredModemLinkWithTheNumberGivenOrTheSites) {
    platform::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.open(&error)) << error;
    platform::FdChannel line(loop);
    line.attach(pty.controllerFd());
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("classic30"));
    panelsim::ModemConfig config;
    // The emulated line has this number, which is the one given with --phone and later stored in
    // the site.
    config.panelNumber = "5550100";
    config.panelAnswerRings = 1;
    // The loop runs on real time and these delays are really waited for, so they are kept to 100
    // and 200 ms.
    config.timing.dialTone_ms = 100;
    config.timing.firstRing_ms = 100;
    config.timing.answerAfterRing_ms = 100;
    config.timing.handshake_ms = 200;
    panelsim::ModemEmulator modem(loop, config);
    // The modem sits between the two: the driver's bytes arrive through the pseudo-terminal, and
    // the panel is reached only through a call.
    modem.attachDte(line);
    modem.connectPanel(panel);
    panel.memory().poke(0x100, std::vector<std::uint8_t>{42});
    // No run in this test names a link, so mode, port and device all come from these stored
    // settings.
    WriteSetting("Communications\\0\\WorkingMode", "Mode", "4");
    WriteSetting("Communications\\0\\GSM_DigitalDirect", "CommPort", "COM 1");
    // The mode only knows its port as COM 1. This entry leads from that name to the
    // pseudo-terminal, whose device name is known only once it is open.
    WriteSetting("Communications\\Ports", "COM 1", pty.deviceName());
    const std::string site = Site("modem.tvx");

    panel_driver::Result result =
        Run({"--phone", "5550100", "--code-file", (folder / "code").string(), "upload", site});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    EXPECT_EQ(modem.dialled(), std::vector<std::string>{"5550100"});
    // The hang-up reached the modem as commands.
    EXPECT_EQ(modem.counters().escapes, 1);
    EXPECT_FALSE(modem.callUp());

    // Without --phone: the number of the site to download. The uploaded site
    // has none; the panel's number is put in.
    {
        // The context lives in a block of its own, so that it is gone before the driver opens the
        // same site file.
        ContextOptions options;
        options.loop = &loop;
        options.presenter = &presenter;
        options.configRoot = folder / "config";
        options.workingDirectory = folder / "home";
        const auto context = BuildAppContext(std::move(options));
        context->app().m_models.LoadAll(folder / "home");
        context->app().SetDocument(std::make_unique<CTarvDoc>());
        CTarvDoc& document = *context->app().GetDocument();
        ASSERT_TRUE(document.OnOpenDocument(site));
        // The model says which field of the first table holds the number; it goes into row 0.
        document.GetTableById(0)->SetValue(0, document.GetModel()->GetPrimaryPhoneField(), "5550100");
        // The driver reads the site from disk, so the number has to be saved and not just set.
        ASSERT_TRUE(document.OnSaveDocument(site));
    }
    result = Run({"--code-file", (folder / "code").string(), "download", site});
    EXPECT_EQ(result.exitCode, 0) << result.line;
    // The list grows over the whole test: one call from the upload, and now one from this
    // download.
    EXPECT_EQ(modem.dialled().size(), 2u);
    EXPECT_EQ(modem.dialled().back(), "5550100");

    // Nothing to dial: refused before the modem is touched.
    result = Run({"--code-file", (folder / "code").string(), "clock"});
    EXPECT_EQ(result.exitCode, 2) << result.line;
    EXPECT_NE(result.line.find("no number to dial"), std::string::npos) << result.line;
    // Still two, so the refused run dialled nothing.
    EXPECT_EQ(modem.dialled().size(), 2u);
    // Taken apart from the far end: the panel leaves the modem, the modem leaves the line, and the
    // line leaves the descriptor.
    modem.disconnectPanel();
    modem.detachDte();
    line.detach();
}

TEST_F(Driver, BadUseIsRefused) {
    // In order: no command, a command without its site, an address without a port, COM port 0, two
    // links at once, and an unknown command.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"upload"},
                                               {"--tcp", "nowhere", "clock"},
                                               {"--com", "0", "clock"},
                                               {"--serial", "/dev/x", "--tcp", "1.2.3.4:5", "clock"},
                                               {"fly"}}) {
        // The first case has no arguments, so args[0] may not be read for it.
        EXPECT_EQ(Run(args).exitCode, 2) << (args.empty() ? "" : args[0]);
    }
    // No code anywhere.
    EXPECT_EQ(Run({"--tcp", "127.0.0.1:9", "--code-file", (folder / "missing").string(), "clock"}).exitCode, 2);
}

TEST_F(Driver, ALinkThatCannotBeOpenedSaysWhy) {
    // A port nobody listens on: the system's reason and the address.
    int closed_port = 0;
    {
        // The server lives only in this block. Its port was free to listen on a moment ago and has
        // no listener once the block ends.
        panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("classic30"));
        panelsim::TcpPanelServer server(loop, panel);
        std::string error;
        ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
        closed_port = server.port();
    }
    const std::string address = "127.0.0.1:" + std::to_string(closed_port);
    panel_driver::Result result = Run({"--tcp", address, "--code-file", (folder / "code").string(), "clock"});
    // The arguments are good and only the link fails, so the code is 1 and not 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.line.find("the link could not be opened"), std::string::npos) << result.line;
    EXPECT_NE(result.line.find(address), std::string::npos) << result.line;
    // The wording is the system's own for a connection to a port without a listener.
    EXPECT_NE(result.line.find("refused"), std::string::npos) << result.line;

    result =
        Run({"--serial", (folder / "no-such-device").string(), "--code-file", (folder / "code").string(), "clock"});
    EXPECT_EQ(result.exitCode, 1);
    // For a serial link the device path takes the place of the address in the message.
    EXPECT_NE(result.line.find("no-such-device"), std::string::npos) << result.line;
}

}  // namespace
