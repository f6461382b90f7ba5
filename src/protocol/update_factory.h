#pragma once
// The update factory, theUpdateFactory: for each data code the program
// handles, the creator of the update object the enrollment library hands a
// decoded record to. Other codes have no creator, and their records are
// dropped.

#include <functional>
#include <map>
#include <memory>

#include "protocol/enrollment/update_gui_base.h"
#include "registry/app_context.h"

class CPanel;
class CProtocol2;

class CUpdateFactory {
public:
    // A creator makes the object of its class for a data code, with the
    // session and the layer set; null when it cannot be made.
    using Creator = std::function<std::unique_ptr<CUpdateGui_base>(int code)>;

    // The objects it makes reach the session and the layer given (not owned).
    CUpdateFactory(CPanel* panel, CProtocol2* layer);
    virtual ~CUpdateFactory();
    CUpdateFactory(const CUpdateFactory&) = delete;
    CUpdateFactory& operator=(const CUpdateFactory&) = delete;

    // The creator of a code, or null.
    const Creator* Find(int code) const;
    // A new object for the code; null for a code without creator.
    std::unique_ptr<CUpdateGui_base> Create(int code) const;

private:
    std::map<int, Creator> m_creators;
};
