#pragma once
// The service points of one group, in the order the main router listed
// them, with the rule that picks the next one to try.

#include <cstdint>
#include <memory>

#include "components/gateway_client/cls_sp.h"
#include "components/gateway_client/keyed_collection.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

class PORTWAY_API clsGroupSP {
public:
    clsGroupSP();

    std::shared_ptr<KeyedCollection<clsSP>> PrivateSPCollection() const { return collection_; }
    void PrivateSPCollection(std::shared_ptr<KeyedCollection<clsSP>> value);
    // True from a refill until a point is taken from the group.
    bool NewContent() const { return newContent_; }
    void NewContent(bool value) { newContent_ = value; }
    std::int16_t Count() const { return static_cast<std::int16_t>(collection_->Count()); }

    void ReUse();
    // True while some entry is not marked Failed.
    bool TryAgain() const;
    void Init();
    // Moves CurrentSPInUse to the next entry to try; false when there is none.
    // On success it refers to the group's own entry.
    bool GetNextSP(std::shared_ptr<clsSP>& CurrentSPInUse);

private:
    std::shared_ptr<KeyedCollection<clsSP>> collection_;
    bool newContent_ = false;
};

}  // namespace Portway
