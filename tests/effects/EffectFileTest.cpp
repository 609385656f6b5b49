// Effect files: an emitter saved and loaded into a fresh one has the same
// settings and, with the same seed, gives bit-identical frames; every kind of
// bad file is refused with its code, an error naming the line or key, and the
// emitter exactly as it was.
#include <vantrix/Effect.h>
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Vantrix::Emitter;

// A file of the test's own, removed at the end.
class TempFile {
public:
    // mkstemp creates the file and opens it. Only the name is needed, so the descriptor is closed
    // at once and the text is written through a stream.
    explicit TempFile(const std::string& text = "") {
        char name[] = "/tmp/vantrix_effect_XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        path_ = name;
        write(text);
    }
    ~TempFile() { std::remove(path_.c_str()); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file when write returns.
    void write(const std::string& text) const { std::ofstream(path_, std::ios::trunc) << text; }
    // Returns the file's bytes unchanged, white space included, which lets two saved files be
    // compared as strings.
    std::string read() const {
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The pointer belongs to path_ and holds only as long as this object.
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

// Compares memory, not values: 0.0 and -0.0 differ, and a NaN equals a copy with the same bits. A
// number that lost its last digit on the way through the file therefore fails. Both arrays must
// have the same length to compile.
template <class T, std::size_t N>
bool sameBits(const T (&a)[N], const T (&b)[N]) {
    return std::memcmp(a, b, sizeof a) == 0;
}

// The same for a single value. It is meant for plain numbers; in a struct, padding bytes would be
// compared as well.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Copies the linked list into a vector in list order. The copied `next` pointers still lead into
// the emitter's own list, so the nodes are to be compared member by member, not as whole blocks of
// memory.
std::vector<Vantrix::ColorNode> colors(const Emitter& e) {
    std::vector<Vantrix::ColorNode> out;
    for (const Vantrix::ColorNode* c = e.colorHead; c; c = c->next) out.push_back(*c);
    return out;
}

// Every public setting an effect holds, bit for bit.
void expectSameSettings(const Emitter& a, const Emitter& b) {
    EXPECT_EQ(a.is2D, b.is2D);
    EXPECT_TRUE(sameBits(a.emitterPosition, b.emitterPosition));
    EXPECT_TRUE(sameBits(a.emitterSize, b.emitterSize));
    EXPECT_TRUE(sameBits(a.particleMass, b.particleMass));
    EXPECT_TRUE(sameBits(a.particleCharge, b.particleCharge));
    EXPECT_TRUE(sameBits(a.particleRadius, b.particleRadius));
    EXPECT_TRUE(sameBits(a.particleVelocity, b.particleVelocity));
    EXPECT_TRUE(sameBits(a.particleAcceleration, b.particleAcceleration));
    EXPECT_TRUE(sameBits(a.particleLife, b.particleLife));
    EXPECT_EQ(a.infiniteLife, b.infiniteLife);
    EXPECT_TRUE(sameBits(a.emissionRate, b.emissionRate));
    EXPECT_EQ(a.particleNumber, b.particleNumber);
    EXPECT_TRUE(sameBits(a.particleType, b.particleType));
    EXPECT_TRUE(sameBits(a.particleTypeCount, b.particleTypeCount));
    EXPECT_EQ(a.unassignedCount, b.unassignedCount);
    EXPECT_EQ(a.colorCount, b.colorCount);
    const auto ca = colors(a), cb = colors(b);
    // Stops here on different lengths, since the loop indexes both vectors by the first one's
    // size.
    ASSERT_EQ(ca.size(), cb.size());
    for (std::size_t i = 0; i < ca.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameBits(ca[i].rgb, cb[i].rgb));
        EXPECT_EQ(ca[i].randomR, cb[i].randomR);
        EXPECT_EQ(ca[i].randomG, cb[i].randomG);
        EXPECT_EQ(ca[i].randomB, cb[i].randomB);
        EXPECT_EQ(ca[i].sharedRandom, cb[i].sharedRandom);
    }
    EXPECT_TRUE(sameBits(a.particleColor, b.particleColor));
    EXPECT_TRUE(sameBits(a.colorRandom, b.colorRandom));
    EXPECT_EQ(a.colorFlag, b.colorFlag);
    EXPECT_EQ(a.fadeEnabled, b.fadeEnabled);
    EXPECT_TRUE(sameBits(a.fadeTime, b.fadeTime));
    EXPECT_TRUE(sameBits(a.colorChangeTime, b.colorChangeTime));
    EXPECT_TRUE(sameBits(a.pointSize, b.pointSize));
    EXPECT_EQ(a.autoBurst, b.autoBurst);
    EXPECT_EQ(a.autoBurstCount, b.autoBurstCount);
    EXPECT_TRUE(sameBits(a.autoBurstInterval, b.autoBurstInterval));
    EXPECT_EQ(a.manualBurstMode, b.manualBurstMode);
    EXPECT_EQ(a.manualBurstCount, b.manualBurstCount);
}

// A 3D effect with every setting away from its default.
void configureSparks(Emitter& e) {
    // A failed ASSERT leaves only this function, not the test that called it. The round-trip test
    // therefore asks HasFatalFailure afterwards.
    ASSERT_EQ(e.SetRandomSeed(987654321ULL), 0);
    // A third has no exact decimal or binary form, so it comes back with the same bits only if the
    // file carries enough digits.
    e.CreateEmitter(1.5, -2.0, 0.25, 0.5, 0.75, 1.0 / 3.0);
    e.SetParticleMass(0.1, 0.3);
    e.SetParticleCharge(-1e-6, 2e-6);
    e.SetParticleRadius(0.01, 0.07);
    e.SetParticleVelocity(-1, 1, 2, 5, -0.5, 0.5);
    ASSERT_EQ(e.SetVelocityCone(0.2, 1.0, 0.1, 35.0, 3.0, 9.0), 0);
    e.SetParticleAcceleration(0, 0, -9.81, -9.81, 0.1, 0.2);
    ASSERT_EQ(e.SetParticleLife(0.7, 2.3, 0.0), 0);
    e.SetParticleNumber(300);
    ASSERT_EQ(e.SetParticleType1(2, 40), 0);
    ASSERT_EQ(e.SetParticleType2(3, 60), 0);
    ASSERT_EQ(e.SetParticleType3(1, 0), 0);
    ASSERT_EQ(e.SetNextParticleColor(1.0, 0.8, 0.1, false), 0);
    ASSERT_EQ(e.SetNextParticleColor(-1.0, 0.5, 0.0, true), 0);    // drawn once, shared
    ASSERT_EQ(e.SetNextParticleColor(0.2, -1.0, -1.0, false), 0);  // drawn per particle
    // As in the colours above, -1 stands for a component to be drawn at random.
    e.SetParticleColor(0.1, 0.9, -1.0, 0.4, 0.3, 0.6, true, true);
    e.SetParticleFadeTime(0.4);
    ASSERT_EQ(e.SetParticleColorChangeTime(0.15), 0);
    ASSERT_EQ(e.SetParticlePointSize(3.5f), 0);
    ASSERT_EQ(e.EnableAutoBurst(4.0, 25), 0);
    ASSERT_EQ(e.SetDrawMode(Vantrix::kDrawBatched), 0);
    e.SetDrawInactive(false);
    ASSERT_EQ(e.SetBlendMode(Vantrix::kBlendAdditive), 0);
    ASSERT_EQ(e.SetDrawSorted(true), 0);
    ASSERT_EQ(e.SetMaxTimeStep(0.02), 0);
    ASSERT_EQ(e.SetMaxSubSteps(7), 0);
    // Forces, colliders and kill zones, directions not of unit length (the
    // file repeats the calls, so none is normalised twice).
    ASSERT_EQ(e.SetSpawnDisc(0.3, 1.0, 0.2, 0.4), 0);
    ASSERT_EQ(e.SetDrag(0.3), 0);
    ASSERT_EQ(e.SetUniformAcceleration(1.5, -0.5, 0.25), 0);
    ASSERT_EQ(e.SetVortex(1.0, -1.0, 0.5, 0.2, 1.0, 0.1, 6.0, 2.5), 0);
    ASSERT_EQ(e.SetTurbulence(3.0, 0.7), 0);
    ASSERT_EQ(e.SetSpeedLimit(7.5), 0);
    ASSERT_EQ(e.AddPlaneCollider(0.1, 1.0, 0.05, -3.0, 0.6, 0.2), 0);
    ASSERT_EQ(e.AddSphereCollider(1.5, 0.5, 0.5, 0.4, 0.8, 0.1), 0);
    ASSERT_EQ(e.AddKillBox(6.0, 4.0, -10.0, 10.0, -10.0, 10.0), 0);
    ASSERT_EQ(e.AddKillSphere(-2.0, 1.0, 0.0, 0.5), 0);
}

// A 2D effect of immortal particles on a sphere of speeds, bursting by hand.
void configureSnow(Emitter& e) {
    // A seed of its own, saved with the effect: the frame comparison depends on the loaded emitter
    // drawing the same random numbers.
    ASSERT_EQ(e.SetRandomSeed(42ULL), 0);
    e.CreateEmitter(0, 10, 5, 20, 0.5, 3);
    e.SetParticleMass(1, 1);
    e.SetParticleRadius(0.05, 0.1);
    ASSERT_EQ(e.SetVelocitySphere(0.1, 0.4), 0);
    e.SetParticleAcceleration(-0.2, 0.2, -0.5, -0.3, 0, 0);
    // A life of -1 makes the particles immortal, the counterpart to the finite range of the
    // sparks.
    ASSERT_EQ(e.SetParticleLife(-1, -1, 50.0), 0);
    e.SetParticleNumber(200);
    ASSERT_EQ(e.SetParticleType1(3, 0), 0);
    ASSERT_EQ(e.SetNextParticleColor(0.9, 0.95, 1.0, false), 0);
    ASSERT_EQ(e.SetNextParticleColor(0.7, 0.8, 1.0, false), 0);
    ASSERT_EQ(e.SetParticleColorChangeTime(1.0), 0);
    ASSERT_EQ(e.EnableManualBurst(30), 0);
    // The 2D forms: z of directions and centres ignored, a kill box holding every z.
    ASSERT_EQ(e.SetSpawnDisc(1.0, 2.0, 0.5, 4.0), 0);
    ASSERT_EQ(e.SetUniformAcceleration(0.4, 0.0, 3.0), 0);
    ASSERT_EQ(e.SetVortex(2.0, 8.0, 1.0, 0.0, 0.0, -2.0, 1.5, 4.0), 0);
    ASSERT_EQ(e.SetTurbulence(0.5, 3.0), 0);
    ASSERT_EQ(e.AddPlaneCollider(0.2, 1.0, 0.7, 7.0, 0.3, 0.5), 0);
    ASSERT_EQ(e.AddSphereCollider(-3.0, 9.0, 2.0, 1.0, 1.0, 0.0), 0);
    ASSERT_EQ(e.AddKillBox(8.0, 12.0, 0.0, 20.0, 1.0, 2.0), 0);
    ASSERT_EQ(e.AddKillSphere(-8.0, 10.0, 5.0, 1.5), 0);
}

// The first frame of the process emits by a rule of its own: spent here on
// a throwaway emitter, so that both emitters compared see the same rules.
void spendFirstFrameOfProcess() {
    // It needs a colour, a life, one particle and a shape before it can be built, and it must be
    // activated before Advance counts as a frame that emits.
    Emitter throwaway;
    throwaway.SetNextParticleColor(1, 1, 1, false);
    throwaway.SetParticleLife(1, 1, 0);
    throwaway.SetParticleNumber(1);
    throwaway.SetParticleType1(1, 0);
    throwaway.BuildParticles();
    throwaway.ActivateEmitter();
    throwaway.Advance(0.01);
}

// Both emitters built, activated and run for the same frames on their own
// time; every particle record must match bit for bit.
void expectSameFrames(Emitter& a, Emitter& b) {
    // Has to come before either emitter advances. Otherwise the first one stepped would use up the
    // special frame and the two would part at once.
    spendFirstFrameOfProcess();
    ASSERT_EQ(a.BuildParticles(), 0);
    ASSERT_EQ(b.BuildParticles(), 0);
    a.ActivateEmitter();
    b.ActivateEmitter();
    // Forty steps of 1/30 s make about 1.3 seconds, in which particles are emitted, moved and, in
    // the sparks, begin to expire.
    for (int frame = 0; frame < 40; ++frame) {
        // Bursts at frames 0, 10, 20 and 30, asked of both emitters at the same moment so that
        // their histories stay equal.
        if (frame % 10 == 0) {
            a.manualBurst();
            b.manualBurst();
        }
        ASSERT_EQ(a.Advance(1.0 / 30.0), 0);
        ASSERT_EQ(b.Advance(1.0 / 30.0), 0);
        int active = 0, differing = 0;
        const Emitter::Particles* q = b.particleHead;
        // Walks both particle lists in step. The check inside catches a second list that is too
        // short, the one after the loop a second list that is too long.
        for (const Emitter::Particles* p = a.particleHead; p; p = p->next, q = q->next) {
            ASSERT_NE(q, nullptr);
            active += p->active;
            // Differences are counted rather than asserted one by one, so a mismatch gives one
            // message for the frame instead of one for each particle.
            differing += !(sameBits(p->position, q->position) && sameBits(p->velocity, q->velocity) &&
                           sameBits(p->color, q->color) && sameBits(p->life, q->life) && p->active == q->active &&
                           p->type == q->type && sameBits(p->radius, q->radius));
        }
        ASSERT_EQ(q, nullptr);
        ASSERT_EQ(differing, 0) << "frame " << frame;
        // Without this, two emitters that never emitted anything would also count as equal.
        if (frame == 39) {
            EXPECT_GT(active, 0);
        }
    }
}

TEST(EffectFileTest, RoundTripGivesEqualSettingsAndFrames) {
    const struct {
        const char* name;
        // The emitter's constructor argument: 1 for three dimensions, 2 for two.
        int mode;
        void (*configure)(Emitter&);
    } rows[] = {{"sparks, 3D", 1, configureSparks}, {"snow, 2D", 2, configureSnow}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Emitter original(row.mode);
        row.configure(original);
        // A setter refused during configuration ends the test here, before a half-configured
        // emitter is saved.
        if (HasFatalFailure()) return;
        TempFile file;
        ASSERT_EQ(Vantrix::SaveEffect(original, file.path()), 0);
        Emitter loaded;  // 3D until the file says otherwise
        // Filled beforehand to show that a successful load empties the string.
        std::string error = "stale";
        ASSERT_EQ(Vantrix::LoadEffect(loaded, file.path(), &error), 0) << error;
        EXPECT_EQ(error, "");
        expectSameSettings(original, loaded);
        // Saving the loaded emitter writes the same file.
        TempFile again;
        ASSERT_EQ(Vantrix::SaveEffect(loaded, again.path()), 0);
        // This reaches settings that expectSameSettings does not compare, such as the draw mode,
        // the time step limits, the forces and the colliders: they pass only if loading restored
        // them and saving wrote them again.
        EXPECT_EQ(file.read(), again.read());
        // Comes last, because building and advancing change the emitters that were saved and
        // compared above.
        expectSameFrames(original, loaded);
    }
}

// The forces' keys of a saved file, as JSON.
nlohmann::json savedForces(const Emitter& e) {
    // Reads the forces by way of a saved file, so the tests compare them in the same form in which
    // a user would write them.
    TempFile file;
    // EXPECT and not ASSERT, since ASSERT can only be used in functions that return nothing.
    EXPECT_EQ(Vantrix::SaveEffect(e, file.path()), 0);
    nlohmann::json all = nlohmann::json::parse(file.read());
    nlohmann::json out;
    for (const char* key : {"spawnShape", "drag", "uniformAcceleration", "vortex", "turbulence", "speedLimit",
                            "colliders", "killZones", "maxSubSteps"}) {
        // at() throws on a key that is not there, so a saved file has to name each of these keys.
        out[key] = all.at(key);
    }
    return out;
}

// A version 1 file knows no forces: it leaves them as they were. A version 2
// file sets those it names, and a list it names replaces the emitter's.
TEST(EffectFileTest, ForcesAreOverlaidLikeTheOtherSettings) {
    Emitter e;
    configureSparks(e);
    const nlohmann::json before = savedForces(e);
    // Two of each to begin with, so that a replaced list can be told from one that was added to.
    ASSERT_EQ(before["colliders"].size(), 2u);
    ASSERT_EQ(before["killZones"].size(), 2u);
    // This file names only the mass. The version 1 file must be accepted on an emitter that
    // already has forces.
    TempFile old(R"({"format": "vantrix effect", "version": 1, "mass": [2, 3]})");
    std::string error;
    ASSERT_EQ(Vantrix::LoadEffect(e, old.path(), &error), 0) << error;
    EXPECT_EQ(savedForces(e), before);

    TempFile file(R"({
  "format": "vantrix effect", "version": 2,
  "drag": 0,
  "colliders": [{"kind": "plane", "normal": [0, 2, 0], "offset": -1, "restitution": 0.5, "friction": 0}],
  "spawnShape": {"kind": "sphere", "radius": 0.25}
})");
    ASSERT_EQ(Vantrix::LoadEffect(e, file.path(), &error), 0) << error;
    const nlohmann::json after = savedForces(e);
    // Zero is a value like any other here: named in the file, it replaces the earlier drag of 0.3.
    EXPECT_EQ(after["drag"], 0);
    ASSERT_EQ(after["colliders"].size(), 1u);
    // The normal comes back with length 2, as it was given. The JSON library compares numbers by
    // value, so 2 and 2.0 are equal here.
    EXPECT_EQ(after["colliders"][0]["normal"], nlohmann::json::parse("[0, 2, 0]"));
    // The whole object is compared, so no member of the earlier disc, such as its normal, may
    // remain.
    EXPECT_EQ(after["spawnShape"], nlohmann::json::parse(R"({"kind": "sphere", "radius": 0.25})"));
    for (const char* kept : {"uniformAcceleration", "vortex", "turbulence", "speedLimit", "killZones", "maxSubSteps"}) {
        SCOPED_TRACE(kept);
        EXPECT_EQ(after[kept], before[kept]);
    }
    // An empty list removes what was there, whereas a key left out keeps it.
    TempFile clear(R"({"format": "vantrix effect", "version": 2, "colliders": [], "killZones": []})");
    ASSERT_EQ(Vantrix::LoadEffect(e, clear.path(), &error), 0) << error;
    EXPECT_TRUE(savedForces(e)["colliders"].empty());
    EXPECT_TRUE(savedForces(e)["killZones"].empty());
}

// What a hand-written file may leave out or spell the way the setters take it.
TEST(EffectFileTest, HandWrittenFileOverlaysTheSettingsItNames) {
    Emitter e;
    configureSparks(e);
    // A copy taken before the load, to compare the settings the file does not name.
    const Emitter before(e);
    TempFile file(R"({
  "format": "vantrix effect", "version": 1,
  "mass": [2, 3],
  "colors": [{"rgb": [1, -1, 0]}, {"rgb": [-1, -1, -1], "shared": true}],
  "pointSize": 6
})");
    std::string error;
    ASSERT_EQ(Vantrix::LoadEffect(e, file.path(), &error), 0) << error;
    // Exact comparison is fine here, since 2 and 3 have exact binary forms.
    EXPECT_EQ(e.particleMass[0], 2.0);
    EXPECT_EQ(e.particleMass[1], 3.0);
    EXPECT_EQ(e.pointSize, 6.0f);
    // The sparks had three colours. Two now means the list was replaced, not extended.
    ASSERT_EQ(e.colorCount, 2);
    // Only green was given as -1, so only green is random, and leaving out "shared" means false.
    EXPECT_TRUE(e.colorHead->randomG && !e.colorHead->randomR && !e.colorHead->sharedRandom);
    EXPECT_TRUE(e.colorHead->next->randomR && e.colorHead->next->sharedRandom);
    // Everything else as it was.
    EXPECT_TRUE(sameBits(e.particleRadius, before.particleRadius));
    EXPECT_TRUE(sameBits(e.particleLife, before.particleLife));
    EXPECT_EQ(e.particleTypeCount[1], before.particleTypeCount[1]);
    EXPECT_EQ(e.autoBurst, true);
}

TEST(EffectFileTest, BadFilesAreRefusedAndChangeNothing) {
    // The start of an otherwise good file, ending in a comma. Each row adds its members and the
    // closing brace, so the one thing wrong is in the row.
    const std::string head = R"({"format": "vantrix effect", "version": 1, )";
    const std::string head2 = R"({"format": "vantrix effect", "version": 2, )";
    // Seventeen planes, each good by itself. The error is expected at index 16, so sixteen are
    // accepted. The emitter already has two colliders from configureSparks; if they counted
    // towards the limit, the refusal would come at index 14.
    std::string seventeenFloors = head2 + R"("colliders": [)";
    for (int i = 0; i < 17; ++i) {
        seventeenFloors += std::string(i ? ", " : "") + R"({"kind": "plane", "normal": [0,1,0], "offset": )" +
                           std::to_string(-i) + R"(, "restitution": 0.5, "friction": 0})";
    }
    seventeenFloors += "]}";
    // Code 2 stands for a file that is wrong in itself: bad syntax, a wrong format or version, an
    // unknown or missing key, a wrong type. Code 3 stands for a well-formed value that the emitter
    // refuses, such as a point size of 0.
    const struct {
        const char* name;
        std::string text;
        int code;
        const char* errorNames;  // what the error must mention
    } rows[] = {
        {"not JSON", "{\n  \"mass\": [1, 2],\n  oops\n}", 2, "line 3"},
        {"empty", "", 2, "line 1"},
        {"not an object", "[1, 2, 3]", 2, "not a JSON object"},
        {"no format", R"({"version": 1})", 2, "format"},
        {"other format", R"({"format": "something else", "version": 1})", 2, "format"},
        {"newer version", R"({"format": "vantrix effect", "version": 3})", 2, "version"},
        {"key of a later version", head + R"("mass": [5, 5], "drag": 0.5})", 2, "drag"},
        {"version not a number", R"({"format": "vantrix effect", "version": "1"})", 2, "version"},
        {"unknown key", head + R"("mas": [1, 2]})", 2, "mas"},
        {"unknown nested key", head + R"("spawnBox": {"center": [0,0,0], "size": [1,1,1], "colour": 1}})", 2,
         "spawnBox.colour"},
        {"wrong type", head + R"("mass": "heavy"})", 2, "mass"},
        {"wrong length", head + R"("velocity": [[1, 2], [3, 4]]})", 2, "velocity"},
        {"element of wrong type", head + R"("radius": [1, true]})", 2, "radius[1]"},
        {"integer expected", head + R"("particles": 2.5})", 2, "particles"},
        {"integer out of range", head + R"("particles": 1e30})", 2, "particles"},
        {"unknown shape kind", head + R"("velocityShape": {"kind": "cube"}})", 2, "velocityShape.kind"},
        {"missing member", head + R"("life": {"rate": 3}})", 2, "life.range"},
        {"late type error", head + R"("mass": [5, 5], "drawMode": 1})", 2, "drawMode"},
        {"unknown blend mode", head + R"("blendMode": "multiply"})", 2, "blendMode"},
        {"sorted not a switch", head + R"("drawSorted": 1})", 2, "drawSorted"},
        {"refused point size", head + R"("pointSize": 0})", 3, "pointSize"},
        {"refused life", head + R"("life": {"range": [0, 1]}})", 3, "life"},
        {"refused cone",
         head + R"("velocityShape": {"kind": "cone", "axis": [0,0,1], "halfAngleDegrees": 200, "speed": [1, 2]}})", 3,
         "velocityShape"},
        {"refused colour", head + R"("colors": [{"rgb": [1, 1, 1]}, {"rgb": [-2, 0, 0]}]})", 3, "colors[1]"},
        {"refused group", head + R"("particles": 10, "groups": [{"shape": 5, "count": 0}]})", 3, "groups[0]"},
        {"refused dimensions", head + R"("dimensions": 4})", 3, "dimensions"},
        {"refused after settings",
         head + R"("mass": [5, 5], "spawnBox": {"center": [9,9,9], "size": [1,1,1]}, "maxTimeStep": -1})", 3,
         "maxTimeStep"},
        {"infinite point size", head + R"("pointSize": "inf"})", 3, "pointSize"},
        {"drag not a number", head2 + R"("drag": "much"})", 2, "drag"},
        {"refused drag", head2 + R"("drag": -1})", 3, "drag"},
        {"refused acceleration", head2 + R"("uniformAcceleration": [0, "nan", 0]})", 3, "uniformAcceleration"},
        {"vortex missing spin", head2 + R"("vortex": {"center": [0,0,0], "axis": [0,0,1], "radius": 1}})", 2,
         "vortex.spin"},
        {"refused vortex", head2 + R"("vortex": {"center": [0,0,0], "axis": [0,0,0], "spin": 1, "radius": 1}})", 3,
         "vortex"},
        {"refused turbulence", head2 + R"("turbulence": {"strength": 1, "scale": 0}})", 3, "turbulence"},
        {"refused speed limit", head2 + R"("speedLimit": "inf"})", 3, "speedLimit"},
        {"colliders not a list", head2 + R"("colliders": {"kind": "plane"}})", 2, "colliders"},
        {"unknown collider kind", head2 + R"("colliders": [{"kind": "cube"}]})", 2, "colliders[0].kind"},
        {"collider of another kind's members",
         head2 +
             R"("colliders": [{"kind": "sphere", "normal": [0,1,0], "offset": 0, "restitution": 0, "friction": 0}]})",
         2, "colliders[0].normal"},
        {"refused collider after a good one",
         head2 + R"("colliders": [{"kind": "plane", "normal": [0,1,0], "offset": 0, "restitution": 1, "friction": 0},
                                  {"kind": "plane", "normal": [0,1,0], "offset": 0, "restitution": 2, "friction": 0}]})",
         3, "colliders[1]"},
        {"kill box of two axes", head2 + R"("killZones": [{"kind": "box", "ranges": [[0, 1], [0, 1]]}]})", 2,
         "killZones[0].ranges"},
        {"refused kill sphere", head2 + R"("killZones": [{"kind": "sphere", "center": [0,0,0], "radius": 0}]})", 3,
         "killZones[0]"},
        {"refused spawn disc", head2 + R"("spawnShape": {"kind": "disc", "normal": [0,0,0], "radius": 1}})", 3,
         "spawnShape"},
        {"unknown spawn shape", head2 + R"("spawnShape": {"kind": "cone"}})", 2, "spawnShape.kind"},
        {"sub-steps not whole", head2 + R"("maxSubSteps": 1.5})", 2, "maxSubSteps"},
        {"refused sub-steps", head2 + R"("maxSubSteps": 0})", 3, "maxSubSteps"},
        {"one collider too many", seventeenFloors, 3, "colliders[16]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Emitter e;
        // The emitter starts with settings away from their defaults, so a failed load that reset
        // it would be noticed as well as one that half applied the file.
        configureSparks(e);
        const Emitter before(e);
        TempFile file(row.text);
        std::string error;
        EXPECT_EQ(Vantrix::LoadEffect(e, file.path(), &error), row.code);
        // The error is searched for the key or line and not compared as a whole, so its wording
        // may change as long as it still names the place.
        EXPECT_NE(error.find(row.errorNames), std::string::npos) << error;
        // Some rows hold good settings before the bad one: "refused after settings" gives a mass
        // of 5 and a new spawn box before its negative maxTimeStep. Those must not remain either,
        // so a load takes effect as a whole or not at all.
        expectSameSettings(before, e);
        // The emitter still saves as it did.
        TempFile a, b;
        // Compares the settings that expectSameSettings leaves out, among them the colliders,
        // which "refused collider after a good one" could have changed.
        ASSERT_EQ(Vantrix::SaveEffect(before, a.path()), 0);
        ASSERT_EQ(Vantrix::SaveEffect(e, b.path()), 0);
        EXPECT_EQ(a.read(), b.read());
        // Errors need not be asked for.
        EXPECT_EQ(Vantrix::LoadEffect(e, file.path(), nullptr), row.code);
    }
}

// Code 1 covers the file itself: a path that does not exist, a directory in place of a file, and a
// null path. Loading and saving use the same code.
TEST(EffectFileTest, FilesThatCannotBeReadOrWritten) {
    Emitter e;
    std::string error;
    EXPECT_EQ(Vantrix::LoadEffect(e, "/nonexistent/vantrix/effect.json", &error), 1);
    EXPECT_NE(error.find("/nonexistent/vantrix/effect.json"), std::string::npos) << error;
    // A directory exists and may even open for reading, so success in opening the path is not
    // enough to go on.
    EXPECT_EQ(Vantrix::LoadEffect(e, "/tmp", &error), 1) << error;
    EXPECT_EQ(Vantrix::LoadEffect(e, nullptr, &error), 1);
    EXPECT_EQ(Vantrix::SaveEffect(e, "/nonexistent/vantrix/effect.json"), 1);
    EXPECT_EQ(Vantrix::SaveEffect(e, "/tmp"), 1);
    EXPECT_EQ(Vantrix::SaveEffect(e, nullptr), 1);
}

// Values JSON has no number for are written as words; the setters refuse
// them, so loading them back is refused (3) with the key named and nothing
// changed. They can only have been set by hand on the members.
TEST(EffectFileTest, InfinitiesAndNaNAreWrittenAndRefusedOnLoad) {
    Emitter original;
    // Written straight to the members, because the setters would not accept these values.
    original.particleMass[0] = std::numeric_limits<double>::infinity();
    original.particleMass[1] = -std::numeric_limits<double>::infinity();
    original.particleCharge[0] = std::numeric_limits<double>::quiet_NaN();
    original.particleCharge[1] = 1.0;
    TempFile file;
    // Saving does not judge the values: it succeeds, and the refusal comes on loading.
    ASSERT_EQ(Vantrix::SaveEffect(original, file.path()), 0);
    Emitter loaded;
    std::string error;
    EXPECT_EQ(Vantrix::LoadEffect(loaded, file.path(), &error), 3);
    EXPECT_NE(error.find("mass"), std::string::npos) << error;
    // The fresh emitter keeps its zeros. The charge's second value, 1.0, was acceptable by itself
    // but is not taken over either.
    EXPECT_EQ(loaded.particleMass[0], 0.0);
    EXPECT_EQ(loaded.particleCharge[1], 0.0);
}

// Every effect file the demo ships loads, builds and flies.
TEST(EffectFileTest, ShippedEffectsLoadAndBuild) {
    // Counted so that a directory without effect files cannot pass by running the loop zero times.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VANTRIX_SHIPPED_EFFECTS)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        Emitter e;
        std::string error;
        ASSERT_EQ(Vantrix::LoadEffect(e, entry.path().c_str(), &error), 0) << error;
        ASSERT_EQ(e.BuildParticles(), 0);
        e.ActivateEmitter();
        // Thirty steps of 1/30 s make one second of flight, after which at least one particle must
        // be active.
        for (int frame = 0; frame < 30; ++frame) e.Advance(1.0 / 30.0);
        int active = 0;
        for (const Emitter::Particles* p = e.particleHead; p; p = p->next) active += p->active;
        EXPECT_GT(active, 0);
    }
    // The lowest number of files expected. Adding effects needs no change here, but going below
    // four fails.
    EXPECT_GE(files, 4);
}

// The README's example file, as it stands there, loads and configures.
TEST(EffectFileTest, ReadmeExampleLoads) {
    std::ifstream in(VANTRIX_README_PATH);
    const std::string readme((std::istreambuf_iterator<char>(in)), {});
    // If the README cannot be read the text is empty, the heading is not found and the test fails
    // on the next line.
    const std::size_t section = readme.find("## Effects as files");
    ASSERT_NE(section, std::string::npos);
    // The search starts at the heading, so JSON blocks earlier in the README are passed over.
    const std::size_t begin = readme.find("```json\n", section);
    ASSERT_NE(begin, std::string::npos);
    // The opening fence with its line break is 8 characters long, so the example starts at begin +
    // 8, and the search for the closing fence starts there too.
    const std::size_t end = readme.find("\n```", begin + 8);
    ASSERT_NE(end, std::string::npos);
    // The length is the distance between the fences less those 8 characters. The line break before
    // the closing fence is left out.
    TempFile file(readme.substr(begin + 8, end - begin - 8));
    Emitter e;
    std::string error;
    ASSERT_EQ(Vantrix::LoadEffect(e, file.path(), &error), 0) << error;
    // These values repeat what the README's example says, so changing the example there means
    // changing them here.
    EXPECT_EQ(e.particleNumber, 500);
    EXPECT_EQ(e.particleTypeCount[1], 250);
    EXPECT_TRUE(e.autoBurst);
    EXPECT_EQ(e.BuildParticles(), 0);
}

}  // namespace
