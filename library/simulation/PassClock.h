// One counter reading shared by all particles of an update pass, standing in
// for a GetCounter/StartCounter pair per particle. Internal to the library.
#ifndef VANTRIX_PASS_CLOCK_H
#define VANTRIX_PASS_CLOCK_H

#include <vantrix/Emitter.h>

namespace Vantrix::detail {

class PassClock {
public:
    // Reads the counter once, and refreshes the emitter's ticksPerMs as a
    // timer start would.
    static PassClock start(Emitter& emitter);

    // Milliseconds from stamp to the pass's reading, as GetCounter would give.
    double millisecondsSince(long long stamp) const {
        return static_cast<double>(now_ - stamp) / ticksPerMs_;
    }
    // Restarts a timer at the pass's reading; like StartCounter, leaves it
    // alone when no counter is available.
    void restart(long long& stamp) const {
        if (running_) stamp = now_;
    }

private:
    long long now_ = 0;
    double ticksPerMs_ = 0.0;
    bool running_ = false;
};

}  // namespace Vantrix::detail

#endif
