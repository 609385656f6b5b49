// The pool's list cut into contiguous slices for a walk on several threads,
// each slice in list order. Planned from the storage blocks alone, in the
// time of a few loads: the list is taken to run through each block it enters
// in storage order, as it does unless a client relinked it, and every slice
// checks that as it walks. Internal to the library.
#ifndef VANTRIX_LIST_SLICES_H
#define VANTRIX_LIST_SLICES_H

#include <vantrix/Constants.h>
#include <vantrix/Emitter.h>

#include <cstddef>

#include "emitter/PoolStorage.h"

namespace Vantrix::detail {

class ListSlices {
public:
    // Plans the walk of the list from head, in one slice. False when it
    // cannot be planned: a record outside the storage, or more stretches
    // than kMaxStretches (a pool grown by many builds, a relinked list, or a
    // list with a cycle, which never ends).
    bool plan(const Emitter::Particles* head, const PoolStorage* storage);
    // Cuts the planned walk into `slices` slices (1 .. kUpdateWorkers) of
    // as near equal length as can be.
    void cut(int slices) { slices_ = slices; }
    int slices() const { return slices_; }

    // The records the plan covers, and the place in list order (from 0) of
    // slice s's first record; sliceBegin(slices) is particles().
    std::size_t particles() const { return particles_; }
    std::size_t sliceBegin(int slice) const { return particles_ * static_cast<std::size_t>(slice) / slices_; }

    // Calls visit(particle) for each record of slice s, in list order, and
    // returns true; or stops after a record whose next is not the record
    // after it in its stretch and returns false: the list does not run as
    // planned, and only the records visited so far are known to be the
    // list's (the first of them at sliceBegin(s), if every slice before s
    // returned true). Reads the records only; slices may be walked at once.
    template <class Visit>
    bool walk(int slice, Visit visit) const {
        std::size_t place = sliceBegin(slice);
        const std::size_t end = sliceBegin(slice + 1);
        int s = 0;
        while (s < stretchCount_ && place >= stretches_[s].place + stretches_[s].count) ++s;
        for (; place < end; ++s) {
            const Stretch& stretch = stretches_[s];
            const Emitter::Particles* p = stretch.first + (place - stretch.place);
            const Emitter::Particles* last = stretch.first + stretch.count - 1;
            const std::size_t stop = end < stretch.place + stretch.count ? end : stretch.place + stretch.count;
            const Emitter::Particles* after = stretch.first + (stop - stretch.place);
            for (; p != after; ++p) {
                visit(*p);
                // The last record's next was read when planning.
                if (p->next != p + 1 && p != last) return false;
            }
            place = stop;
        }
        return true;
    }

private:
    // A stretch of a block the list is taken to run through in storage
    // order: first, first + 1, .. first + count - 1, whose next begins the
    // following stretch (null after the last).
    struct Stretch {
        const Emitter::Particles* first;
        std::size_t count;
        std::size_t place;  // list place of first
    };
    static constexpr int kMaxStretches = 64;

    Stretch stretches_[kMaxStretches];
    int stretchCount_ = 0;
    std::size_t particles_ = 0;
    int slices_ = 1;
};

}  // namespace Vantrix::detail

#endif
