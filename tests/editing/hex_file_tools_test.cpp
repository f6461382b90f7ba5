// Our HEX files against other tools': objcopy (binutils) and srec_cat
// (srecord) read what our writer wrote, and our reader reads what they
// wrote, byte for byte. The tools are test dependencies (scripts/install-deps):
// a missing tool fails these tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "child_process.h"
#include "editing/hex_file_reader.h"
#include "hex_file_fixture.h"
#include "platform/files.h"
#include "platform/test/recording_presenter.h"
#include "support/temp_folder.h"

namespace {

// Looks through the folders of PATH in order, then /usr/bin and /bin, and gives the first path
// that may be executed. The two fixed folders are appended so that the search also works when PATH
// is unset or short.
std::optional<std::string> FindTool(const std::string& name) {
    // getenv gives null for an unset variable, and a std::string may not be built from null.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string candidate = path.substr(start, end - start) + "/" + name;
        // An empty element, as between the colons of "/a::/b", has end equal to start and is
        // passed over; without the test it would turn into "/" plus the name, a path in the root
        // folder.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        // Steps over the colon. After the last element end is path.size(), so start becomes one
        // more than that and the loop ends.
        start = end + 1;
    }
    return std::nullopt;
}

// Runs a tool; the test fails when it is missing or does not succeed.
bool RunTool(const std::string& tool, const std::vector<std::string>& arguments) {
    const auto program = FindTool(tool);
    if (!program) {
        ADD_FAILURE() << tool << " is missing: scripts/install-deps tests installs it (binutils, srecord)";
        return false;
    }
    // The tool gets a fixed environment instead of the test's own, so its output does not vary
    // with the locale of whoever runs the tests.
    const ChildResult result = RunChild(*program, arguments, {"PATH=/usr/bin:/bin", "LC_ALL=C"}, 60000);
    EXPECT_EQ(result.exitStatus, 0) << tool << ": " << result.Describe();
    return result.exitStatus == 0;
}

// The limit is the size of the sample image, so a tool's record that lies beyond it is refused
// here. The records are returned as a copy because the reader that holds them ends with this
// function.
std::vector<HexRecord> ReadWithOurReader(const std::filesystem::path& file) {
    platform::RecordingPresenter presenter;
    HexFileReader reader(file.string(), presenter);
    reader.LimitToMemory(0x20000);
    const HexReadResult result = reader.Open();
    EXPECT_TRUE(result) << file << ": " << result.Describe();
    return reader.Records();
}

// A file that cannot be read gives no bytes, so the comparison in the caller fails instead of an
// exception ending the test.
Bytes ReadBytes(const std::filesystem::path& file) {
    const std::string text = platform::readFile(file).value_or("");
    return Bytes(text.begin(), text.end());
}

class HexFileTools : public testing::Test {
protected:
    TempFolder folder;
    // 0x20000 bytes are twice 64 KB, so every exchange of the whole image needs an upper address
    // in the HEX file.
    const Bytes image = SampleImage(0x20000, 11);

    std::string Path(const char* name) const { return (folder / name).string(); }
    void WriteBinary(const char* name, const Bytes& bytes) const {
        folder.write(name, std::string(bytes.begin(), bytes.end()));
    }
};

}  // namespace

TEST_F(HexFileTools, TheyReadOurFile) {
    ASSERT_TRUE(WriteImage(folder / "ours.hex", image));
    // The bytes are compared only after the tool succeeded; RunTool has already recorded a failure
    // otherwise. The tools are tried independently, so trouble with one does not hide the result
    // of the other.
    if (RunTool("objcopy", {"-I", "ihex", "-O", "binary", Path("ours.hex"), Path("objcopy.bin")})) {
        EXPECT_TRUE(ReadBytes(folder / "objcopy.bin") == image) << "objcopy read other bytes";
    }
    if (RunTool("srec_cat", {Path("ours.hex"), "-intel", "-o", Path("srec.bin"), "-binary"})) {
        EXPECT_TRUE(ReadBytes(folder / "srec.bin") == image) << "srec_cat read other bytes";
    }

    // A part written in one call from an address off the record grid, so
    // one record runs across 64 KB.
    const Bytes part(image.begin() + 0xFFF8, image.begin() + 0x10123);
    // The part has 0x10123 - 0xFFF8 = 0x12B = 299 bytes. Sixteen bytes from 0xFFF8 reach 0x10007,
    // eight on each side of the 64 KB boundary, which is where the upper address has to change.
    ASSERT_TRUE(WriteImage(folder / "part.hex", part, 0xFFF8, part.size()));
    // srec_cat places bytes in a binary file at their addresses, so the offset moves the part down
    // to 0; without it 0xFFF8 bytes of filling would come first. objcopy starts its binary output
    // at the lowest address with data and needs no offset below.
    if (RunTool("srec_cat", {Path("part.hex"), "-intel", "-offset", "-0xFFF8", "-o", Path("part.bin"), "-binary"})) {
        EXPECT_TRUE(ReadBytes(folder / "part.bin") == part) << "srec_cat read other bytes";
    }
    if (RunTool("objcopy", {"-I", "ihex", "-O", "binary", Path("part.hex"), Path("part-objcopy.bin")})) {
        EXPECT_TRUE(ReadBytes(folder / "part-objcopy.bin") == part) << "objcopy read other bytes";
    }
}

TEST_F(HexFileTools, WeReadTheirFiles) {
    WriteBinary("image.bin", image);
    // Reads a tool's file and lays its records out at their addresses in an image of the full
    // size, so that differences in how the tools divide the data into records do not matter.
    const auto read_back = [&](const char* name) { return ImageOf(ReadWithOurReader(folder / name), image.size()); };
    if (RunTool("objcopy", {"-I", "binary", "-O", "ihex", Path("image.bin"), Path("objcopy.hex")})) {
        EXPECT_TRUE(read_back("objcopy.hex") == image) << "from objcopy";
    }
    if (RunTool("srec_cat", {Path("image.bin"), "-binary", "-o", Path("srec.hex"), "-intel"})) {
        EXPECT_TRUE(read_back("srec.hex") == image) << "from srec_cat";
    }
    if (RunTool("srec_cat", {Path("image.bin"), "-binary", "-o", Path("srec-crlf.hex"), "-intel", "-crlf"})) {
        EXPECT_TRUE(read_back("srec-crlf.hex") == image) << "from srec_cat with CRLF line ends";
    }

    // A part placed above 64 KB, not on a record boundary.
    const Bytes part(image.begin(), image.begin() + 0x123);
    WriteBinary("part.bin", part);
    // Cuts the part back out of the full image at the address it was moved to. It ends at 0x10007
    // + 0x123 = 0x1012A, well inside the 0x20000 bytes, so the iterators stay in range.
    const auto part_of = [&](const Bytes& read) {
        return Bytes(read.begin() + 0x10007, read.begin() + 0x10007 + part.size());
    };
    if (RunTool("objcopy", {"-I", "binary", "-O", "ihex", "--change-addresses", "0x10007", Path("part.bin"),
                            Path("part-objcopy.hex")})) {
        EXPECT_TRUE(part_of(read_back("part-objcopy.hex")) == part) << "from objcopy";
    }
    if (RunTool("srec_cat",
                {Path("part.bin"), "-binary", "-offset", "0x10007", "-o", Path("part-srec.hex"), "-intel"})) {
        EXPECT_TRUE(part_of(read_back("part-srec.hex")) == part) << "from srec_cat";
    }
}
