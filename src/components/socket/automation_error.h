#pragma once
// A failure as the automation run time describes one: its number, its text
// and the procedure that failed. The library's own numbers are those of the
// run time (5 invalid call, 6 overflow, 9 subscript out of range, 13 type
// mismatch, 457 key in use); a failing system call gives its errno value.

#include <string>

namespace QorvSocket {

struct AutomationError {
    long number = 0;  // 0: no failure
    std::string description;
    std::string procedure;

    explicit operator bool() const { return number != 0; }
};

namespace ErrorNumber {
constexpr long InvalidCall = 5;
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long TypeMismatch = 13;
constexpr long KeyInUse = 457;
}  // namespace ErrorNumber

}  // namespace QorvSocket
