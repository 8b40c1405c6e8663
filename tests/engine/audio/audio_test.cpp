/*
 * Plays clips on a source whose device makes no sound and checks that play state still follows
 * frame time, then calls the haptics, social and analytics services and reads back what they
 * recorded. Each test builds its own harness, and so its own world and services, so no request
 * carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/haptics.h"
#include "engine/platform/social_sdk.h"
#include "engine/testing/harness.h"

namespace {

using engine::AudioSystem;

TEST(Audio, SilentDeviceRecordsWhatWasAskedAndKeepsClipTime) {
  engine::testing::Harness h;
  auto& sys = h.world().Service<AudioSystem>();
  ASSERT_TRUE(sys.silent());
  auto& src = h.world().CreateObject("music").AddComponent<engine::AudioSource>();
  src.clip = engine::AudioClip::Tone("beep", 440, 440, 0.5f);
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  h.Step(h.FramesFor(0.25));
  EXPECT_TRUE(src.isPlaying());
  // 0.25 s and 0.3 s make 0.55 s, just past the 0.5 s clip.
  h.Step(h.FramesFor(0.3));
  EXPECT_FALSE(src.isPlaying()) << "a clip that is not looping ends with its length";

  src.loop = true;
  src.Play();
  h.Step(h.FramesFor(2));
  EXPECT_TRUE(src.isPlaying());
  src.Stop();
  EXPECT_FALSE(src.isPlaying());

  auto hit = sys.Clip("hit");
  src.setVolume(0.5f);
  src.PlayOneShot(hit, 0.8f);
  src.PlayOneShot(hit, 0.8f);
  // A one-shot is recorded at the source volume times its own: 0.5 * 0.8 = 0.4.
  int oneShots = 0;
  for (auto& r : sys.requests())
    if (r.kind == AudioSystem::Request::OneShot) {
      ++oneShots;
      EXPECT_FLOAT_EQ(r.volume, 0.4f);
    }
  EXPECT_EQ(oneShots, 2) << "overlapping one-shots are both played";
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST(Platform, StandInsRecordAndSendNothing) {
  engine::testing::Harness h;
  auto& haptics = h.world().Service<engine::Haptics>();
  haptics.setRumbleEnabled(false);
  haptics.SelectionTap();
  haptics.MediumImpact();
  // Effects are recorded even while rumble is off.
  EXPECT_EQ(haptics.played(), (std::vector{engine::Haptics::Effect::SelectionTap, engine::Haptics::Effect::MediumImpact}));

  auto& social = h.world().Service<engine::SocialSdk>();
  int completions = 0;
  social.Init([&] { ++completions; });
  social.ActivateApp();
  EXPECT_TRUE(social.IsInitialized());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(social.activations(), 1);

  auto& analytics = h.world().Service<engine::AnalyticsSdk>();
  // Initialize runs inside the answer, so the check below needs that answer before the request
  // returns.
  analytics.RequestTrackingAuthorization([&](engine::AnalyticsSdk::TrackingStatus) { analytics.Initialize(); });
  EXPECT_TRUE(analytics.isInitialized());
}

}  // namespace
