// Regular emission taken inside the update pass, for a pool the last pass
// left full. Emission takes the first inactive particles in list order; with
// a full pool that search walks the whole list at every frame for nothing.
// The pass reads every particle's `active` flag anyway, so when the last
// pass left every particle active the frame's emission is owed to the pass
// instead: each slice task emits, just before updating it, any particle that
// is inactive when the pass reaches it and is among the first `count`
// inactive ones of the pool. A client may have made particles inactive by
// hand since the last pass; those are then the ones emitted, exactly as the
// list walk would have chosen them. Internal to the library.
#ifndef VANTRIX_OWED_EMISSION_H
#define VANTRIX_OWED_EMISSION_H

#include <vantrix/Constants.h>

#include <atomic>
#include <thread>

namespace Vantrix::detail {

// Shared by the tasks of one pass. Slice s (pool order) needs the number of
// inactive particles before it only when it meets an inactive particle, which
// a full pool has only after a client wrote `active` by hand; it then waits
// for the slices before it to finish. Tasks are claimed in slice order, so
// every slice waited for is running or done.
class OwedEmission {
public:
    // Opens a pass owing up to `count` particles (0: nothing is owed).
    void open(long long count, int slices) {
        count_ = count;
        for (int s = 0; s < slices; ++s) done_[s].store(false, std::memory_order_relaxed);
    }
    long long count() const { return count_; }

    // Whether the slice's inactive particle number `inactiveBefore` (counted
    // from the start of the slice) is to be emitted.
    bool takes(int slice, long long inactiveBefore, long long& earlierSlices) {
        if (earlierSlices < 0) earlierSlices = inactiveInSlicesBefore(slice);
        return earlierSlices + inactiveBefore < count_;
    }

    // Called by each task when it has met every particle of its slice.
    void finishSlice(int slice, long long inactive) {
        inactive_[slice] = inactive;
        done_[slice].store(true, std::memory_order_release);
    }

private:
    long long inactiveInSlicesBefore(int slice) {
        long long inactive = 0;
        for (int s = 0; s < slice; ++s) {
            while (!done_[s].load(std::memory_order_acquire)) std::this_thread::yield();
            inactive += inactive_[s];
        }
        return inactive;
    }

    long long count_ = 0;
    long long inactive_[kUpdateWorkers] = {};
    std::atomic<bool> done_[kUpdateWorkers] = {};
};

}  // namespace Vantrix::detail

#endif
