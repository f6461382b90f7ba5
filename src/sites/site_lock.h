#pragma once
// The lock companion of a site file as the consistency check reads it,
// without the messages of the document's own lock check: who holds the site
// and since when.

#include <string>

struct SiteLockState {
    bool present = false;
    std::string owner;    // the instance tag written in it; empty when unreadable
    long ageMinutes = 0;  // since its last write, on the program's clock
};

SiteLockState ReadSiteLock(const std::string& site_path);

// Whether another running instance holds the site: a lock younger than the
// document's five minutes that is not this instance's (an unreadable one
// counts as another's).
bool IsHeldByAnotherInstance(const SiteLockState& lock);
