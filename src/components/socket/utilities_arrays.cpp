// The byte-array and value-array members of Utilities.

#include <cmath>

#include "components/socket/utilities.h"

namespace QorvSocket {

// Removes the tail before the head, so both indexes still address the original positions when they
// are used. With {10,20,30,40,50}, FromIndex 1 and ToIndex 3, index 4 goes first, then index 0,
// leaving {20,30,40}. A ToIndex of 0 is replaced by the last index and handed back to the caller.
// For an empty array that gives -1, which the range check rejects.
void Utilities::ArrTrim(ByteArray& Arr, long FromIndex, long& ToIndex) {
    lastError_ = {};
    if (ToIndex == 0) ToIndex = static_cast<long>(Arr.size()) - 1;
    if (FromIndex < 0 || ToIndex < FromIndex || static_cast<std::size_t>(ToIndex) >= Arr.size()) {
        fail(ErrorNumber::SubscriptOutOfRange, "ArrTrim");
        return;
    }
    Arr.erase(Arr.begin() + ToIndex + 1, Arr.end());
    Arr.erase(Arr.begin(), Arr.begin() + FromIndex);
}

void Utilities::ArrTrim(ByteArray& Arr, long FromIndex) {
    long to = 0;
    ArrTrim(Arr, FromIndex, to);
}

// An empty array on either side counts as a failure, not as a concatenation of nothing, and CatTo
// keeps its content.
void Utilities::ArrCat(ByteArray& CatTo, const ByteArray& CatThis) {
    lastError_ = {};
    if (CatTo.empty() || CatThis.empty()) {
        fail(ErrorNumber::SubscriptOutOfRange, "ArrCat");
        return;
    }
    CatTo.insert(CatTo.end(), CatThis.begin(), CatThis.end());
}

// Replaces the whole of ArrDest rather than writing into part of it; on failure ArrDest is left as
// it was. Start 2 with count 3 gives last = 5, so indexes 2 to 5, four elements, are copied.
void Utilities::ArrCpy(ByteArray& ArrDest, const ByteArray& ArrSource, int StartFromPoint, int NumberOfBytes) {
    lastError_ = {};
    // A count n copies n + 1 elements: from the start point to start + n.
    const long last = NumberOfBytes != 0 ? static_cast<long>(StartFromPoint) + NumberOfBytes
                                         : static_cast<long>(ArrSource.size()) - 1;
    if (StartFromPoint < 0 || last < StartFromPoint || static_cast<std::size_t>(last) >= ArrSource.size()) {
        fail(ErrorNumber::SubscriptOutOfRange, "ArrCpy");
        return;
    }
    ArrDest.assign(ArrSource.begin() + StartFromPoint, ArrSource.begin() + last + 1);
}

// Returns the index of a match, or -1. An empty array also gives -1, but only then is LastError()
// set. Among equal elements the index returned is the one the halving meets first, not necessarily
// the lowest.
long Utilities::ArrBinarySearchInASortedArray(const std::vector<Variant>& Arr, const Variant& SearchFor) {
    lastError_ = {};
    if (Arr.empty()) {
        fail(ErrorNumber::SubscriptOutOfRange, "ArrBinarySearchInASortedArray");
        return -1;
    }
    const long upper = static_cast<long>(Arr.size()) - 1;
    long low = 0;
    long high = upper;
    long middle = static_cast<long>(std::nearbyint(upper / 2.0));
    for (;;) {
        if (Arr[static_cast<std::size_t>(middle)] == SearchFor) return middle;
        // Ends the search once low and high meet, cross or hold equal values. Searching {1,3,5,7}
        // for 4 probes index 2, then 0, then 1, where low and high are both 1, and returns -1.
        if (!(Arr[static_cast<std::size_t>(low)] < Arr[static_cast<std::size_t>(high)])) return -1;
        if (Arr[static_cast<std::size_t>(middle)] < SearchFor) {
            low = middle + 1;
            // low and high are both used as indexes at the top of the next round, so neither may
            // leave the array.
            if (low > upper) return -1;
        } else {
            high = middle - 1;
            if (high < 0) return -1;
        }
        middle = (low + high) / 2;
    }
}

// Each pass puts the smallest remaining element at s by swapping, then stops as soon as the rest
// is in order. StartPoint returns the position where that happened: {3,1,2} from 0 becomes
// {1,3,2}, then {1,2,3}, and returns 1. Elements before StartPoint are not touched.
void Utilities::ArrBubbleSort(std::vector<Variant>& Arr, long& StartPoint) {
    lastError_ = {};
    if (StartPoint < 0) {
        fail(ErrorNumber::SubscriptOutOfRange, "ArrBubbleSort");
        return;
    }
    const long upper = static_cast<long>(Arr.size()) - 1;
    long s = StartPoint;
    while (s < upper) {
        for (long later = s + 1; later <= upper; ++later) {
            if (Arr[static_cast<std::size_t>(later)] < Arr[static_cast<std::size_t>(s)])
                std::swap(Arr[static_cast<std::size_t>(later)], Arr[static_cast<std::size_t>(s)]);
        }
        bool outOfOrder = false;
        for (long k = s; k < upper && !outOfOrder; ++k)
            outOfOrder = Arr[static_cast<std::size_t>(k + 1)] < Arr[static_cast<std::size_t>(k)];
        if (!outOfOrder) break;
        ++s;
    }
    StartPoint = s;
}

void Utilities::MergeSortedArrays(std::vector<Variant>& MergeInto, const std::vector<Variant>& MergeThis,
                                  long MergeIntoStartPoint, long MergeThisStartPoint, bool RemoveIdenticalElements) {
    lastError_ = {};
    // A start point equal to the array's size is allowed and means that the array adds no elements
    // to the merge.
    if (MergeIntoStartPoint < 0 || MergeThisStartPoint < 0 ||
        static_cast<std::size_t>(MergeIntoStartPoint) > MergeInto.size() ||
        static_cast<std::size_t>(MergeThisStartPoint) > MergeThis.size()) {
        fail(ErrorNumber::SubscriptOutOfRange, "MergeSortedArrays");
        return;
    }
    std::vector<Variant> merged(MergeInto.begin(), MergeInto.begin() + MergeIntoStartPoint);
    std::size_t a = static_cast<std::size_t>(MergeIntoStartPoint);
    std::size_t b = static_cast<std::size_t>(MergeThisStartPoint);
    const std::size_t prefix = merged.size();
    auto append = [&](const Variant& value) {
        // Comparing with the last element is enough because equal values are neighbours in sorted
        // input. The kept prefix is not compared: {2,2,5} from 1 merged with {2,3} gives
        // {2,2,3,5}.
        if (RemoveIdenticalElements && merged.size() > prefix && merged.back() == value) return;
        merged.push_back(value);
    };
    while (a < MergeInto.size() || b < MergeThis.size()) {
        // Equal heads: the element of MergeThis goes first.
        const bool takeThis = a >= MergeInto.size() || (b < MergeThis.size() && !(MergeInto[a] < MergeThis[b]));
        append(takeThis ? MergeThis[b++] : MergeInto[a++]);
    }
    MergeInto = std::move(merged);
}

}  // namespace QorvSocket
