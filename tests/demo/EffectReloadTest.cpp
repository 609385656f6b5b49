// The demo's effect reload: the first look loads the file; later looks come
// at most once a second and load only a changed file; a bad file keeps the
// last good effect running and is reported once per change.
#include "EffectReload.h"

#include <vantrix/Vantrix.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string effect(int particles, double pointSize) {
    return R"({"format": "vantrix effect", "version": 1, "life": {"range": [1, 2]}, "particles": )" +
           std::to_string(particles) + R"(, "groups": [{"shape": 1, "count": 0}], "colors": [{"rgb": [1, 1, 1]}],
 "pointSize": )" +
           std::to_string(pointSize) + "}";
}

class EffectReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vantrix_reload_XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = name;
    }
    void TearDown() override { std::remove(path_.c_str()); }

    // Writes the file and gives it a modification time of its own, so that
    // two writes within one tick of the file system's clock still differ.
    void write(const std::string& text) {
        std::ofstream(path_, std::ios::trunc) << text;
        ++stamp_;
        const struct timespec times[2] = {{stamp_, 0}, {stamp_, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    }

    std::string path_;
    long stamp_ = 1000000000;
    unsigned int texture_ = 7;
    // What the reload under test configures, and its last message.
    Vantrix::Emitter emitter_;
    std::string message_;
};

TEST_F(EffectReloadTest, LoadsThenReloadsChangesAboutOnceASecond) {
    write(effect(50, 2.0));
    EffectReload reload(path_, &texture_);
    ASSERT_EQ(reload.poll(10.0, emitter_, &message_), EffectReload::kLoaded) << message_;
    EXPECT_EQ(emitter_.particleNumber, 50);
    EXPECT_NE(emitter_.particleHead, nullptr) << "built";
    EXPECT_EQ(emitter_.GetEmitterState(), 1) << "active";
    EXPECT_EQ(emitter_.particleTexture, &texture_);

    write(effect(80, 3.0));
    EXPECT_EQ(reload.poll(10.5, emitter_, &message_), EffectReload::kUnchanged) << "not yet a second";
    EXPECT_EQ(emitter_.particleNumber, 50);
    EXPECT_EQ(reload.poll(11.0, emitter_, &message_), EffectReload::kLoaded) << message_;
    EXPECT_EQ(emitter_.particleNumber, 80);
    EXPECT_EQ(emitter_.pointSize, 3.0f);
    EXPECT_EQ(reload.poll(12.5, emitter_, &message_), EffectReload::kUnchanged) << "file unchanged";
}

TEST_F(EffectReloadTest, BadFileKeepsTheLastGoodEffect) {
    write(effect(50, 2.0));
    EffectReload reload(path_, &texture_);
    ASSERT_EQ(reload.poll(0.0, emitter_, &message_), EffectReload::kLoaded) << message_;
    const Vantrix::Emitter::Particles* pool = emitter_.particleHead;

    const struct {
        const char* name;
        std::string text;
        const char* says;
    } bad[] = {
        {"not JSON", "{\"format\": ", "line 1"},
        {"refused value", effect(50, -1.0), "pointSize"},
        {"does not build", effect(0, 2.0), "does not build"},
    };
    double now = 0.0;
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        write(b.text);
        now += 1.0;
        EXPECT_EQ(reload.poll(now, emitter_, &message_), EffectReload::kFailed);
        EXPECT_NE(message_.find(b.says), std::string::npos) << message_;
        EXPECT_EQ(emitter_.particleHead, pool) << "the running effect stays";
        now += 1.0;
        EXPECT_EQ(reload.poll(now, emitter_, &message_), EffectReload::kUnchanged) << "reported once";
    }
    std::remove(path_.c_str());
    now += 1.0;
    EXPECT_EQ(reload.poll(now, emitter_, &message_), EffectReload::kFailed);
    EXPECT_NE(message_.find("cannot read"), std::string::npos) << message_;
    now += 1.0;
    EXPECT_EQ(reload.poll(now, emitter_, &message_), EffectReload::kUnchanged);

    write(effect(60, 2.0));
    now += 1.0;
    EXPECT_EQ(reload.poll(now, emitter_, &message_), EffectReload::kLoaded) << message_;
    EXPECT_EQ(emitter_.particleNumber, 60);
}

}  // namespace
