/*
 * Copies bytes into and out of the image, cuts them at its end and tells subscribers which range
 * was written. Write and Fill pass the clipped range to Announce, which sends it at once or,
 * inside a ChangeBatch, widens one pending range. The destructor of the outermost batch sends that
 * range.
 */
#include "model/memory_image.h"

#include <algorithm>

std::vector<std::uint8_t> MemoryImage::Read(std::uint32_t address, std::size_t count) const {
    if (address >= m_bytes.size()) return {};
    // The address is below the size here, so the subtraction cannot wrap around. In an image of 16
    // bytes, a read of 4 at address 14 gives 2.
    const std::size_t n = std::min(count, m_bytes.size() - address);
    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(address);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(n));
}

std::size_t MemoryImage::Write(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    if (address >= m_bytes.size() || bytes.empty()) return 0;
    const std::size_t n = std::min(bytes.size(), m_bytes.size() - address);
    std::copy_n(bytes.begin(), n, m_bytes.begin() + static_cast<std::ptrdiff_t>(address));
    Announce(address, n);
    return n;
}

std::size_t MemoryImage::Fill(std::uint32_t address, std::size_t count, std::uint8_t value) {
    if (address >= m_bytes.size() || count == 0) return 0;
    const std::size_t n = std::min(count, m_bytes.size() - address);
    std::fill_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(address), n, value);
    Announce(address, n);
    return n;
}

void MemoryImage::CopyFrom(std::span<const std::uint8_t> bytes) { Write(0, bytes); }

void MemoryImage::Announce(std::uint32_t address, std::size_t count) {
    const auto end = static_cast<std::uint32_t>(address + count);
    if (m_batchDepth > 0) {
        // Equal ends mean nothing is pending, as callers never pass a count of 0. Writes of 4
        // bytes at 10 and 2 at 100 merge into [10, 102), announced as (10, 92) with the bytes
        // between them included.
        if (m_pendingEnd == m_pendingFirst) {
            m_pendingFirst = address;
            m_pendingEnd = end;
        } else {
            m_pendingFirst = std::min(m_pendingFirst, address);
            m_pendingEnd = std::max(m_pendingEnd, end);
        }
        return;
    }
    if (changed.subscriberCount() > 0) changed.notify(address, static_cast<std::uint32_t>(count));
}

MemoryImage::ChangeBatch::~ChangeBatch() {
    if (--m_image.m_batchDepth > 0) return;
    const std::uint32_t first = m_image.m_pendingFirst;
    const std::uint32_t length = m_image.m_pendingEnd - first;
    // Emptied before the notice, so a handler that opens a batch of its own starts without the old
    // range.
    m_image.m_pendingFirst = m_image.m_pendingEnd = 0;
    if (length > 0 && m_image.changed.subscriberCount() > 0) m_image.changed.notify(first, length);
}
