/*
 * Loads a HEX file in one pass: Open settles the name, reads the text under the size limit and has
 * ParseHexText turn it into m_records. ReadRecord answers only once m_loaded is set, which happens
 * last, after both reading and parsing succeeded.
 */
#include "editing/hex_file_reader.h"

#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/text.h"

HexFileReader::HexFileReader(std::string file_name, platform::Presenter& presenter, std::string caption)
    : m_fileName(std::move(file_name)), m_presenter(presenter), m_caption(std::move(caption)) {}

HexReadResult HexFileReader::Open() {
    m_records.clear();
    m_loaded = false;
    if (m_fileName.empty()) {
        platform::MessageRequest question;
        question.text = "Load default test.hex -> Are you sure?";
        question.caption = m_caption;
        question.style = platform::mb::YesNo;
        if (m_presenter.showMessage(question) != platform::mb::IdYes) return {HexReadFault::NoFile, 0};
        m_fileName = "test.hex";
    }
    std::string error;
    const auto text = platform::readFile(m_fileName, kMaxFileBytes, &error);
    if (!text) {
        platform::debugOutput(platform::format("Cound not open %s file\n", m_fileName.c_str()));
        if (!error.empty()) platform::debugOutput(error + "\n");
        return {HexReadFault::CannotRead, 0};
    }
    // The parser empties m_records on a fault, so a refused file leaves none behind.
    const HexReadResult result = ParseHexText(*text, m_memorySize, m_records);
    if (!result) {
        platform::debugOutput("error during reading a line from hex file\n" + result.Describe() + "\n");
        return result;
    }
    m_loaded = true;
    platform::debugOutput("successfully read hex file \n");
    return result;
}

// The pointer refers into m_records, so it must not be used after the next Open, which clears
// them.
const HexRecord* HexFileReader::ReadRecord(std::size_t index) const {
    if (!m_loaded || index >= m_records.size()) return nullptr;
    return &m_records[index];
}
