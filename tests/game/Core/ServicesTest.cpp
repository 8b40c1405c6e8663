/*
 * Checks the sound, vibration and SDK start-up services against the state of the save. The fixture
 * wires an AudioManager to separate effect and music sources and configures a LocalDB without
 * loading it, so each test decides when the save becomes available. After the load, tests step a
 * few frames for the services to notice it, then look at source volumes and at the requests
 * recorded by the engine's services.
 */
#include <gtest/gtest.h>

#include "Core/AudioManager.h"
#include "Core/FacebookSDK.h"
#include "Core/GameAnalyticsInitializer.h"
#include "Core/LocalDB.h"
#include "Core/VibrationManager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/haptics.h"
#include "engine/platform/social_sdk.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

// Audio and vibration services over a loaded save.
struct ServicesTest : ::testing::Test {
  engine::testing::Harness h;
  LocalDB* db = nullptr;
  AudioManager* audio = nullptr;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* effects = nullptr;

  ServicesTest() {
    // Turns off the physical rumble only; played() still records calls, as the vibration test
    // relies on.
    h.world().Service<engine::Haptics>().setRumbleEnabled(false);
    db = &h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    db->Configure({"Swordsman"}, {"Swordsman"}, 1);
    auto& o = h.world().CreateObject("Audio");
    audio = &o.AddComponent<AudioManager>();
    effects = &o.AddComponent<engine::AudioSource>();
    music = &h.world().CreateObject("Music", &o.transform()).AddComponent<engine::AudioSource>();
    music->clip = engine::AudioClip::Tone("music", 200, 200, 30);
    music->loop = true;
    audio->_audioSource = effects;
    audio->_backgroundMusicSource = music;
  }
  int OneShots() {
    int n = 0;
    // Adds each comparison as 0 or 1, so other kinds of request do not count.
    for (auto& r : h.world().Service<engine::AudioSystem>().requests()) n += r.kind == engine::AudioSystem::Request::OneShot;
    return n;
  }
};

TEST_F(ServicesTest, NothingPlaysBeforeTheSaveIsLoaded) {
  h.Step(5);
  auto clip = engine::AudioClip::Tone("click", 900, 900, 0.1f);
  audio->PlayOneShot(clip, 1);
  EXPECT_EQ(OneShots(), 0);
  db->LoadGameData();
  h.Step(2);
  audio->PlayOneShot(clip, 1);
  // The call before the load and this null clip must both add nothing, which leaves the one valid
  // call.
  audio->PlayOneShot(nullptr, 1);
  EXPECT_EQ(OneShots(), 1);
}

TEST_F(ServicesTest, MusicFadesRunInUnscaledTime) {
  db->LoadGameData();
  h.Step(2);
  // At scale 0 game time stands still, so a fade that ran on scaled time would never leave volume
  // 0.
  h.world().time().setTimeScale(0);
  audio->PlayMusic(0.8f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0);
  // One frame beyond the fade's second, so rounding in the frame count cannot leave it just short
  // of 0.8.
  h.Step(h.FramesFor(1.0) + 1);
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
}

TEST_F(ServicesTest, PlayDuringAFadeOutCancelsThePendingStop) {
  db->LoadGameData();
  h.Step(2);
  audio->PlayMusic(0.6f);
  h.Step(h.FramesFor(1.0) + 1);
  audio->StopMusic();
  // Stops partway, with the volume already falling and the fade's final stop still to come.
  h.Step(h.FramesFor(0.5));
  EXPECT_LT(music->volume(), 0.6f);
  audio->PlayMusic(0.6f);
  EXPECT_FLOAT_EQ(music->volume(), 0) << "restarted from the beginning at volume 0";
  // Long enough to pass both the moment the old stop would have come and the end of the new
  // fade-in.
  h.Step(h.FramesFor(1.5));
  EXPECT_TRUE(music->isPlaying()) << "the old fade's stop never came";
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  audio->StopMusicImmediate();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(ServicesTest, SwitchesOffSilenceMusicAndHaptics) {
  db->LoadGameData();
  db->GameData()->IsMusicOn = false;
  db->GameData()->IsVibrationOn = false;
  auto& vibration = h.world().CreateObject("Vibration").AddComponent<VibrationManager>();
  audio->Start();  // take the switches again from the changed record
  h.Step(2);
  // A marker value: PlayMusic normally begins by setting the volume to 0, so finding 0.3
  // afterwards shows it returned before touching the source.
  music->setVolume(0.3f);
  audio->PlayMusic(1);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0.3f);
  vibration.VibrateInput();
  vibration.VibrateOnPlacement();
  EXPECT_TRUE(h.world().Service<engine::Haptics>().played().empty());
  // The state is looked at on each call, so switching it on takes effect at once. Only the
  // placement call after it is recorded, which gives 1.
  vibration.VibrationState = true;
  vibration.VibrateOnPlacement();
  EXPECT_EQ(h.world().Service<engine::Haptics>().played().size(), 1u);
}

TEST_F(ServicesTest, SdkStartUpActivatesOncePerStartAndResume) {
  auto& fb = h.world().CreateObject("Facebook").AddComponent<FacebookSDK>();
  auto& social = h.world().Service<engine::SocialSdk>();
  // Read without stepping a frame, so initialisation and the first activation must happen while
  // the component is being added.
  EXPECT_EQ(social.initCount(), 1);
  EXPECT_EQ(social.activations(), 1);
  EXPECT_TRUE(h.log().Contains("[Facebook SDK] Initialized."));
  h.world().SetApplicationPaused(true);
  // Only the resume activates again: one at start plus one here makes 2, and pausing adds none.
  h.world().SetApplicationPaused(false);
  EXPECT_EQ(social.activations(), 2);
  (void)fb;
  // A duplicate from a later scene does nothing and goes.
  h.world().CreateObject("Facebook2").AddComponent<FacebookSDK>();
  EXPECT_EQ(social.activations(), 2);
  EXPECT_EQ(FacebookSDK::Instance, &fb);

  h.world().CreateObject("Analytics").AddComponent<GameAnalyticsInitializer>();
  h.Step();
  EXPECT_EQ(h.world().Service<engine::AnalyticsSdk>().initializeCount(), 1);
}

}  // namespace
}  // namespace Quorvane
