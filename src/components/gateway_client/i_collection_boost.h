#pragma once
// What every object kept in a KeyedCollection implements: it keeps the key
// the collection gave it.

#include <string>

#include "components/gateway_client/portway_api.h"

namespace Portway {

class PORTWAY_API ICollectionBoost {
public:
    virtual ~ICollectionBoost() = default;
    virtual void ObjectRemovedFromCollection() {}
    virtual void ObjectAddedToCollection(const std::string& Key) { collectionKey_ = Key; }
    virtual std::string GetKey() const { return collectionKey_; }

private:
    std::string collectionKey_;
};

}  // namespace Portway
