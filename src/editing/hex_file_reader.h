#pragma once
// Loads an Intel HEX file whole and hands its data records out by index.
// The whole file is checked first (hex_text_parser.h), so a faulty file is
// refused, with its line, before the caller writes anything anywhere.

#include <cstdint>
#include <string>
#include <vector>

#include "editing/hex_record.h"
#include "editing/hex_text_parser.h"
#include "platform/presenter.h"

class HexFileReader {
public:
    // Files larger than this are not read.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // An empty name asks the operator through the presenter whether to read
    // "test.hex" from the current folder; the caption titles that question.
    HexFileReader(std::string file_name, platform::Presenter& presenter, std::string caption = {});

    // Data at or past this address refuses the file (the panel's memory size).
    void LimitToMemory(std::uint64_t memory_size) { m_memorySize = memory_size; }

    // Reads and checks the whole file. On success the records stand ready;
    // on a fault none do, and the result tells the fault and its line.
    HexReadResult Open();
    // Record `index` in file order, or null past the last one (and before a
    // successful Open).
    const HexRecord* ReadRecord(std::size_t index) const;
    // Forgets the file name; the loaded records stay.
    void Close() { m_fileName.clear(); }

    bool IsLoaded() const { return m_loaded; }
    const std::vector<HexRecord>& Records() const { return m_records; }
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
    platform::Presenter& m_presenter;
    std::string m_caption;
    std::uint64_t m_memorySize = 0x1'0000'0000ull;
    bool m_loaded = false;
    std::vector<HexRecord> m_records;
};
