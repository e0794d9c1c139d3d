#pragma once
// AudioSource: a component that plays clips through the game's mixer.
//
// One main voice (Play, PlayDelayed, Stop, Pause, isPlaying, time) plus any
// number of fire-and-forget one-shots (PlayOneShot) that follow the source's
// volume and pitch and stop, pause and resume with it. isPlaying speaks of the
// main voice only, so "play the conquest sound unless it is playing" is not
// fooled by one-shots.
//
// Sounds follow real time: a time scale of 0 does not hold them (the settings
// panel pauses the game, not the music); AudioListener::SetPause does.
// Switching the source or its object off stops everything it plays; with
// playOnAwake the main clip starts again each time it is switched on.
//
// Known limits: no 3D placement. Sources and PlayClipAtPoint play at their
// own volume wherever they are, as the camera hangs high above the street
// and a distance roll-off would make pick-ups inaudible.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  // Designer fields, with the properties that reach a playing voice at once.
  const AudioClipPtr& clip() const { return clip_; }
  // Changing the clip stops the main voice.
  void SetClip(AudioClipPtr clip);
  // Loads `path` through the current asset database (or the audio system's
  // clip root); a bad file logs one error and leaves no clip.
  bool SetClipPath(const std::string& path);
  float volume() const { return volume_; }
  void SetVolume(float volume);  ///< [0..1]
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  ///< [0..3]
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Starts the clip from the beginning (again, if it was playing).
  void Play();
  // Starts the clip after `delay` seconds of real time.
  void PlayDelayed(float delay);
  // Plays `clip` once on top of whatever this source plays, at the source's
  // volume times `volumeScale`.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();

  // The main voice is started (or waiting out its delay) and not paused.
  bool isPlaying() const;
  // Seconds into the main clip.
  float time() const;
  void SetTime(float seconds);

  // A one-shot that belongs to no object; `position` is kept for the call's
  // shape only (see the limits above).
  static void PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume = 1.0f);

 private:
  friend struct AudioSourceFields;
  // Engine-side hooks, so a source needs no base calls from anyone.
  void OnLifecycleEnable() override;
  void OnLifecycleDisable() override;
  void OnLifecycleDestroy() override;

  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };
  // False (with one warning per source) when the source cannot sound now.
  bool CanPlay();
  void StartMain(double delay);
  void ForEachVoice(void (AudioMixer::*op)(VoiceId));
  void PruneOneShots();

  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;

  VoiceId main_;
  std::vector<OneShot> oneShots_;
  bool warnedInactive_ = false;
};

// The master volume and pause of everything the game plays. A component too,
// so that scene files may place one on the camera.
class AudioListener : public Component {
 public:
  static float volume();
  static void SetVolume(float volume);  ///< [0..1]
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
