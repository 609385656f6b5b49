/*
 * Runs a plain particle update over an array copy of an emitter's pool on two threads, along with
 * passes that load and store the same memory without changing it. Each request goes through run,
 * which posts one job under the mutex, raises the generation count and blocks until both workers
 * have reported back. The workers take separate halves, so the particles need no lock, but there
 * is room for a single job, so only one caller may use it at a time.
 */
#include "ReferenceLoop.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace bench {
namespace {

long long nowNanoseconds() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ReferenceLoop::ReferenceLoop(const Vantrix::Emitter& emitter, const Vantrix::GravityPoint& point)
    : emitter_(emitter), pointMass_(point.mass) {
    for (int k = 0; k < 3; ++k) pointPosition_[k] = point.position[k];
    for (const auto* p = emitter.particleHead; p; p = p->next) particles_.push_back(*p);
    // Started last, because the workers read particles_ and its size without a lock.
    for (int half = 0; half < 2; ++half) threads_[half] = std::thread([this, half] { workerLoop(half); });
}

ReferenceLoop::~ReferenceLoop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Workers wait for a new generation, so setting stopping_ alone would leave them asleep
        // and the joins would never return.
        ++generation_;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void ReferenceLoop::update(double dt) { run(dt, Work::update); }

void ReferenceLoop::touchEveryByte() { run(0.0, Work::touchEveryByte); }

void ReferenceLoop::touchUpdateFields() { run(0.0, Work::touchUpdateFields); }

void ReferenceLoop::run(double dt, Work work) {
    std::unique_lock<std::mutex> lock(mutex_);
    dt_ = dt;
    work_ = work;
    // Set under the same lock as the job and the generation, so no worker can pair a new
    // generation with old data. The wait below releases the mutex and lets the workers in.
    pending_ = 2;
    ++generation_;
    wake_.notify_all();
    done_.wait(lock, [this] { return pending_ == 0; });
}

void ReferenceLoop::workerLoop(int half) {
    unsigned long seen = 0;
    for (;;) {
        double dt;
        Work work;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Comparing counts instead of relying on the signal means a worker that was not yet
            // waiting still finds the job, and a spurious wake-up starts nothing.
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (stopping_) return;
            dt = dt_;
            work = work_;
        }
        // Five particles split into [0, 2) and [2, 5); with a single one the first half is empty
        // and its worker just reports back.
        const std::size_t middle = particles_.size() / 2;
        const std::size_t begin = half == 0 ? 0 : middle;
        const std::size_t end = half == 0 ? middle : particles_.size();
        switch (work) {
        case Work::update: updateRange(begin, end, dt); break;
        case Work::touchEveryByte: touchRange(begin, end); break;
        case Work::touchUpdateFields: touchFieldsRange(begin, end); break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0) done_.notify_one();
        }
    }
}

void ReferenceLoop::touchRange(std::size_t begin, std::size_t end) {
    // Ensures that the word count below covers the range exactly, with no bytes left over at the
    // end.
    static_assert(sizeof(Vantrix::Emitter::Particles) % sizeof(unsigned long long) == 0, "whole words");
    const unsigned long long mask = touchMask_;
    auto* words = reinterpret_cast<unsigned long long*>(particles_.data() + begin);
    const std::size_t count = (end - begin) * (sizeof(Vantrix::Emitter::Particles) / sizeof(unsigned long long));
    for (std::size_t i = 0; i < count; ++i) words[i] ^= mask;
}

namespace {

unsigned long long bitsOf(double value) {
    unsigned long long bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// XOR with a zero mask the compiler cannot see: a load and a store that
// keep the value.
void flip(double& value, unsigned long long mask) {
    const unsigned long long bits = bitsOf(value) ^ mask;
    std::memcpy(&value, &bits, sizeof bits);
}

}  // namespace

void ReferenceLoop::touchFieldsRange(std::size_t begin, std::size_t end) {
    const unsigned long long mask = touchMask_;
    for (std::size_t i = begin; i < end; ++i) {
        Vantrix::Emitter::Particles& p = particles_[i];
        // Inactive particles are skipped as in updateRange, so both passes visit the same ones.
        if (!p.active) continue;
        const Vantrix::ColorNode& target = *p.colorTarget;
        // Still zero; it makes every read field feed the stores.
        const unsigned long long read =
            mask & (bitsOf(p.lifeSpan) ^ bitsOf(p.color[3]) ^ bitsOf(target.rgb[0]) ^ bitsOf(target.rgb[1]) ^
                    bitsOf(target.rgb[2]) ^ static_cast<unsigned long long>(p.colorTimer) ^
                    static_cast<unsigned long long>(p.colorStep) ^ reinterpret_cast<std::uintptr_t>(target.next));
        for (int k = 0; k < 3; ++k) {
            flip(p.velocity[k], read);
            flip(p.position[k], read);
            flip(p.colorRate[k], read);
            flip(p.color[k], read);
            flip(p.acceleration[k], read);
        }
        flip(p.life, read);
    }
}

void ReferenceLoop::updateRange(std::size_t begin, std::size_t end, double dt) {
    const Vantrix::Emitter& e = emitter_;
    // One time for the whole range, so the clock is not read per particle.
    const long long now = nowNanoseconds();
    const double ticksPerMs = e.ticksPerMs.load(std::memory_order_relaxed);
    for (std::size_t i = begin; i < end; ++i) {
        Vantrix::Emitter::Particles& p = particles_[i];
        if (!p.active) continue;
        for (int k = 0; k < 3; ++k) p.velocity[k] += dt * p.acceleration[k];
        for (int k = 0; k < 3; ++k) p.position[k] += dt * p.velocity[k] + 0.5 * p.acceleration[k] * dt * dt;
        const Vantrix::ColorNode& target = *p.colorTarget;
        if (p.life - e.fadeTime > 0.0 || e.infiniteLife) {
            for (int c = 0; c < 3; ++c) {
                // Spreads the remaining difference over the time left for this colour. With life
                // 5, fadeTime 1 and two steps left, each step has (5 - 1) / 2 = 2 s, so a channel
                // 0.5 below its target rises by 0.25 per second.
                p.colorRate[c] = (target.rgb[c] - p.color[c]) /
                                 ((p.life - e.fadeTime) / static_cast<double>(e.colorCount - p.colorStep));
            }
        } else {
            for (int c = 0; c < 3; ++c) p.colorRate[c] = 0.0;
        }
        for (int c = 0; c < 3; ++c) p.color[c] += dt * p.colorRate[c];
        // Ticks to milliseconds to seconds, the unit of lifeSpan. The last colour has no next
        // node, so it stays the target.
        const double since = static_cast<double>(now - p.colorTimer) / ticksPerMs / 1000.0;
        if (target.next && since >= p.lifeSpan / static_cast<double>(e.colorCount - p.colorStep)) {
            p.colorTarget = target.next;
            ++p.colorStep;
            p.colorTimer = now;
        }
        if (!e.infiniteLife && e.fadeTime >= p.life && e.fadeEnabled) {
            // Gives a straight fade, because life shrinks along with alpha: from alpha 1 and life
            // 0.5, steps of 0.1 give 0.8, then 0.6.
            p.color[3] += dt * ((0.0 - p.color[3]) / p.life);
        }
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = pointPosition_[k] - p.position[k];
        const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double r = std::sqrt(r2);
        const double a = (6.67e-11 * pointMass_) / r2;
        // d / r is the direction to the point: a distance of (3, 0, 4) has r = 5 and gives (0.6,
        // 0, 0.8). The result is used by the velocity step of the next update.
        for (int k = 0; k < 3; ++k) p.acceleration[k] = d[k] / r * a;
        // Last, so the colour and fade steps above both see the life from before this step.
        p.life -= dt;
    }
}

}  // namespace bench
