// The yardstick for the update: the same per-particle steps as the library's
// workers, over a plain array of particle records, on two threads that are
// started once, reading the clock once per pass. Not library code.
#pragma once

#include <vantrix/Vantrix.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class ReferenceLoop {
public:
    // Copies the emitter's pool into an array; the gravity point acts on it.
    ReferenceLoop(const Vantrix::Emitter& emitter, const Vantrix::GravityPoint& point);
    ~ReferenceLoop();
    ReferenceLoop(const ReferenceLoop&) = delete;
    ReferenceLoop& operator=(const ReferenceLoop&) = delete;

    // One update of every particle by dt seconds, split between the threads.
    void update(double dt);
    // The memory roof: the same two threads read and write every byte of
    // every record once, and do nothing else.
    void touchEveryByte();
    // The floor of any update of these records: the same two threads make
    // the loads and stores the library's update makes (the fields it reads,
    // the colour it moves towards, the fields it writes) and no arithmetic.
    void touchUpdateFields();
    std::size_t size() const { return particles_.size(); }

private:
    enum class Work { update, touchEveryByte, touchUpdateFields };

    void workerLoop(int half);
    void run(double dt, Work work);
    void updateRange(std::size_t begin, std::size_t end, double dt);
    void touchRange(std::size_t begin, std::size_t end);
    void touchFieldsRange(std::size_t begin, std::size_t end);

    std::vector<Vantrix::Emitter::Particles> particles_;
    const Vantrix::Emitter& emitter_;
    double pointPosition_[3];
    double pointMass_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    unsigned long generation_ = 0;
    int pending_ = 0;
    double dt_ = 0.0;
    Work work_ = Work::update;
    // Zero, but unknown to the compiler: touching XORs every word with it.
    volatile unsigned long long touchMask_ = 0;
    bool stopping_ = false;
    std::thread threads_[2];
};

}  // namespace bench
