// A private sound server (PulseAudio, or PipeWire at its own quantum or held
// at 1024), a player connected to it and a recorder of its monitor, for the
// tests that listen to what the player really sounds on each of them.
#pragma once

#include "sound/CueClips.h"
#include "sound/PulseCuePlayer.h"
#include "support/sound/CueRecording.h"
#include "support/sound/MonitorRecorder.h"
#include "support/sound/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace vorantel::testing {

using namespace std::chrono_literals;

// Polls cond until it holds or the (generous) time runs out.
inline bool eventually(const std::function<bool()>& cond, std::chrono::milliseconds limit = 15s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class SoundServerFixture : public ::testing::TestWithParam<ServerKind> {
public:
    void SetUp() override
    {
        ASSERT_TRUE(serverInstalled(GetParam()))
            << "the sound tests need " << serverName(GetParam()) << " (scripts/install-deps test)";
        ASSERT_TRUE(server.start()) << server.error();
    }

    std::unique_ptr<PulseCuePlayer> connectedPlayer(PulseCuePlayer::ClipSource source = &loadCueClip)
    {
        PulseCuePlayer::Options options;
        options.server = server.address();
        auto player = std::make_unique<PulseCuePlayer>(std::move(source), options);
        EXPECT_TRUE(eventually([&] { return player->link() == PulseCuePlayer::Link::Ready; }))
            << "the player did not connect";
        return player;
    }

    // Records the monitor while actions run, then for tail longer.
    Recording record(const std::function<void()>& actions, std::chrono::milliseconds tail = 800ms)
    {
        MonitorRecorder recorder(server.address(), PrivatePulseServer::kMonitorName);
        EXPECT_TRUE(recorder.start()) << recorder.error();
        actions();
        std::this_thread::sleep_for(tail);
        return recorder.stop();
    }

    PrivatePulseServer server{PrivatePulseServer::Setup{GetParam()}};
    ClipSamples clips = builtInClipSamples();
};

// Names the server in test output.
inline void PrintTo(ServerKind kind, std::ostream* out)
{
    *out << serverName(kind);
}

inline std::string serverTestName(const ::testing::TestParamInfo<ServerKind>& info)
{
    return serverName(info.param);
}

#define VORANTEL_ON_EVERY_SERVER(Suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(                                                                                          \
        Servers, Suite, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire, ServerKind::PipeWire1024),     \
        serverTestName)

} // namespace vorantel::testing
