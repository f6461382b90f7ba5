/*
 * Keeps one ordered list of service points with their Used and Failed marks, and picks from it the
 * next point to try.
 */
#include "components/gateway_client/cls_group_sp.h"

namespace Portway {

clsGroupSP::clsGroupSP() : collection_(std::make_shared<KeyedCollection<clsSP>>()) {}

void clsGroupSP::PrivateSPCollection(std::shared_ptr<KeyedCollection<clsSP>> value) {
    // A null list is ignored, so collection_ always points to a list and the other methods need no
    // check.
    if (value) collection_ = std::move(value);
}

void clsGroupSP::ReUse() {
    for (const auto& sp : collection_->Items()) sp->Used = false;
}

bool clsGroupSP::TryAgain() const {
    for (const auto& sp : collection_->Items())
        if (!sp->Failed) return true;
    return false;
}

void clsGroupSP::Init() { collection_->Clear(); }

// With entries A and B, A current and no new content, A is passed over and B is taken, unless B is
// Used, in which case the result is false.
bool clsGroupSP::GetNextSP(std::shared_ptr<clsSP>& CurrentSPInUse) {
    const auto entries = collection_->Items();
    if (entries.empty()) return false;
    const std::string currentIP = CurrentSPInUse ? CurrentSPInUse->SocketIP : std::string();
    const std::int16_t currentPort = CurrentSPInUse ? CurrentSPInUse->SocketPort : 0;
    for (const auto& e : entries) {
        const bool same = e->SocketIP == currentIP && e->SocketPort == currentPort;
        if (!same) {
            if (e->Used) continue;
            CurrentSPInUse = e;
            newContent_ = false;
            return true;
        }
        if (newContent_) {
            CurrentSPInUse = e;
            return true;
        }
        if (entries.size() == 1) return true;
    }
    return false;
}

}  // namespace Portway
