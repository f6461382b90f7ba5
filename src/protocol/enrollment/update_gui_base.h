#pragma once
// What the update callback returns for a decoded item: the library hands
// the object the item's record, asks it to apply it, and deletes it. The
// program never calls these three itself.

#include <cstdint>
#include <span>

#include "protocol/enrollment/enrollment_types.h"

class CUpdateGui_base {
public:
    explicit CUpdateGui_base(std::uint32_t code = dcode_none_found) : dataCode(code) {}
    CUpdateGui_base(const CUpdateGui_base&) = delete;
    CUpdateGui_base& operator=(const CUpdateGui_base&) = delete;

    // Applies the record: 0 when handled, -1 when not.
    virtual int Update() = 0;
    // Copies what the object uses out of the record (layouts in
    // enrollment_records.h, by data code); the record lives only during the
    // call and may be shorter than the layout when it came from elsewhere.
    virtual int SetData(std::span<const std::uint8_t> record) = 0;
    virtual ~CUpdateGui_base();

    std::uint32_t dataCode;  // the data code the object was made for
};
