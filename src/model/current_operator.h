#pragma once
// The logged-in operator as the layers below the shell ask about it. The
// operator store (CUser) is the one; the application object points at it.

#include <string>

// The rights the program's commands test.
enum UserRightId : int {
    kRightManageUsers = 0,
    kRightServerMode = 1,
    kRightAutoDownload = 2,
    kRightBatchManager = 3,
    kRightDeleteSite = 4,
    kRightSitesAndLogin = 5,
    kRightUnused6 = 6,
    kRightDownload = 7,
    kRightUpload = 8,
    kRightPanelTime = 9,
    kRightZoneNames = 10,
    kRightPrint = 11,
    kRightOptions = 12,
};

class CurrentOperator {
public:
    virtual ~CurrentOperator() = default;
    // The login class of the operator's access level (class 1 sees the
    // memory up to the restricted end, and transfer rates).
    virtual int GetLoginClass() const = 0;
    // Whether the operator holds a right (UserRightId).
    virtual int HasRight(int right_id) const = 0;
    // The level's privilege for a kind of item (0: the rows a table hides).
    virtual int GetModelPrivilege(int kind, int value) const = 0;
    // The name the operator logged in with; empty when nobody did.
    virtual std::string GetOperatorName() const { return {}; }
};
