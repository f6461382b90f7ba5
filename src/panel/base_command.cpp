/*
 * The base layout is the time-out alone; Serialize empties the payload first, so repeating it adds
 * no second copy.
 */
#include "panel/base_command.h"

#include "panel/command_payload.h"

base_command::base_command(command_type_e type, std::uint64_t timeout) : type(type), timeout(timeout) {}

base_command::~base_command() = default;

void base_command::Serialize() {
    payload.clear();
    command_payload::PutU64(payload, timeout);
}

void base_command::Parse() { timeout = command_payload::TakeU64(payload); }
