#pragma once
// The panel memory image: one byte per panel address, owned here. Writes
// are clipped at the end of the image (what falls beyond is left out and
// not counted); reads beyond it answer 0. Every write that changes the
// image announces the range it covered, once per write, or once for a
// whole batch (a rebuild, a site-file load), never once per byte.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/signal.h"

class MemoryImage {
public:
    explicit MemoryImage(std::size_t size) : m_bytes(size, 0) {}
    MemoryImage(const MemoryImage&) = delete;
    MemoryImage& operator=(const MemoryImage&) = delete;

    std::size_t Size() const { return m_bytes.size(); }
    // 0 beyond the image.
    std::uint8_t Byte(std::uint32_t address) const { return address < m_bytes.size() ? m_bytes[address] : 0; }
    // Up to count bytes from the address; fewer where the image ends.
    std::vector<std::uint8_t> Read(std::uint32_t address, std::size_t count) const;
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

    // Writes the bytes from the address; answers how many fit in the image.
    std::size_t Write(std::uint32_t address, std::span<const std::uint8_t> bytes);
    std::size_t Write(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
        return Write(address, std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
    }
    // Sets count bytes from the address to the value; answers how many fit.
    std::size_t Fill(std::uint32_t address, std::size_t count, std::uint8_t value);
    // The image's first bytes from a stored copy (at most the image's
    // size); the bytes behind it keep what they held.
    void CopyFrom(std::span<const std::uint8_t> bytes);

    // (first address, length) of a change; a batch announces the range
    // from its lowest to its highest changed address.
    platform::Signal<std::uint32_t, std::uint32_t> changed;

    // Holds the announcements back while it lives and makes one of them
    // when the outermost batch ends, if anything was written.
    class ChangeBatch {
    public:
        explicit ChangeBatch(MemoryImage& image) : m_image(image) { ++m_image.m_batchDepth; }
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        MemoryImage& m_image;
    };

private:
    void Announce(std::uint32_t address, std::size_t count);

    std::vector<std::uint8_t> m_bytes;
    int m_batchDepth = 0;
    // The pending range of the running batch: [m_pendingFirst, m_pendingEnd).
    std::uint32_t m_pendingFirst = 0;
    std::uint32_t m_pendingEnd = 0;
};
