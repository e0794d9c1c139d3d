/*
 * Drives AudioSource and AudioListener through a real Runtime and checks the outcome on the mixer
 * that AudioSystem owns. MakeSource prepares a speaker, StepFrames moves the game and its sounds
 * on together, and MixOne or ActiveVoices then reads what the mixer holds. The expected times rest
 * on a frame of 1/60 s, which is 800 samples at 48 kHz. Mixer, listener settings and time scale
 * are shared by all tests, so the fixture closes the audio system around each test, and a test
 * that changes the other two puts them back.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;

// The audio system's stand-in mixer runs at 48 kHz; clips at the same rate
// keep the arithmetic plain.
AudioClipPtr Tone(double seconds, int16_t value = 16384) {
  // The default value is 16384 / 32768 = 0.5 of full scale, the first factor in the levels
  // expected from MixOne. A length of 0.5 s gives 24000 samples.
  return std::make_shared<const AudioClip>(
      "tone", 1, 48000, std::vector<int16_t>(static_cast<size_t>(seconds * 48000), value));
}

// Left channel of one mixed frame, taken straight from the mixer.
float MixOne() {
  // Two floats hold one stereo frame. Asking the mixer directly leaves game time where it is, so a
  // changed volume or pause can be checked without stepping a frame.
  std::vector<float> out(2);
  AudioSystem::Mixer().Mix(out);
  return out[0];
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Close();  // a fresh silent mixer for every test
    scene_ = rt_.NewScene("audio");
  }
  // Runs before rt_ is destroyed, so the audio system closes while the test's objects still exist.
  void TearDown() override { AudioSystem::Close(); }

  // An object whose source has `clip` before it wakes, as a loaded scene's would.
  AudioSource* MakeSource(const AudioClipPtr& clip, bool playOnAwake = true) {
    engine::GameObject* g = engine::GameObject::Create("speaker");
    // The object stays inactive while it is set up, so the SetActive(true) below wakes a source
    // that already has its clip and its play-on-awake flag.
    g->SetActive(false);
    auto* source = g->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetPlayOnAwake(playOnAwake);
    g->SetActive(true);
    return source;
  }

  engine::Runtime rt_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEverySwitchOnAndSwitchingOffStops) {
  AudioSource* source = MakeSource(Tone(1.0));
  EXPECT_TRUE(source->isPlaying());
  // 30 frames of 1/60 s put the 1 s clip at 0.5 s, far enough that a restart from 0 can be told
  // from a resume.
  rt_.StepFrames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  // Switching off gives the voice back to the mixer instead of holding it, which is why the next
  // switch-on begins at time 0.
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 0);
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);

  AudioSource* silent = MakeSource(Tone(1.0), /*playOnAwake=*/false);
  EXPECT_FALSE(silent->isPlaying());
}

TEST_F(AudioSourceTest, AClipEndsWithTheFramesAndALoopGoesOn) {
  AudioSource* once = MakeSource(Tone(0.5));
  AudioSource* looped = MakeSource(nullptr, false);
  looped->SetClip(Tone(0.5));
  looped->SetLoop(true);
  looped->Play();
  // The clip is 24000 samples long. 29 frames play 23200 of them, and the 30th reaches the end
  // exactly.
  rt_.StepFrames(29);
  EXPECT_TRUE(once->isPlaying());
  rt_.StepFrames(1);
  EXPECT_FALSE(once->isPlaying());
  rt_.StepFrames(100);
  EXPECT_TRUE(looped->isPlaying());
  // Turning the loop off lets the pass in progress finish.
  looped->SetLoop(false);
  // After 130 frames the loop is 104000 samples in, which is 8000 into its fifth pass. The 16000
  // left take 20 frames, so 30 are enough to see it end.
  rt_.StepFrames(30);
  EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioSourceTest, SoundsIgnoreTheTimeScaleButHoldOnTheListenerPause) {
  AudioSource* music = MakeSource(Tone(10.0));
  engine::Time::SetTimeScale(0.0f);  // the settings panel is open
  rt_.StepFrames(60);
  EXPECT_NEAR(music->time(), 1.0f, 1e-3f);
  engine::Time::SetTimeScale(1.0f);
  // Time stands still under the listener's pause, yet isPlaying stays true. A source's own Pause
  // differs: it makes isPlaying false.
  AudioListener::SetPause(true);
  rt_.StepFrames(60);
  EXPECT_NEAR(music->time(), 1.0f, 1e-3f);
  EXPECT_TRUE(music->isPlaying());
  AudioListener::SetPause(false);
  rt_.StepFrames(60);
  EXPECT_NEAR(music->time(), 2.0f, 1e-3f);
}

TEST_F(AudioSourceTest, PlayDelayedWaitsAndCountsAsPlaying) {
  AudioSource* source = MakeSource(Tone(0.5), false);
  // The delay takes 30 frames. Frame 15 is still waiting at time 0, frame 45 is 15 frames into the
  // clip (0.25 s), and frame 60 is the end of its 0.5 s.
  source->PlayDelayed(0.5f);
  rt_.StepFrames(15);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
  rt_.StepFrames(30);
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  rt_.StepFrames(15);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchTwoHalvesTheLength) {
  AudioSource* source = MakeSource(Tone(1.0), false);
  // At pitch 2 the 1 s clip is used up in 0.5 s, so it must outlast frame 29 and be over at frame
  // 30.
  source->SetPitch(2.0f);
  source->Play();
  rt_.StepFrames(29);
  EXPECT_TRUE(source->isPlaying());
  rt_.StepFrames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseGoesOn) {
  AudioSource* source = MakeSource(Tone(1.0));
  rt_.StepFrames(6);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // 120 frames are 2 s, longer than the whole clip, so a source that kept running while paused
  // would have ended here.
  rt_.StepFrames(120);
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  rt_.StepFrames(6);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsFollowTheSourceButNotIsPlaying) {
  // The source has no clip of its own, so the one voice counted below can only be the one-shot,
  // which isPlaying does not report.
  AudioSource* source = MakeSource(nullptr, false);
  source->SetVolume(0.5f);
  source->PlayOneShot(Tone(1.0), 0.5f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 1);
  // Sample 0.5 times source volume 0.5 times the one-shot's own scale 0.5 gives 0.125. Raising the
  // source volume to 1 then leaves 0.25, because the one-shot keeps its scale.
  EXPECT_FLOAT_EQ(MixOne(), 0.5f * 0.5f * 0.5f);
  source->SetVolume(1.0f);  // a volume tween reaches the one-shot too
  EXPECT_FLOAT_EQ(MixOne(), 0.5f * 0.5f);
  source->Pause();
  EXPECT_FLOAT_EQ(MixOne(), 0.0f);
  source->UnPause();
  source->Stop();
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
  AudioSource* source = MakeSource(Tone(1.0));
  source->SetClip(Tone(2.0));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  // 90 frames are 1.5 s, past the end of the old 1 s clip but inside the new 2 s one, so still
  // playing shows that the new clip is the one heard.
  rt_.StepFrames(90);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlayWithOneWarning) {
  engine::LogCapture log;
  AudioSource* source = MakeSource(Tone(1.0), false);
  source->SetEnabled(false);
  source->Play();
  // Both calls are refused, but the log must hold the warning once, not once per call.
  source->PlayOneShot(Tone(1.0));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 0);
  EXPECT_EQ(log.Count("AUDIO: cannot play a disabled audio source on \"speaker\""), 1u);
}

TEST_F(AudioSourceTest, DestroyingTheObjectSilencesIt) {
  AudioSource* source = MakeSource(Tone(5.0));
  source->SetLoop(true);
  source->PlayOneShot(Tone(5.0));
  // One voice is the source's own clip, started on waking, and the other is the one-shot. Both
  // last far longer than the single step below, so only the destroy can end them.
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 2);
  engine::Destroy(source->gameObject());
  // Destroy only queues the object. The end of this frame carries it out and silences both voices.
  rt_.Step();
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, ClipAtPointPlaysOnItsOwnAtItsVolume) {
  AudioSource::PlayClipAtPoint(Tone(0.25), {3.0f, 0.0f, -2.0f}, 0.5f);
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 1);
  // Sample 0.5 times volume 0.5 is 0.25 although the point lies away from the origin, so the
  // position must not change this level.
  EXPECT_FLOAT_EQ(MixOne(), 0.25f);
  rt_.StepFrames(15);
  EXPECT_EQ(AudioSystem::Mixer().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, ListenerVolumeIsTheMasterAndResetsWithTheStatics) {
  MakeSource(Tone(1.0));
  AudioListener::SetVolume(0.0f);  // "AllSounds" off
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_FLOAT_EQ(MixOne(), 0.0f);
  AudioListener::SetPause(true);
  engine::ResetAllStatics();
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  // A level of 0.5 needs the volume back at 1, the pause lifted and the voice still alive, so the
  // reset must not drop playing sounds.
  EXPECT_FLOAT_EQ(MixOne(), 0.5f);
}

TEST_F(AudioSourceTest, SceneFilesSetEveryFieldAndABadClipNamesSceneObjectAndField) {
  engine::AssetDatabase db(TURF_FIXTURES_DIR);
  engine::LoadContext ctx("audio/speaker_scene.json", &db);
  engine::Scene* scene = rt_.NewScene("speakers");
  scene->BeginBuild();
  db.BuildScene(*scene, "audio/speaker_scene.json", ctx);
  scene->EndBuild();

  const std::string bad =
      (std::filesystem::path(TURF_FIXTURES_DIR) / "audio/not_a_sound.wav").string();
  // Exactly one error is expected, built from the outside in: scene file, object, component,
  // field, then the loader's message with the full path. The broken object is still built, only
  // without a clip.
  EXPECT_EQ(ctx.errors(),
            std::vector<std::string>{
                "audio/speaker_scene.json: object \"broken\": component "
                "AudioSource: field \"clip\": cannot load \"audio/not_a_sound.wav\": " +
                bad + ": not a RIFF/WAVE file"});

  auto* speaker = engine::GameObject::Find("speaker")->GetComponent<AudioSource>();
  auto* quiet = engine::GameObject::Find("quiet")->GetComponent<AudioSource>();
  auto* broken = engine::GameObject::Find("broken")->GetComponent<AudioSource>();
  // Stops the test here if a lookup failed, since the pointers are dereferenced below.
  ASSERT_TRUE(speaker && quiet && broken);
  ASSERT_TRUE(speaker->clip());
  EXPECT_EQ(speaker->clip(), quiet->clip());  // one copy per path
  EXPECT_EQ(speaker->clip()->frequency(), 8000);
  EXPECT_EQ(speaker->volume(), 0.5f);
  EXPECT_EQ(speaker->pitch(), 2.0f);
  EXPECT_TRUE(speaker->loop());
  EXPECT_EQ(quiet->volume(), 1.0f);
  EXPECT_EQ(quiet->pitch(), 1.0f);
  EXPECT_FALSE(quiet->loop());
  EXPECT_TRUE(quiet->playOnAwake());
  EXPECT_TRUE(engine::GameObject::Find("camera")->GetComponent<AudioListener>());
  EXPECT_FALSE(broken->clip());

  // Both good speakers woke playing; the 0.1 s beep ends for one, loops for the other.
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_TRUE(quiet->isPlaying());
  EXPECT_FALSE(broken->isPlaying());
  // 12 frames are 0.2 s, twice the length of the beep at normal pitch.
  rt_.StepFrames(12);
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
}

}  // namespace
