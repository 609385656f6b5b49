// CopyParticles: what a renderer of the client's own receives. Pool order
// and the farthest-first order (against a plain stable sort of the same
// distances), the size field per shape, counts and short capacities, and
// every refusal leaving the output and count untouched.
#include "TestPool.h"
#include "NonFinite.h"
#include "rendering/InstanceStore.h"
#include "simulation/UpdateRuntime.h"

#include <vantrix/Emitter.h>
#include <vantrix/ParticleInstance.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace rendering_test;
using Vantrix::ParticleInstance;

ParticleInstance sentinel() { return {{-7, -7, -7}, -7, {-7, -7, -7, -7}}; }

bool same(const ParticleInstance& a, const ParticleInstance& b) {
    return std::equal(a.position, a.position + 3, b.position) && a.size == b.size &&
           std::equal(a.color, a.color + 4, b.color);
}

// What a particle should become, from its record.
ParticleInstance expected(const Particle& p, float size) {
    return {{float(p.position[0]), float(p.position[1]), float(p.position[2])},
            size,
            {float(p.color[0]), float(p.color[1]), float(p.color[2]), float(p.color[3])}};
}

// Mixed shapes, one inactive particle of each, one particle of no group.
class ParticleCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        buildLooks(emitter, {{1, {1, 2, 3}, 0.5, {0.1, 0.2, 0.3, 0.4}},
                             {2, {4, 5, 6}, 0.25, {0.5, 0.6, 0.7, 0.8}},
                             {1, {-1, -2, -3}, 0.75, {1, 0, 0, 1}},
                             {3, {7, 8, 9}, 1.5, {0, 1, 0, 0.5}},
                             {1, {9, 9, 9}, 0.5, {0, 0, 1, 1}},
                             {0, {3, 3, 3}, 0.5, {1, 1, 1, 1}},
                             {2, {0, 0, 0.5}, 2.0, {0.3, 0.3, 0.3, 0.3}},
                             {3, {6, 6, 6}, 0.5, {1, 1, 0, 1}}});
        ASSERT_EQ(emitter.SetParticlePointSize(6.5f), 0);
        pool = records(emitter);
        for (Particle* p : pool) p->active = true;
        pool[4]->active = false;
        pool[7]->active = false;
    }

    std::vector<ParticleInstance> copy(int shape, int capacity, int* count, int* code, const double* eye = nullptr) {
        std::vector<ParticleInstance> out(static_cast<std::size_t>(capacity) + 2, sentinel());
        *code = emitter.CopyParticles(shape, out.data(), capacity, count, eye);
        return out;
    }

    Vantrix::Emitter emitter;
    std::vector<Particle*> pool;
};

TEST_F(ParticleCopyTest, EachShapeInPoolOrderWithItsSize) {
    const struct {
        int shape;
        std::vector<int> places;  // pool places expected, in order
    } rows[] = {{1, {0, 2}}, {2, {1, 6}}, {3, {3}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shape);
        int count = -1, code = -1;
        const auto out = copy(row.shape, 8, &count, &code);
        EXPECT_EQ(code, 0);
        ASSERT_EQ(count, static_cast<int>(row.places.size()));
        for (std::size_t i = 0; i < row.places.size(); ++i) {
            const Particle& p = *pool[row.places[i]];
            EXPECT_TRUE(same(out[i], expected(p, row.shape == 1 ? 6.5f : float(p.radius)))) << i;
        }
        EXPECT_TRUE(same(out[row.places.size()], sentinel())) << "nothing written past the count";
    }
}

TEST_F(ParticleCopyTest, FarthestFirstFromTheEye) {
    const double eye[3] = {0, 0, 0};
    int count = -1, code = -1;
    auto out = copy(2, 2, &count, &code, eye);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(same(out[0], expected(*pool[1], 0.25f)));  // |(4,5,6)| beyond |(0,0,0.5)|
    EXPECT_TRUE(same(out[1], expected(*pool[6], 2.0f)));
    // Seen from beyond the far one, the order turns round.
    const double far[3] = {8, 10, 12};
    out = copy(2, 2, &count, &code, far);
    EXPECT_TRUE(same(out[0], expected(*pool[6], 2.0f)));
    EXPECT_TRUE(same(out[1], expected(*pool[1], 0.25f)));
}

TEST_F(ParticleCopyTest, ShortCapacityWritesTheFirstOfTheOrder) {
    const double eye[3] = {2, 4, 6};
    for (const double* e : {static_cast<const double*>(nullptr), eye}) {
        SCOPED_TRACE(e ? "farthest first" : "pool order");
        int count = -1, code = -1;
        const auto out = copy(1, 1, &count, &code, e);
        EXPECT_EQ(code, 3);
        EXPECT_EQ(count, 2);
        // Pool order begins with place 0; from the eye, place 2 is farther.
        const Particle& first = e ? *pool[2] : *pool[0];
        EXPECT_TRUE(same(out[0], expected(first, 6.5f)));
        EXPECT_TRUE(same(out[1], sentinel()));
        // A non-null output of no room is too small as well.
        ParticleInstance none[1] = {sentinel()};
        EXPECT_EQ(emitter.CopyParticles(1, none, 0, &count, e), 3);
        EXPECT_TRUE(same(none[0], sentinel()));
    }
}

TEST_F(ParticleCopyTest, CountAlone) {
    int count = -1;
    EXPECT_EQ(emitter.CopyParticles(1, nullptr, 0, &count), 0);
    EXPECT_EQ(count, 2);
    const double eye[3] = {1, 1, 1};
    EXPECT_EQ(emitter.CopyParticles(3, nullptr, 0, &count, eye), 0);
    EXPECT_EQ(count, 1);
    Vantrix::Emitter unbuilt;
    EXPECT_EQ(unbuilt.CopyParticles(1, nullptr, 0, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(ParticleCopyTest, RefusalsWriteNothing) {
    const double eye[3] = {0, 0, 0};
    const double nanEye[3] = {0, kNaN, 0};
    const double infEye[3] = {kInf, 0, 0};
    ParticleInstance out[4] = {sentinel(), sentinel(), sentinel(), sentinel()};
    int count = -5;
    const struct {
        const char* name;
        int shape;
        ParticleInstance* out;
        int capacity;
        int* count;
        const double* eye;
        int code;
    } rows[] = {
        {"null out with room", 1, nullptr, 2, &count, nullptr, 1},
        {"null count", 1, out, 4, nullptr, nullptr, 1},
        {"negative capacity", 1, out, -1, &count, nullptr, 1},
        {"NaN eye", 1, out, 4, &count, nanEye, 1},
        {"infinite eye", 1, out, 4, &count, infEye, 1},
        {"shape 0", 0, out, 4, &count, nullptr, 2},
        {"shape 4", 4, out, 4, &count, eye, 2},
        {"shape -1", -1, out, 4, &count, nullptr, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(emitter.CopyParticles(row.shape, row.out, row.capacity, row.count, row.eye), row.code);
        EXPECT_EQ(count, -5);
        for (const auto& o : out) EXPECT_TRUE(same(o, sentinel()));
    }
}

// Enough particles, spread over many orders of magnitude of distance and with
// repeated distances, that every digit of the order is exercised; checked
// against a stable sort of the same distances.
TEST(ParticleCopyOrderTest, MatchesAStableSortOfTheDistances) {
    constexpr int kParticles = 5000;
    Vantrix::Emitter emitter;
    std::vector<ParticleLook> looks;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-6, 6);
    for (int i = 0; i < kParticles; ++i) {
        // Every tenth particle repeats an earlier position: ties in pool order.
        ParticleLook look{1, {unit(rng), unit(rng), unit(rng)}, 0.5, {0.5, 0.5, 0.5, 1}};
        const double scale = std::pow(10.0, exponent(rng));
        for (double& c : look.position) c *= scale;
        if (i % 10 == 9) look.position = looks[static_cast<std::size_t>(i) / 2].position;
        looks.push_back(look);
    }
    buildLooks(emitter, looks);
    const auto pool = records(emitter);
    for (Particle* p : pool) p->active = true;
    const double eye[3] = {0.25, -0.5, 0.125};

    std::vector<ParticleInstance> out(kParticles);
    int count = 0;
    ASSERT_EQ(emitter.CopyParticles(1, out.data(), kParticles, &count, eye), 0);
    ASSERT_EQ(count, kParticles);

    std::vector<int> order(kParticles);
    for (int i = 0; i < kParticles; ++i) order[i] = i;
    auto distance = [&](int i) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            const double d = double(float(pool[i]->position[k])) - eye[k];
            sum += d * d;
        }
        return float(sum);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return distance(a) > distance(b); });
    int mismatches = 0;
    for (int i = 0; i < kParticles; ++i) mismatches += !same(out[i], expected(*pool[order[i]], 1.0f));
    EXPECT_EQ(mismatches, 0);

    // Again, after the scratch was made, and on a copy and a move of the
    // emitter (the scratch is the original's alone).
    std::vector<ParticleInstance> again(kParticles);
    ASSERT_EQ(emitter.CopyParticles(1, again.data(), kParticles, &count, eye), 0);
    Vantrix::Emitter copied(emitter);
    std::vector<ParticleInstance> fromCopy(kParticles);
    ASSERT_EQ(copied.CopyParticles(1, fromCopy.data(), kParticles, &count, eye), 0);
    Vantrix::Emitter moved(std::move(emitter));
    std::vector<ParticleInstance> fromMoved(kParticles);
    ASSERT_EQ(moved.CopyParticles(1, fromMoved.data(), kParticles, &count, eye), 0);
    for (int i = 0; i < kParticles; ++i) {
        ASSERT_TRUE(same(again[i], out[i]) && same(fromCopy[i], out[i]) && same(fromMoved[i], out[i])) << i;
    }
}

// A large pool is copied in slices on the worker pool. Served so, every copy
// must give exactly what the walk on the calling thread gives (code, count,
// instances, nothing written past them), over a pool of two builds, for
// every capacity, and on lists a client relinked.
class ParticleCopySlicesTest : public ::testing::Test {
protected:
    using Threads = Vantrix::detail::testing::UpdateThreads;

    void TearDown() override { Vantrix::detail::testing::serveUpdatesWith(Threads::automatic); }

    // Every shape, every seventh particle of none, every fifth inactive,
    // positions with repeats; built as two blocks.
    void build() {
        rendering_test::buildPool(emitter, 3000);
        ASSERT_EQ(emitter.SetParticleNumber(1501), 0);
        ASSERT_EQ(emitter.BuildParticles(), 0);
        pool = records(emitter);
        ASSERT_EQ(pool.size(), 4501u);
        for (std::size_t i = 0; i < pool.size(); ++i) {
            const double x = static_cast<double>(i % 1000);
            rendering_test::place(*pool[i], {i % 7 == 5 ? 0 : 1 + static_cast<int>(i % 3),
                                             {x, -x / 3.0, 0.5 * static_cast<double>(i % 17)},
                                             0.01 * static_cast<double>(i % 50),
                                             {x / 1000.0, 0.5, 0.25, 1.0}});
            pool[i]->active = i % 5 != 1;
        }
    }

    struct Copy {
        int code = -1;
        int count = -1;
        std::vector<ParticleInstance> out;
    };

    // capacity -1: the count alone.
    Copy copy(Threads threads, int shape, int capacity, const double* eye) {
        Vantrix::detail::testing::serveUpdatesWith(threads);
        Copy c;
        if (capacity < 0) {
            c.code = emitter.CopyParticles(shape, nullptr, 0, &c.count, eye);
            return c;
        }
        c.out.assign(static_cast<std::size_t>(capacity) + 2, sentinel());
        c.code = emitter.CopyParticles(shape, c.out.data(), capacity, &c.count, eye);
        return c;
    }

    void expectTheSameCopies() {
        const double eye[3] = {400.0, -100.0, 3.0};
        for (const double* e : {static_cast<const double*>(nullptr), eye}) {
            for (int shape = 1; shape <= 3; ++shape) {
                const Copy counted = copy(Threads::callingThreadOnly, shape, -1, e);
                ASSERT_EQ(counted.code, 0);
                const int all = counted.count;
                ASSERT_GT(all, 1000);
                // Room for all, none, the count alone, cut early (in the
                // first slice), cut late (in the last).
                for (int capacity : {all + 3, 0, -1, all / 10, all - all / 10}) {
                    SCOPED_TRACE(std::string(e ? "farthest first" : "pool order") + ", shape " + std::to_string(shape) +
                                 ", capacity " + std::to_string(capacity));
                    const Copy alone = copy(Threads::callingThreadOnly, shape, capacity, e);
                    const Copy served = copy(Threads::pool, shape, capacity, e);
                    EXPECT_EQ(served.code, alone.code);
                    EXPECT_EQ(served.count, alone.count);
                    ASSERT_EQ(served.out.size(), alone.out.size());
                    int differing = 0;
                    for (std::size_t i = 0; i < alone.out.size(); ++i) differing += !same(served.out[i], alone.out[i]);
                    EXPECT_EQ(differing, 0);
                }
            }
        }
    }

    Vantrix::Emitter emitter;
    std::vector<Particle*> pool;
};

TEST_F(ParticleCopySlicesTest, TheSameAsOnTheCallingThread) {
    build();
    ASSERT_FALSE(HasFatalFailure());
    expectTheSameCopies();
}

TEST_F(ParticleCopySlicesTest, TheSameOnRelinkedLists) {
    const struct {
        const char* name;
        void (*relink)(std::vector<Particle*>& order);
    } rows[] = {
        {"two particles swapped near the end", [](std::vector<Particle*>& o) { std::swap(o[4000], o[4001]); }},
        {"a particle left out early", [](std::vector<Particle*>& o) { o.erase(o.begin() + 10); }},
        {"the second build listed first",
         [](std::vector<Particle*>& o) { std::rotate(o.begin(), o.begin() + 3000, o.end()); }},
        {"the list reversed", [](std::vector<Particle*>& o) { std::reverse(o.begin(), o.end()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        emitter = Vantrix::Emitter();
        build();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Particle*> order = pool;
        row.relink(order);
        emitter.particleHead = order.front();
        for (std::size_t i = 0; i < order.size(); ++i) order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
        expectTheSameCopies();
        // Restored, so that the emitter releases a list it knows.
        emitter.particleHead = pool.front();
        for (std::size_t i = 0; i < pool.size(); ++i) pool[i]->next = i + 1 < pool.size() ? pool[i + 1] : nullptr;
    }
}

// Room for many instances makes the copy stream its stores past the caches
// where the buffer's alignment allows: every order and thread must still
// write exactly the instances of a copy into room just large enough, and
// nothing after them, from a buffer that allows it or not.
TEST_F(ParticleCopySlicesTest, TheSameIntoLargeRoom) {
    build();
    ASSERT_FALSE(HasFatalFailure());
    const int room = static_cast<int>(Vantrix::detail::kStreamInstancesFrom);
    const double eye[3] = {400.0, -100.0, 3.0};
    // Floats, so that a buffer can start 4 bytes past a 16-byte boundary.
    std::vector<float> raw((static_cast<std::size_t>(room) + 3) * 8);
    const float gap = sentinel().size;
    for (const double* e : {static_cast<const double*>(nullptr), eye}) {
        for (int shape = 1; shape <= 3; ++shape) {
            const Copy counted = copy(Threads::callingThreadOnly, shape, -1, e);
            ASSERT_EQ(counted.code, 0);
            const Copy small = copy(Threads::callingThreadOnly, shape, counted.count + 3, e);
            ASSERT_EQ(small.code, 0);
            for (Threads threads : {Threads::callingThreadOnly, Threads::pool}) {
                for (int offset : {0, 1}) {
                    SCOPED_TRACE(std::string(e ? "farthest first" : "pool order") + ", shape " + std::to_string(shape) +
                                 (threads == Threads::pool ? ", worker pool" : ", calling thread") +
                                 (offset ? ", buffer off 16-byte alignment" : ""));
                    Vantrix::detail::testing::serveUpdatesWith(threads);
                    std::fill(raw.begin(), raw.end(), gap);
                    float* start = raw.data() + offset;
                    while (reinterpret_cast<std::uintptr_t>(start) % 16 != (offset ? 4u : 0u)) ++start;
                    auto* out = reinterpret_cast<ParticleInstance*>(start);
                    int count = -1;
                    EXPECT_EQ(emitter.CopyParticles(shape, out, room, &count, e), 0);
                    ASSERT_EQ(count, small.count);
                    int differing = 0;
                    for (int i = 0; i < count; ++i) differing += !same(out[i], small.out[i]);
                    EXPECT_EQ(differing, 0);
                    const float* after = reinterpret_cast<const float*>(out + count);
                    const float* end = raw.data() + raw.size();
                    EXPECT_TRUE(std::all_of(after, end, [&](float f) { return f == gap; }));
                }
            }
        }
    }
}

}  // namespace
