// File download to devices on a gateway's bus, library-driven and
// caller-driven, against the simulated gateway.

#include "gateway_test_support.h"
#include "support/temp_folder.h"

using gatewaysim::Fault;

namespace {

// Every test starts with the simulated network up, the router login done and a waiting-style
// session open on gateway 17. Tests change the simulated gateway's switches and then read two
// records: the events the client was told and the frames the gateway received.
class DownloadTest : public GatewayNetworkFixture {
protected:
    void SetUp() override {
        GatewayNetworkFixture::SetUp();
        ASSERT_TRUE(net.start());
        loginAtRouter();
        handle = connectGateway();
        gateway = net.gateway(17);
        // The tests count events and check their order, so those of the login must not be among
        // them.
        events->events.clear();
    }
    // A gateway session whose login asked for events.
    std::int16_t connectWithEvents() {
        // The last argument makes Connect return before the login is finished, so event 83 is
        // awaited here. The fixture's own session stays open beside the new one, and the caller
        // must store the returned key in handle for download() to use it.
        const auto key = static_cast<std::int16_t>(client->Gateway()->Connect(user, password, 17, kOwner, 15, true));
        EXPECT_TRUE(
            loop.runUntil([&] { return !events->codes("GW").empty() && events->codes("GW").back() == 83; }, 30'000));
        events->events.clear();
        return key;
    }
    // The kinds of the events in the order they came.
    std::vector<std::string> kinds() const {
        std::vector<std::string> result;
        for (const auto& e : events->events) result.push_back(e.kind);
        return result;
    }
    // Passes 44 as the tag that comes back in the events, and takes the size from the data so the
    // two agree. A zero result means the transfer was accepted, not that it succeeded; that comes
    // later as events.
    std::int16_t download(const Portway::ByteArray& data, std::int32_t file = 5, std::int32_t flag = 1) {
        return client->Gateway()->DownloadFile(handle, 44, file, static_cast<std::int32_t>(data.size()), data, 3, 0x10,
                                               0x20, 0x30, nullptr, flag);
    }
    // Returns on a failed end as well as a good one, so the caller must check the code. A Complete
    // event left from an earlier transfer would satisfy it at once; clear the events first.
    bool waitForEnd() {
        return loop.runUntil([&] { return !events->of("Complete").empty(); }, 600'000);
    }
    Portway::ByteArray numbered(std::size_t size) {
        Portway::ByteArray data;
        // Byte i is i * 7 modulo 256: 0, 7, 14, 21 and so on. Neighbouring blocks differ, so a
        // swapped or repeated block shows up in the comparison.
        for (std::size_t i = 0; i < size; ++i) data.push_back(static_cast<std::uint8_t>(i * 7));
        return data;
    }

    std::int16_t handle = 0;
    // Belongs to the simulated network, not to the test.
    gatewaysim::GatewaySim* gateway = nullptr;
};

}  // namespace

TEST_F(DownloadTest, WholeFileGoesInBlocksOfTheGatewaysBufferSize) {
    gateway->bufferSize = 4;
    const Portway::ByteArray data = numbered(10);
    ASSERT_EQ(download(data), 0);
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(events->codes("Init"), (std::vector<std::int32_t>{40}));
    // The start event carries the gateway's buffer size, which sets the block size.
    EXPECT_EQ(events->of("Init")[0].number, 4);
    std::vector<std::int32_t> downloaded;
    for (const auto& e : events->of("Advance")) {
        EXPECT_EQ(e.code, 42);
        EXPECT_EQ(e.size, 10);
        downloaded.push_back(e.downloaded);
    }
    // Running totals, not block sizes: 10 bytes in blocks of 4 go as 4, 4 and 2.
    EXPECT_EQ(downloaded, (std::vector<std::int32_t>{4, 8, 10}));
    EXPECT_EQ(events->of("Complete")[0].code, 41);
    EXPECT_EQ(events->of("Complete")[0].text, "Download Complete");
    EXPECT_EQ(events->of("Complete")[0].tag, 44);
    EXPECT_EQ(gateway->files.at(5).data, data);

    // On the wire: the 20-byte announcement, blocks of 13 bytes plus data, the 8-byte completion.
    const auto& frames = gateway->received;
    // Counted from the end, because login frames come first: one announcement, three blocks and
    // one completion make five.
    const std::size_t first = frames.size() - 5;
    EXPECT_EQ(frames[first].size(), 20u);
    EXPECT_EQ(frames[first][0], 0xB0);
    EXPECT_EQ(frames[first + 1].size(), 13u + 4);
    EXPECT_EQ(frames[first + 2][8], 1);   // block number
    EXPECT_EQ(frames[first + 3][10], 2);  // block size of the last block
    // Bytes 1 and 2 are taken from the frame itself, so this comparison leaves their values open.
    EXPECT_EQ(frames[first + 4], bytes({0xB2, frames[first + 4][1], frames[first + 4][2], 0, 0, 0, 5, 1}));

    events->events.clear();
    ASSERT_EQ(download(numbered(5), 6), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Advance").back().downloaded, 5);
    // Five bytes make blocks 0 and 1, of 4 bytes and 1 byte, so the gateway would expect block 2
    // next.
    EXPECT_EQ(gateway->files.at(6).nextBlock, 2);

    // The connection is the gateway part's again.
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, bytes({1}), 3, 10), 0);
}

TEST_F(DownloadTest, BlocksFitOneFrameHoweverMuchTheGatewayTakes) {
    handle = connectWithEvents();
    gateway->bufferSize = 32760;
    const Portway::ByteArray data = numbered(40'000);
    // Index of the next frame to arrive: the announcement lands at this position and the first
    // data block one after it.
    const std::size_t before = gateway->received.size();
    ASSERT_EQ(download(data), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"Init", "Advance", "Advance", "Complete"}));
    EXPECT_EQ(events->of("Init")[0].code, 40);
    // The gateway would take 32760 bytes, but a block stops at 32753; with its 13 leading bytes
    // that makes the 32766-byte frame checked below. The other 7247 bytes go in a second block.
    EXPECT_EQ(events->of("Advance")[0].downloaded, 32753);
    EXPECT_EQ(events->of("Complete")[0].code, 41);
    EXPECT_EQ(gateway->files.at(5).data, data);
    EXPECT_EQ(gateway->received.at(before + 1).size(), 32766u);
    EXPECT_TRUE(events->of("GWEnd").empty());
}

TEST_F(DownloadTest, RefusedBlocksAreSentAgainUpToTheLimit) {
    gateway->bufferSize = 8;
    // Three refusals still leave a fourth try, which is accepted. Four refusals, as set further
    // down, use up the tries and end the transfer with -55.
    gateway->checksumErrorsToReport = 3;
    ASSERT_EQ(download(numbered(20)), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Complete")[0].code, 41);
    EXPECT_EQ(gateway->files.at(5).data, numbered(20));

    events->events.clear();
    gateway->checksumErrorsToReport = 4;
    const std::size_t before = gateway->received.size();
    ASSERT_EQ(download(numbered(20), 7), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Complete")[0].code, -55);
    EXPECT_EQ(events->of("Complete")[0].text, "Block Check Sum Error");
    EXPECT_EQ(gateway->received.size() - before, 5u);  // the announcement and four tries of block 0
}

TEST_F(DownloadTest, UnacknowledgedBlocksEndTheTransferAfterTheRetries) {
    // The announcement is still answered, so the transfer starts and then hangs on its first
    // block.
    gateway->silentBlocks = true;
    ASSERT_EQ(download(numbered(10)), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Complete")[0].code, -56);
    EXPECT_EQ(events->of("Complete")[0].text, "DB Proxy Query Acknowledge Timeout");
}

TEST_F(DownloadTest, UnansweredCompletionEndsTheTransferInsteadOfSendingBlocksAgain) {
    gateway->acknowledgeRepeats = true;
    gateway->silentCompletion = true;
    // The frame count and the loop's time are both noted before the start, to show what was sent
    // and how long the wait took.
    const std::size_t before = gateway->received.size();
    const std::int64_t start = loop.now();
    ASSERT_EQ(download(numbered(10)), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Complete")[0].code, Portway::en_BlockAckTimeout);
    EXPECT_EQ(events->of("Complete")[0].text, "DB Proxy Query Acknowledge Timeout");
    // The completion waits its 150 seconds, found by a sweep up to 5 seconds late.
    EXPECT_GE(loop.now() - start, 150'000);
    EXPECT_LE(loop.now() - start, 156'000);
    // The announcement, the one block and the completion: nothing sent again.
    EXPECT_EQ(gateway->received.size() - before, 3u);
    // Ten more minutes of loop time would bring out a late retry or a second end report.
    loop.runFor(600'000);
    EXPECT_EQ(gateway->received.size() - before, 3u);
    EXPECT_EQ(events->of("Complete").size(), 1u);
}

TEST_F(DownloadTest, SizeThatDoesNotMatchTheDataIsRefused) {
    // The call names 11 bytes but hands over 10. It is refused by its return value alone: no event
    // follows and no file is begun at the gateway.
    EXPECT_EQ(client->Gateway()->DownloadFile(handle, 1, 5, 11, numbered(10), 3, 0, 0, 0), Portway::en_DownloadFailed);
    loop.runFor(100);
    EXPECT_TRUE(events->events.empty());
    EXPECT_TRUE(gateway->files.empty());
}

TEST_F(DownloadTest, BufferSizeZeroFailsInsteadOfStalling) {
    gateway->bufferSize = 0;
    // The call still succeeds, because the buffer size becomes known with the gateway's answer.
    // With blocks of zero bytes the transfer could never advance, so it has to end as an event.
    ASSERT_EQ(download(numbered(10)), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Complete")[0].code, Portway::en_DownloadFailed);
    // The start is told before the end.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"Init", "Complete"}));
    EXPECT_EQ(events->of("Init")[0].code, 40);
}

TEST_F(DownloadTest, RefusedAnnouncementEndsWithoutCompletion) {
    gateway->refuseAnnouncement = true;
    ASSERT_EQ(download(numbered(10)), 0);
    // The refusal is reported in the Init event itself. Waiting for Complete would just run to its
    // time limit, since none follows a transfer that never started.
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("Init").empty(); }, 60'000));
    EXPECT_EQ(events->of("Init")[0].code, -50);
    EXPECT_EQ(events->of("Init")[0].text, "Download Not Initialized With Gateway");
    loop.runFor(60'000);
    EXPECT_TRUE(events->of("Complete").empty());
    // The refused transfer must also give the connection back, or this send would fail.
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, bytes({1}), 3, 10), 0);
}

TEST_F(DownloadTest, CallerDrivenTransfer) {
    gateway->bufferSize = 4;
    auto& gw = *client->Gateway();
    // The caller does the steps itself: announce, send blocks, then announce completion. The tag
    // is 9, the file 8, and the check sum covers all six bytes: 0+7+14+21+28+35 = 105.
    ASSERT_EQ(gw.InitDownload(handle, 9, 8, 6, gw.CalculateCheckSum(numbered(6)), 3, 1, 2, 3), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("Init").empty(); }, 60'000));
    EXPECT_EQ(events->of("Init")[0].code, 40);
    EXPECT_EQ(events->of("Init")[0].number, 4);

    // A block with a wrong check sum is reported; the caller decides.
    const Portway::ByteArray all = numbered(6);
    const Portway::ByteArray first(all.begin(), all.begin() + 4);
    // The bytes 0, 7, 14 and 21 add up to 42, so the given sum of 1 is wrong. Unlike a whole-file
    // download, nothing is sent again until the caller does it.
    ASSERT_EQ(gw.DownloadBlock(handle, 9, 8, first, 0, 4, 1), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("Advance").empty(); }, 60'000));
    EXPECT_EQ(events->of("Advance")[0].code, -55);
    ASSERT_EQ(gw.DownloadBlock(handle, 9, 8, first, 0, 4, gw.CalculateCheckSum(first)), 0);
    const Portway::ByteArray rest(all.begin() + 4, all.end());
    // A block no frame can carry is refused; the transfer and its connection go on.
    EXPECT_EQ(gw.DownloadBlock(handle, 9, 8, Portway::ByteArray(32754, 1), 1, 0, 0),
              Portway::en_Missing_Function_Parameters);
    ASSERT_EQ(gw.DownloadBlock(handle, 9, 8, rest, 1, 2, gw.CalculateCheckSum(rest)), 0);
    // One refused and two accepted blocks. The oversized one, a byte above the 32753 limit, was
    // turned down before sending and adds no event.
    ASSERT_TRUE(loop.runUntil([&] { return events->of("Advance").size() == 3; }, 60'000));
    EXPECT_EQ(events->codes("Advance"), (std::vector<std::int32_t>{-55, 42, 42}));
    EXPECT_EQ(events->of("Advance")[2].number, 1);

    // While the transfer runs the connection is not the gateway part's.
    EXPECT_EQ(gw.GetDownloadStatus(handle, 8, true), Portway::en_Invalid_Socket_Handle);
    EXPECT_EQ(gw.SendDataBlock(handle, bytes({1}), 3, 0), Portway::en_Invalid_Socket_Handle);
    // Pushed while the transfer still holds the connection, to show below that it never reaches
    // the client, even after the end.
    gateway->pushBusData(3, bytes({1, 2}));
    ASSERT_EQ(gw.SendDownloadComplete(handle, 9, 8, 0), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Complete")[0].code, 41);
    EXPECT_TRUE(events->of("GWData").empty());  // data of the bus during the transfer is dropped

    // The transfer is over, so there is nothing for a further block to belong to.
    EXPECT_EQ(gw.DownloadBlock(handle, 9, 8, first, 0, 4, 0), -1);
    // Accepted now, though the same query failed during the transfer, because completion has
    // returned the connection. File 8 is reported as complete; 99 was never sent.
    EXPECT_EQ(gw.GetDownloadStatus(handle, 8, true, 3), 0);
    EXPECT_EQ(gw.GetDownloadStatus(handle, 99, true), 0);
    ASSERT_TRUE(loop.runUntil([&] { return events->of("Query").size() == 2; }, 60'000));
    EXPECT_EQ(events->codes("Query"), (std::vector<std::int32_t>{31, 36}));
    EXPECT_EQ(events->of("Query")[0].text, "Download State: Complete");
    EXPECT_EQ(events->of("Query")[1].text, "Download State: No File Downloaded");
}

TEST_F(DownloadTest, NewAnnouncementWaitsForTheRunningTransferAndKeepsItsLabel) {
    gateway->bufferSize = 4;
    ASSERT_EQ(download(numbered(12), 1), 0);
    // Accepted at once although the first transfer has not finished. The first then ends with -51
    // instead of 41, and each end event must carry its own file number, not that of the other
    // transfer.
    ASSERT_EQ(download(numbered(8), 2), 0);
    ASSERT_TRUE(loop.runUntil([&] { return events->of("Complete").size() == 2; }, 600'000));
    const auto completes = events->of("Complete");
    EXPECT_EQ(completes[0].code, -51);
    EXPECT_EQ(completes[0].fileNumber, 1);
    EXPECT_EQ(completes[1].code, 41);
    EXPECT_EQ(completes[1].fileNumber, 2);
    EXPECT_EQ(gateway->files.at(2).data, numbered(8));
}

TEST_F(DownloadTest, LostConnectionEndsAWholeFileTransfer) {
    // A session whose login asked for events hears of the end of both.
    handle = static_cast<std::int16_t>(client->Gateway()->Connect(user, password, 17, kOwner, 15, true));
    ASSERT_TRUE(
        loop.runUntil([&] { return !events->codes("GW").empty() && events->codes("GW").back() == 83; }, 30'000));
    gateway->bufferSize = 4;
    // Without acknowledgments the transfer cannot finish, so the connection is certain to close in
    // the middle of it.
    gateway->silentBlocks = true;
    ASSERT_EQ(download(numbered(10)), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("Init").empty(); }, 60'000));
    // Cuts the fixture's session as well as this one; the single GWEnd below comes from the
    // session that asked for events.
    gateway->closeAll();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(events->of("Complete")[0].code, -57);
    EXPECT_EQ(events->of("Complete")[0].text, "Download Failure Due To Socket Termination");
    EXPECT_EQ(events->of("GWEnd").size(), 1u);  // the fixture's own session waited, so it tells nothing
}

TEST_F(DownloadTest, HeldBackTransferIsToldOfItsEndWhenTheConnectionGoes) {
    // The fixture's session waited for its login, so the running transfer
    // ends silently; the one held back behind it must not.
    gateway->silentBlocks = true;
    ASSERT_EQ(download(numbered(10), 1), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("Init").empty(); }, 60'000));
    // Held back, because file 1 never gets its acknowledgment and stays under way.
    ASSERT_EQ(download(numbered(8), 2), 0);
    gateway->closeAll();
    ASSERT_TRUE(waitForEnd());
    // Gives a second end event time to appear before the count is checked.
    loop.runFor(1000);
    ASSERT_EQ(events->of("Complete").size(), 1u);
    EXPECT_EQ(events->of("Complete")[0].code, Portway::en_DownloadErrorSocketClosed);
    EXPECT_EQ(events->of("Complete")[0].text, "Download Failure Due To Socket Termination");
    EXPECT_EQ(events->of("Complete")[0].fileNumber, 2);
    // False means that nothing is kept for this handle any more: the lost connection cleared the
    // held-back transfer too.
    EXPECT_FALSE(client->Gateway()->TerminateDownload(handle, 0));

    // A session that asked for events hears of both.
    handle = connectWithEvents();
    // The events were cleared by connectWithEvents, so the two ends counted below belong to files
    // 3 and 4.
    ASSERT_EQ(download(numbered(10), 3), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("Init").empty(); }, 60'000));
    ASSERT_EQ(download(numbered(8), 4), 0);
    gateway->closeAll();
    ASSERT_TRUE(loop.runUntil([&] { return events->of("Complete").size() == 2; }, 60'000));
    EXPECT_EQ(events->codes("Complete"), (std::vector<std::int32_t>{-57, -57}));
    EXPECT_EQ(events->of("Complete")[0].fileNumber, 3);
    EXPECT_EQ(events->of("Complete")[1].fileNumber, 4);
}

TEST_F(DownloadTest, ClientThatOwnsTheObjectAndReceivesItsReportsIsFreed) {
    struct Owner : RecordingClient {
        std::shared_ptr<Portway::clsPortway> portway;
    };
    auto owner = std::make_shared<Owner>();
    // Makes a possible cycle: the owner holds the object, and the object is given the owner as
    // receiver of its reports. If the object held it strongly, neither would ever be freed.
    owner->portway = client;
    gateway->silentBlocks = true;  // the transfer stays under way
    ASSERT_EQ(client->Gateway()->DownloadFile(handle, 1, 5, 10, numbered(10), 3, 0, 0, 0, owner), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("Init").empty(); }, 60'000));
    std::weak_ptr<Owner> watch = owner;
    // Leaves the owner's reference as the last one the test knows of, so releasing the owner must
    // free both, even with a transfer running.
    client.reset();
    owner.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(DownloadTest, NoConnectionGivesMinusOneAndTheTransferIsKept) {
    EXPECT_EQ(client->Gateway()->DownloadFile(999, 1, 5, 3, numbered(3), 3, 0, 0, 0), -1);
    // The second call for the same unknown handle adds no second entry: one TerminateDownload
    // removes what was kept, and the next finds nothing.
    EXPECT_EQ(client->Gateway()->DownloadFile(999, 1, 5, 3, numbered(3), 3, 0, 0, 0), -1);
    EXPECT_TRUE(client->Gateway()->TerminateDownload(999, 0));
    EXPECT_FALSE(client->Gateway()->TerminateDownload(999, 0));
}

TEST_F(DownloadTest, HelpersForFilesAndCheckSums) {
    auto& gw = *client->Gateway();
    // 257 times 255 is 65535, which reads as -1 in a signed 16-bit number. Callers must not take a
    // negative check sum for an error.
    EXPECT_EQ(gw.CalculateCheckSum(Portway::ByteArray(257, 0xFF)), -1);
    EXPECT_EQ(gw.CalculateCheckSum(bytes({1, 2})), 3);
    EXPECT_EQ(gw.CalculateCheckSum({}), 0);
    // The result is the index of the last byte, not the length: 10 bytes give 9, and an empty
    // array gives -1.
    EXPECT_EQ(gw.CalculateBlockSize(numbered(10)), 9);
    EXPECT_EQ(gw.CalculateBlockSize({}), -1);

    TempFolder folder;
    const auto file = folder.write("image.bin", std::string("\x01\x02\x03", 3));
    EXPECT_EQ(gw.ReadFileBuffer(file.string()).bytes(), bytes({1, 2, 3}));
    // A missing file, an empty file and an empty path give the same empty buffer, so a caller
    // cannot tell them apart by the result.
    EXPECT_TRUE(gw.ReadFileBuffer((folder / "missing").string()).isEmpty());
    EXPECT_TRUE(gw.ReadFileBuffer(folder.write("empty", "").string()).isEmpty());
    EXPECT_TRUE(gw.ReadFileBuffer("").isEmpty());
}
