#pragma once
// The device action dialog as the panel session and the enrollment results
// see it: while it is open, each result of adding or deleting a device is
// shown in its result line.

#include <string>

class ActionOnNewDevice {
public:
    virtual ~ActionOnNewDevice() = default;
    // code 0: the device was deleted; -1: the text (a library error);
    // 1 to 16: that enrollment result; above: an unknown result.
    virtual void ShowEnrollmentResult(const std::string& text, int code) = 0;
};
