#pragma once
// The logged-in operator as the layers below the shell ask about it. The
// operator store (CUser) is the one; the application object points at it.

class CurrentOperator {
public:
    virtual ~CurrentOperator() = default;
    // The login class of the operator's access level (class 1 sees the
    // memory up to the restricted end, and transfer rates).
    virtual int GetLoginClass() const = 0;
};
