#pragma once
// One command for the enrollment library: its type, its time-out and, in
// the derived classes, its parameters. Serialize writes the parameters into
// the payload in the byte layout the library reads (numbers least
// significant byte first); Parse reads them back from the front of the
// payload. Senders build one, submit it and drop it at once.

#include <cstdint>
#include <vector>

#include "protocol/enrollment/enrollment_types.h"

class base_command {
public:
    base_command(command_type_e type, std::uint64_t timeout);
    virtual ~base_command();
    base_command(const base_command&) = default;
    base_command& operator=(const base_command&) = default;

    // Empties the payload and appends the layout of the object's class.
    virtual void Serialize();
    // Takes the layout's fields from the front of the payload; arrays are
    // appended to.
    virtual void Parse();

    std::vector<std::uint8_t> payload;
    command_type_e type;
    std::uint64_t timeout;  // seconds
};
