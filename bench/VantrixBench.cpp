// Library benchmarks with a GL that does nothing: pool and path line
// construction, one frame of the demo's scene (update and drawing), the
// update alone, the fixed cost of a frame, a hand-written reference loop and
// the memory roof, all reported as ratios from one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "DemoScene.h"
#include "RatioReporter.h"
#include "ReferenceLoop.h"
#include "rendering/BatchedDraw.h"
#include "simulation/UpdateRuntime.h"
#include "simulation/WorkerPool.h"

namespace {

constexpr int kSmallestPool = 500;

void Build(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto emitter = std::make_unique<Vantrix::Emitter>();
        bench::configureDemoEmitter(*emitter, n, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(emitter->BuildParticles());
        state.PauseTiming();
        emitter.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A path line of n samples (5000 a second of life) on a fresh emitter.
void BuildPathLine(benchmark::State& state) {
    const auto n = static_cast<double>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto emitter = std::make_unique<Vantrix::Emitter>();
        emitter->SetParticleLife(n / 5000.0, n / 5000.0, 0.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(emitter->BuildPathLine());
        state.PauseTiming();
        emitter.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What the build cannot beat: one allocation and release per particle record.
void AllocFree(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Vantrix::Emitter::Particles*> records(n);
    for (auto _ : state) {
        for (auto& r : records) r = new Vantrix::Emitter::Particles{};
        benchmark::ClobberMemory();
        for (auto* r : records) delete r;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
}

void FrameTotal(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    for (auto _ : state) scene->emitter.GenerateParticles();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same frame with all eight workers served by the calling thread alone.
void FrameTotalOneThread(benchmark::State& state) {
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::callingThreadOnly);
    FrameTotal(state);
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::automatic);
}

void FrameDraw(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    for (auto _ : state) scene->emitter.DrawParticles();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The update of the scene's emitter alone, as a frame runs it, at a step
// short enough that no particle of the demo's fountain dies during the run.
void timeUpdate(benchmark::State& state, bench::DemoScene& scene) {
    bench::activateAllParticles(scene.emitter);
    Vantrix::detail::UpdateRuntime runtime;
    // One frame first: the pool is listed and the threads are woken once,
    // outside the timed loop.
    runtime.run(&scene.emitter, 1.0e-6, Vantrix::detail::EmitterClock::read(scene.emitter));
    for (auto _ : state) runtime.run(&scene.emitter, 1.0e-6, Vantrix::detail::EmitterClock::read(scene.emitter));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UpdateOnly(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    timeUpdate(state, *scene);
}

// The same with a charge point joined beside the gravity point.
void UpdateWithChargePoint(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    Vantrix::ChargePoint charge;
    charge.SetCharge(1e-6);
    charge.SetPosition(0.0f, 10.0f, -50.0f);
    Vantrix::Join(&scene->emitter, nullptr, &charge);
    timeUpdate(state, *scene);
}

// The same with the gravity point's force lines recorded and drawn (null GL).
void UpdateWithForceLines(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    Vantrix::EnableDevModeForce(&scene->earth);
    timeUpdate(state, *scene);
}

// An update benchmark on the calling thread alone: CPU time, which other
// load on the machine barely changes.
template <void (*Update)(benchmark::State&)>
void OneThread(benchmark::State& state) {
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::callingThreadOnly);
    Update(state);
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::automatic);
}

// Frames of the emitter's own time with every particle of the pool in
// flight, with regular emission due at every frame (which then finds no
// free particle) or with the emitter deactivated.
void timeFullPoolFrames(benchmark::State& state, bool emitting) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    if (!emitting) scene->emitter.DeactivateEmitter();
    // Past the emission interval: from then on nothing is emitted, so the
    // emission clock is never restarted and emission is due at every frame.
    scene->emitter.Advance(2.0);
    for (auto _ : state) scene->emitter.Advance(1.0e-6);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void FullPoolEmitting(benchmark::State& state) { timeFullPoolFrames(state, true); }
void FullPoolNotEmitting(benchmark::State& state) { timeFullPoolFrames(state, false); }

// The gravity-alone update with drag, a floor, a kill box and turbulence
// added: what the optional steps cost. The floor and the box are where no
// particle of the short run reaches, so every particle pays for the tests
// and none is reset.
void UpdateWithEffects(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    Vantrix::Emitter& e = scene->emitter;
    e.SetDrag(0.2);
    e.AddPlaneCollider(0.0, 1.0, 0.0, -1000.0, 0.5, 0.1);
    e.AddKillBox(500.0, 600.0, -10.0, 10.0, -10.0, 10.0);
    e.SetTurbulence(2.0, 1.0);
    timeUpdate(state, *scene);
}

// The same update with every slice on the calling thread: its CPU time is
// the update's own cost, which other load on the machine barely changes.
void UpdateOnlyOneThread(benchmark::State& state) {
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::callingThreadOnly);
    UpdateOnly(state);
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::automatic);
}

// What no update can beat: two threads reading and writing every byte of
// every particle record once.
void MemoryRoof(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    bench::ReferenceLoop loop(scene->emitter, scene->earth);
    loop.touchEveryByte();
    for (auto _ : state) loop.touchEveryByte();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What no update of these records can beat even with no arithmetic at all:
// two threads making only the update's loads and stores.
void UpdateFieldsFloor(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    bench::ReferenceLoop loop(scene->emitter, scene->earth);
    loop.touchUpdateFields();
    for (auto _ : state) loop.touchUpdateFields();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The update with the batched draw's vertices written by its slice tasks,
// then that draw's GL calls, as GenerateParticles runs them in the batched
// mode: beyond UpdateOnly, this is what the batched draw costs a frame.
void UpdateAndBatchedDraw(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    Vantrix::detail::UpdateRuntime runtime;
    Vantrix::detail::BatchedDraw batch;
    // One frame first: the arrays grow to the pool once, not in the timed loop.
    runtime.run(&scene->emitter, 1.0e-6, Vantrix::detail::EmitterClock::read(scene->emitter), &batch, true);
    batch.drawPlannedFrame(scene->emitter, Vantrix::kBlendAlpha);
    for (auto _ : state) {
        runtime.run(&scene->emitter, 1.0e-6, Vantrix::detail::EmitterClock::read(scene->emitter), &batch, true);
        batch.drawPlannedFrame(scene->emitter, Vantrix::kBlendAlpha);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UpdateAndBatchedDrawOneThread(benchmark::State& state) {
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::callingThreadOnly);
    UpdateAndBatchedDraw(state);
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::automatic);
}

// The batched draw as a client's DrawParticles runs it outside
// GenerateParticles: its vertices are written there, on the calling thread.
void FrameDrawBatched(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    scene->emitter.SetDrawMode(Vantrix::kDrawBatched);
    for (auto _ : state) scene->emitter.DrawParticles();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// CopyParticles of every particle (each shape the scene's groups have, in
// turn: points and textured quads) into a renderer's buffer, in pool order or farthest first from an eye point. The
// particles are scattered over a cube first, so the sort has distances to
// order.
void CopyInstances(benchmark::State& state, bool sorted) {
    const int n = static_cast<int>(state.range(0));
    auto scene = bench::makeDemoScene(n, true);
    bench::activateAllParticles(scene->emitter);
    bench::scatterParticles(scene->emitter, 50.0);
    std::vector<Vantrix::ParticleInstance> out(static_cast<std::size_t>(n));
    const double eye[3] = {0.0, 0.0, 100.0};
    auto copyAll = [&] {
        int total = 0;
        for (const int shape : scene->emitter.particleType) {
            if (shape == 0) continue;
            int count = 0;
            scene->emitter.CopyParticles(shape, out.data() + total, n - total, &count, sorted ? eye : nullptr);
            total += count;
        }
        return total;
    };
    copyAll();  // the sorted copy's scratch grows once, outside the timed loop
    for (auto _ : state) benchmark::DoNotOptimize(copyAll());
    state.SetItemsProcessed(state.iterations() * n);
}

void CopyParticlesPoolOrder(benchmark::State& state) { CopyInstances(state, false); }
void CopyParticlesFarthestFirst(benchmark::State& state) { CopyInstances(state, true); }

// The same copies on the calling thread alone: their CPU time is the copy's
// own cost.
void CopyParticlesPoolOrderOneThread(benchmark::State& state) { OneThread<CopyParticlesPoolOrder>(state); }
void CopyParticlesFarthestFirstOneThread(benchmark::State& state) { OneThread<CopyParticlesFarthestFirst>(state); }

// What no copy of these records in pool order can beat: for each shape in
// `shapes` (0: every shape the copy above asks for), the threads of the
// worker pool, each over its slice of the records, make only the loads the
// copy makes (active, type and next of every record; position, colour and,
// for quads, radius of those of the shape), with no conversion and no store.
void timeCopyLoads(benchmark::State& state, int onlyShape) {
    const int n = static_cast<int>(state.range(0));
    auto scene = bench::makeDemoScene(n, true);
    bench::activateAllParticles(scene->emitter);
    const Vantrix::Emitter::Particles* records =
        scene->emitter.particleHead;  // one block: the list is in storage order
    Vantrix::detail::WorkerPool& workers = Vantrix::detail::WorkerPool::shared();
    const int slices = Vantrix::detail::slicesOn(&workers);
    unsigned long long sums[Vantrix::kUpdateWorkers] = {};
    int shape = 0;
    auto loadSlice = [&](int s) {
        unsigned long long sum = 0;
        const auto* end = records + static_cast<std::size_t>(n) * (s + 1) / slices;
        for (const auto* p = records + static_cast<std::size_t>(n) * s / slices; p != end; ++p) {
            sum += reinterpret_cast<std::uintptr_t>(p->next);
            if (!p->active || p->type != shape) continue;
            // A point's size is the emitter's, not its radius.
            double fields = shape == Vantrix::kShapePoint ? 0.0 : p->radius;
            for (int k = 0; k < 3; ++k) fields += p->position[k];
            for (int k = 0; k < 4; ++k) fields += p->color[k];
            sum += static_cast<unsigned long long>(fields);
        }
        sums[s] = sum;
    };
    auto loadAll = [&] {
        for (const int groupShape : scene->emitter.particleType) {
            if (groupShape == 0 || (onlyShape != 0 && groupShape != onlyShape)) continue;
            shape = groupShape;
            workers.runBatch(slices, loadSlice);
        }
    };
    loadAll();
    for (auto _ : state) {
        loadAll();
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void CopyFieldsFloor(benchmark::State& state) { timeCopyLoads(state, 0); }
// The same for the points alone (all but 250 of the scene's particles): one
// copy's read of the pool, which every copy of one shape makes.
void CopyFieldsFloorOneShape(benchmark::State& state) { timeCopyLoads(state, Vantrix::kShapePoint); }

void Reference(benchmark::State& state) {
    auto scene = bench::makeDemoScene(static_cast<int>(state.range(0)), true);
    bench::activateAllParticles(scene->emitter);
    bench::ReferenceLoop loop(scene->emitter, scene->earth);
    for (auto _ : state) loop.update(1.0e-4);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A frame of an emitter with no active particle: what every frame pays.
void FixedFrame(benchmark::State& state) {
    Vantrix::Emitter emitter;
    bench::configureDemoEmitter(emitter, 1, true);
    emitter.BuildParticles();
    for (auto _ : state) emitter.GenerateParticles();
}

// The same, with the eight workers served by the worker pool even though the
// pool is small: what a frame pays for waking the pool.
void FixedFrameWorkerPool(benchmark::State& state) {
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::pool);
    FixedFrame(state);
    Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::automatic);
}

void CreateJoin8Threads(benchmark::State& state) {
    for (auto _ : state) {
        std::thread t[8];
        for (auto& th : t) th = std::thread([] {});
        for (auto& th : t) th.join();
    }
}

// Pool sizes: every frame benchmark runs the smallest (the demo's) and the
// large ones; those of the update alone only the large ones.
void largePools(benchmark::internal::Benchmark* b) {
    for (int n : {10000, 100000, 1000000}) b->Arg(n);
}

void allPools(benchmark::internal::Benchmark* b) {
    b->Arg(kSmallestPool);
    largePools(b);
}

BENCHMARK(Build)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildPathLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(AllocFree)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameTotal)->Apply(allPools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameTotalOneThread)->Apply(allPools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameDraw)->Apply(allPools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateOnly)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateWithChargePoint)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateWithForceLines)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(OneThread, UpdateWithChargePoint)->Apply(largePools)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(OneThread, UpdateWithForceLines)->Apply(largePools)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullPoolEmitting)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FullPoolNotEmitting)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateWithEffects)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateOnlyOneThread)->Apply(largePools)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateAndBatchedDraw)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateAndBatchedDrawOneThread)->Apply(largePools)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemoryRoof)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateFieldsFloor)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameDrawBatched)->Apply(allPools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyParticlesPoolOrder)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyParticlesFarthestFirst)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyFieldsFloor)->Apply(largePools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyFieldsFloorOneShape)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyParticlesPoolOrderOneThread)
    ->Name("CopyParticlesPoolOrderCPU")
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyParticlesFarthestFirstOneThread)
    ->Name("CopyParticlesFarthestFirstCPU")
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference)->Apply(allPools)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FixedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FixedFrameWorkerPool)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CreateJoin8Threads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The run of `name` at pool size n, as the reporter names it.
std::string run(const char* name, int n, bool realTime = true) {
    return std::string(name) + "/" + std::to_string(n) + (realTime ? "/real_time" : "");
}

// Every ratio the summary lists, each also a counter of the run that
// completes it.
void addRatios(bench::RatioReporter& r) {
    using bench::differenceQuotient;
    using bench::quotient;
    for (int n : {kSmallestPool, 10000, 100000, 1000000}) {
        const std::string size = ", " + std::to_string(n);
        const std::string total = run("FrameTotal", n), draw = run("FrameDraw", n), ref = run("Reference", n);
        r.add(quotient("frame/reference", "frame (update + draw) / reference" + size, total, ref));
        r.add(differenceQuotient("update/reference", "update / reference" + size, total, draw, ref));
        r.add({"reference/update",
               "update throughput vs reference" + size,
               {ref, total, draw},
               [](const std::vector<double>& s) { return s[0] / (s[1] - s[2]); },
               "target >= 0.7 at 1e5 and 1e6"});
        r.add(quotient("draw/reference", "DrawParticles (null GL) / reference" + size, draw, ref));
        r.add({"draw/update",
               "DrawParticles (null GL) / update" + size,
               {draw, total},
               [](const std::vector<double>& s) { return s[0] / (s[1] - s[0]); },
               ""});
        r.add({"client batched/update",
               "client's batched DrawParticles (null GL) / update" + size,
               {run("FrameDrawBatched", n), total, draw},
               [](const std::vector<double>& s) { return s[0] / (s[1] - s[2]); },
               ""});
    }
    // Vertices written by the update's slice tasks: what the batched frame
    // adds to the update alone (real time, then the CPU time of one thread
    // doing every slice, which other load on the machine barely changes).
    for (int n : {10000, 100000, 1000000}) {
        const std::string size = ", " + std::to_string(n);
        r.add(differenceQuotient("batched/update", "batched DrawParticles (null GL) / update" + size,
                                 run("UpdateAndBatchedDraw", n), run("UpdateOnly", n), run("UpdateOnly", n),
                                 "target <= 0.25 at 1e5 and 1e6"));
        r.add(bench::onCpu(
            differenceQuotient("batched/update CPU", "batched DrawParticles (null GL) / update, one thread CPU" + size,
                               run("UpdateAndBatchedDrawOneThread", n, false), run("UpdateOnlyOneThread", n, false),
                               run("UpdateOnlyOneThread", n, false))));
    }
    for (int n : {10000, 100000, 1000000}) {
        const std::string size = ", " + std::to_string(n);
        r.add(quotient("copy/update", "CopyParticles, pool order / update" + size, run("CopyParticlesPoolOrder", n),
                       run("UpdateOnly", n), "target <= 0.3 at 1e6"));
        r.add(quotient("sorted copy/update", "CopyParticles, farthest first / update" + size,
                       run("CopyParticlesFarthestFirst", n), run("UpdateOnly", n), "target <= 1.5 at 1e6"));
        r.add(quotient("copy floor/update", "the copy's loads alone / update" + size, run("CopyFieldsFloor", n),
                       run("UpdateOnly", n)));
        r.add(quotient("copy/floor", "CopyParticles, pool order / its loads alone" + size,
                       run("CopyParticlesPoolOrder", n), run("CopyFieldsFloor", n)));
    }
    r.add(quotient("pool read/update", "one copy's loads alone (one shape, one read of the pool) / update, 1000000",
                   run("CopyFieldsFloorOneShape", 1000000), run("UpdateOnly", 1000000)));
    // The same on CPU time, the copy and the update each on one thread, which
    // other load on the machine barely changes.
    r.add(bench::onCpu(quotient("copy/update CPU", "CopyParticles, pool order / update, one thread CPU, 1000000",
                                run("CopyParticlesPoolOrderCPU", 1000000, false),
                                run("UpdateOnlyOneThread", 1000000, false))));
    r.add(bench::onCpu(
        quotient("sorted copy/update CPU", "CopyParticles, farthest first / update, one thread CPU, 1000000",
                 run("CopyParticlesFarthestFirstCPU", 1000000, false), run("UpdateOnlyOneThread", 1000000, false))));
    r.add(quotient("update/roof", "update alone / memory roof (time), 1000000", run("UpdateOnly", 1000000),
                   run("MemoryRoof", 1000000)));
    r.add(quotient("roof/update", "update throughput vs memory roof, 1000000", run("MemoryRoof", 1000000),
                   run("UpdateOnly", 1000000), "target >= 0.8"));
    for (int n : {10000, 100000, 1000000}) {
        r.add(quotient("floor/update", "update throughput vs its loads and stores alone, " + std::to_string(n),
                       run("UpdateFieldsFloor", n), run("UpdateOnly", n)));
        r.add(
            quotient("gravity/effects",
                     "update throughput with drag, floor, kill box, turbulence vs gravity alone, " + std::to_string(n),
                     run("UpdateOnly", n), run("UpdateWithEffects", n), n == 100000 ? "target >= 0.5" : ""));
    }
    for (int n : {10000, 100000, 1000000}) {
        const std::string size = ", " + std::to_string(n);
        r.add(quotient("gravity/charge", "update throughput with a charge point vs gravity alone" + size,
                       run("UpdateOnly", n), run("UpdateWithChargePoint", n), "target >= 0.8"));
        r.add(quotient("without/with lines", "update throughput with force lines vs without" + size,
                       run("UpdateOnly", n), run("UpdateWithForceLines", n), "target >= 0.5"));
    }
    r.add(quotient("emitting/not", "frame with emission due, full pool / emission off, 1000000",
                   run("FullPoolEmitting", 1000000), run("FullPoolNotEmitting", 1000000), "target <= 1.1"));
    for (int n : {1000, 10000, 100000, 1000000}) {
        r.add(quotient("build/allocfree", "BuildParticles / alloc+free records, " + std::to_string(n),
                       run("Build", n, false), run("AllocFree", n, false), n == 1000000 ? "target <= 3" : ""));
    }
    r.add({"path/linear",
           "BuildPathLine of 100000 samples / 10 x of 10000 (1 when linear)",
           {"BuildPathLine/100000", "BuildPathLine/10000"},
           [](const std::vector<double>& s) { return s[0] / (10.0 * s[1]); },
           ""});
    r.add(quotient("fixed/threads", "fixed frame cost / create+join 8 threads", "FixedFrame/real_time",
                   "CreateJoin8Threads/real_time", "target <= 0.02"));
    r.add(quotient("fixed pool/threads", "fixed frame cost, worker pool woken / create+join 8 threads",
                   "FixedFrameWorkerPool/real_time", "CreateJoin8Threads/real_time", "target <= 0.02"));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return bench::runWithRatios(addRatios, "Ratios from this run (lower is better unless the target says >=)");
}
