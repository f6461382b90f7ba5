#pragma once
// Writes an image of panel memory as an Intel HEX file: data records of 16
// bytes in upper-case digits, an extended linear address record wherever
// the upper 16 address bits change, and the end record last with no line
// end after it. Lines end in a line feed.
//
// The records are gathered in memory and the file is replaced only when
// Close() has all of it on disk, so a failed save leaves an old file whole.

#include <cstdint>
#include <span>
#include <string>

class HexFileWriter {
public:
    // An empty name writes "test2.hex" in the current folder.
    explicit HexFileWriter(std::string file_name);

    // Starts a new file (a pending one is dropped). False when the file
    // cannot be made there: its folder is missing or the name is a folder.
    bool Open();
    // Appends the bytes as data records from `address` on. False when
    // nothing was written: no open file, no bytes, or bytes that would run
    // past the 32-bit address space.
    bool WriteData(std::span<const std::uint8_t> bytes, std::uint32_t address);
    // Adds the end record and puts the file in place of the old one. True
    // only when the file now stands on disk; false when writing failed or
    // no file was open. Either way the writer is closed afterwards.
    bool Close();

    bool IsOpen() const { return m_open; }
    const std::string& FileName() const { return m_fileName; }

private:
    void AppendRecord(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data);

    std::string m_fileName;
    std::string m_text;  // the records written since Open
    bool m_open = false;
    std::uint16_t m_upperAddress = 0;  // upper 16 bits in force
    int m_recordCounter = 1;           // for diagnostics
};
