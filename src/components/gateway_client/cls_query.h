#pragma once
// One request on a connection's queue: its bytes, its process key, and where
// it stands (State 1 queued, 2 sent, 3 acknowledged, 4 ended otherwise, with
// the code in QueryStatus). Private to the library.

#include <cstdint>
#include <utility>

#include "components/gateway_client/i_collection_boost.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

class clsQuery : public ICollectionBoost {
public:
    void SetQueryBlock(ByteArray TheBlock) { block_ = std::move(TheBlock); }
    const ByteArray& GetQueryBlock() const { return block_; }

    std::int32_t QueryStatus = 1;
    std::int64_t Sendtimeout_ms = 0;  // acknowledge deadline, on the loop's clock
    std::int16_t HandleKey = 0;
    std::int16_t ProcessKey = 0;
    std::int32_t TagKey = 0;
    bool Notify = false;
    std::int16_t QueryType = 0;
    std::int32_t State = 1;

private:
    ByteArray block_;
};

}  // namespace Portway
