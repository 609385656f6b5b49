// Library benchmarks with a GL that does nothing: pool and path line
// construction, one frame of the demo's scene (update and drawing), the
// update alone, the fixed cost of a frame, a hand-written reference loop and
// the memory roof, all reported as ratios from one run.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "DemoScene.h"
#include "RatioReporter.h"
#include "ReferenceLoop.h"
#include "rendering/BatchedDraw.h"
#include "simulation/UpdateRuntime.h"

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
    runtime.run(&scene.emitter, 1.0e-6, Vantrix::detail::readPassClock(scene.emitter));
    for (auto _ : state) runtime.run(&scene.emitter, 1.0e-6, Vantrix::detail::readPassClock(scene.emitter));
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
    runtime.run(&scene->emitter, 1.0e-6, Vantrix::detail::readPassClock(scene->emitter), &batch, true);
    batch.drawPlannedFrame(scene->emitter, Vantrix::kBlendAlpha);
    for (auto _ : state) {
        runtime.run(&scene->emitter, 1.0e-6, Vantrix::detail::readPassClock(scene->emitter), &batch, true);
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

BENCHMARK(Build)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildPathLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(AllocFree)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameTotal)->Arg(kSmallestPool)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameTotalOneThread)->Arg(kSmallestPool)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameDraw)->Arg(kSmallestPool)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateWithChargePoint)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateWithForceLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(OneThread, UpdateWithChargePoint)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(OneThread, UpdateWithForceLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullPoolEmitting)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FullPoolNotEmitting)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateOnlyOneThread)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateAndBatchedDraw)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateAndBatchedDrawOneThread)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemoryRoof)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateFieldsFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameDrawBatched)->Arg(kSmallestPool)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyParticlesPoolOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyParticlesFarthestFirst)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CopyParticlesPoolOrder)->Name("CopyParticlesPoolOrderCPU")->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyParticlesFarthestFirst)->Name("CopyParticlesFarthestFirstCPU")->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference)->Arg(kSmallestPool)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FixedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FixedFrameWorkerPool)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CreateJoin8Threads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void printRatios(const bench::RatioReporter& r) {
    std::printf("\nRatios from this run (lower is better unless the target says >=)\n");
    const char* pools[] = {"500", "10000", "100000", "1000000"};
    for (const char* n : pools) {
        const std::string arg = std::string("/") + n;
        const double reference = r.seconds("Reference" + arg + "/real_time");
        const double total = r.seconds("FrameTotal" + arg + "/real_time");
        const double draw = r.seconds("FrameDraw" + arg + "/real_time");
        bench::printRatio(r, "frame (update + draw) / reference, " + std::string(n), total, reference, "");
        bench::printRatio(r, "update / reference, " + std::string(n), total - draw, reference, "");
        bench::printRatio(r, "update throughput vs reference, " + std::string(n), reference, total - draw,
                          "target >= 0.7 at 1e5 and 1e6");
        bench::printRatio(r, "DrawParticles (null GL) / reference, " + std::string(n), draw, reference, "");
        bench::printRatio(r, "DrawParticles (null GL) / update, " + std::string(n), draw, total - draw, "");
        bench::printRatio(r, "client's batched DrawParticles (null GL) / update, " + std::string(n),
                          r.seconds("FrameDrawBatched" + arg + "/real_time"), total - draw, "");
    }
    // Vertices written by the update's slice tasks: what the batched frame
    // adds to the update alone (real time, then the CPU time of one thread
    // doing every slice, which other load on the machine barely changes).
    for (const char* n : {"10000", "100000", "1000000"}) {
        const std::string arg = std::string("/") + n;
        const double update = r.seconds("UpdateOnly" + arg + "/real_time");
        const double updateOneThread = r.cpuSeconds("UpdateOnlyOneThread" + arg);
        bench::printRatio(r, "batched DrawParticles (null GL) / update, " + std::string(n),
                          r.seconds("UpdateAndBatchedDraw" + arg + "/real_time") - update, update,
                          "target <= 0.25 at 1e5 and 1e6");
        bench::printRatio(r, "batched DrawParticles (null GL) / update, one thread CPU, " + std::string(n),
                          r.cpuSeconds("UpdateAndBatchedDrawOneThread" + arg) - updateOneThread, updateOneThread,
                          "");
    }
    for (const char* n : {"100000", "1000000"}) {
        const double update = r.seconds(std::string("UpdateOnly/") + n + "/real_time");
        bench::printRatio(r, "CopyParticles, pool order / update, " + std::string(n),
                          r.seconds(std::string("CopyParticlesPoolOrder/") + n + "/real_time"), update,
                          "target <= 0.3 at 1e6");
        bench::printRatio(r, "CopyParticles, farthest first / update, " + std::string(n),
                          r.seconds(std::string("CopyParticlesFarthestFirst/") + n + "/real_time"), update,
                          "target <= 1.5 at 1e6");
    }
    // The same on CPU time against one thread doing the whole update, which
    // other load on the machine barely changes (the copy runs on one thread).
    const double updateOneThread = r.cpuSeconds("UpdateOnlyOneThread/1000000");
    bench::printRatio(r, "CopyParticles, pool order / update, one thread CPU, 1000000",
                      r.cpuSeconds("CopyParticlesPoolOrderCPU/1000000"), updateOneThread, "");
    bench::printRatio(r, "CopyParticles, farthest first / update, one thread CPU, 1000000",
                      r.cpuSeconds("CopyParticlesFarthestFirstCPU/1000000"), updateOneThread, "");
    bench::printRatio(r, "update alone / memory roof (time), 1000000", r.seconds("UpdateOnly/1000000/real_time"),
                      r.seconds("MemoryRoof/1000000/real_time"), "");
    bench::printRatio(r, "update throughput vs memory roof, 1000000", r.seconds("MemoryRoof/1000000/real_time"),
                      r.seconds("UpdateOnly/1000000/real_time"), "target >= 0.8");
    for (const char* n : {"10000", "100000", "1000000"}) {
        bench::printRatio(r, "update throughput vs its loads and stores alone, " + std::string(n),
                          r.seconds(std::string("UpdateFieldsFloor/") + n + "/real_time"),
                          r.seconds(std::string("UpdateOnly/") + n + "/real_time"), "");
    }
    for (const char* n : {"10000", "100000", "1000000"}) {
        const double update = r.seconds(std::string("UpdateOnly/") + n + "/real_time");
        bench::printRatio(r, "update throughput with a charge point vs gravity alone, " + std::string(n), update,
                          r.seconds(std::string("UpdateWithChargePoint/") + n + "/real_time"), "target >= 0.8");
        bench::printRatio(r, "update throughput with force lines vs without, " + std::string(n), update,
                          r.seconds(std::string("UpdateWithForceLines/") + n + "/real_time"), "target >= 0.5");
    }
    bench::printRatio(r, "frame with emission due, full pool / emission off, 1000000",
                      r.seconds("FullPoolEmitting/1000000/real_time"), r.seconds("FullPoolNotEmitting/1000000/real_time"),
                      "target <= 1.1");
    for (const char* n : {"1000", "10000", "100000", "1000000"}) {
        bench::printRatio(r, "BuildParticles / alloc+free records, " + std::string(n),
                          r.seconds(std::string("Build/") + n), r.seconds(std::string("AllocFree/") + n),
                          std::string(n) == "1000000" ? "target <= 3" : "");
    }
    bench::printRatio(r, "BuildPathLine of 100000 samples / 10 x of 10000 (1 when linear)",
                      r.seconds("BuildPathLine/100000"), 10.0 * r.seconds("BuildPathLine/10000"), "");
    bench::printRatio(r, "fixed frame cost / create+join 8 threads", r.seconds("FixedFrame/real_time"),
                      r.seconds("CreateJoin8Threads/real_time"), "target <= 0.02");
    bench::printRatio(r, "fixed frame cost, worker pool woken / create+join 8 threads",
                      r.seconds("FixedFrameWorkerPool/real_time"), r.seconds("CreateJoin8Threads/real_time"),
                      "target <= 0.02");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
