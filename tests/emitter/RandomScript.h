// Deterministic draws for the emitter tests, installed through the random
// source seam and removed again when the script goes out of scope.
#ifndef VANTRIX_TESTS_RANDOM_SCRIPT_H
#define VANTRIX_TESTS_RANDOM_SCRIPT_H

#include <cstddef>
#include <utility>
#include <vector>

#include "emitter/RandomSource.h"

namespace VantrixTest {

// Returns the scripted values in order, then `fallback` once they run out,
// and counts every draw. Only for tests that draw on one thread.
class RandomScript {
public:
    explicit RandomScript(int fallback) : fallback_(fallback) {
        Vantrix::detail::testing::replaceRandomSource(&RandomScript::next, this);
    }
    RandomScript(std::vector<int> values, int fallback) : values_(std::move(values)), fallback_(fallback) {
        Vantrix::detail::testing::replaceRandomSource(&RandomScript::next, this);
    }
    ~RandomScript() { Vantrix::detail::testing::restoreRandomSource(); }
    RandomScript(const RandomScript&) = delete;
    RandomScript& operator=(const RandomScript&) = delete;

    std::size_t draws() const { return draws_; }
    void resetCount() { draws_ = 0; }

private:
    static int next(void* context) {
        auto* self = static_cast<RandomScript*>(context);
        const std::size_t k = self->draws_++;
        return k < self->values_.size() ? self->values_[k] : self->fallback_;
    }

    std::vector<int> values_;
    int fallback_;
    std::size_t draws_ = 0;
};

}  // namespace VantrixTest

#endif
