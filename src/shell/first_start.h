#pragma once
// The first start of an installation: the access levels file is written
// from the delivered levels under this installation's key. It is written
// only while none of the operator files exist, so a levels file that goes
// missing later is still reported as missing.

class CUser;

bool ProvideLevelsOnFirstStart(CUser& user);

// The delivered levels in their readable form (access_levels.txt).
const char* DeliveredAccessLevels();
