#pragma once
// --record FILE and --replay FILE: a run's every input into a file, and a
// later run played from it (docs/replay.md).
//
// A recording holds, besides the input events (engine/platform/input_record),
// what else decides a run: the flags that change play (seed, start scene,
// frame step, autoplay, developer keys, network), the content's version (each
// file of the assets folder with its hash), the preference store as the run
// found it, the local clock's start and the screen size. A replay takes all
// of that from the file and refuses to play against anything else.
//
// An autoplayed run replays without the autoplayer: the file holds what it
// fed, and its end record the autoplayer's verdict for the summary.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/platform/input_record.h"

namespace engine {
class PrefsStore;
class Runtime;
}  // namespace engine

// FNV-1a, 64 bits: the content's and the summary's fingerprints.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull);
std::string Hex64(uint64_t value);

// {"hash": ..., "files": {"scenes/level01.json": ..., ...}} over every file
// of the assets folder, in path order.
nlohmann::ordered_json DescribeContent(const std::filesystem::path& assets);
// One line naming the first file that differs and how ("" when none does).
std::string CompareContent(const nlohmann::json& recorded, const nlohmann::ordered_json& now);

// [[key, kind, value], ...] sorted by key.
nlohmann::ordered_json DescribePrefs(const engine::PrefsStore& store);

// The run being recorded: the file, and what the app's loop adds to it.
class RunRecorder {
 public:
  // Writes the header; null with the error logged when the file cannot be made.
  static std::unique_ptr<RunRecorder> Create(const GameOptions& o,
                                             const std::filesystem::path& assets,
                                             const engine::PrefsStore& prefs,
                                             int64_t clockStartMicros);
  // Before each frame: the screen size when it changed, and the frame's real
  // step when the run does not step by a fixed one.
  void BeforeFrame(std::optional<float> realStep);
  // The end record: the frames run, the exit status, the autoplayer's verdict
  // and the summary's fingerprint. False (logged) when the file is incomplete.
  bool Finish(int frames, int status, const std::string& summary);

 private:
  std::unique_ptr<engine::InputRecorder> file_;
  int width_ = 0, height_ = 0;
};

// A run being replayed.
class RunReplay {
 public:
  // Reads and checks `o.replay` against the assets folder, and fills `o`
  // with what the recording fixes. Null with one error line logged (naming
  // the file and the field) when it cannot be replayed.
  static std::unique_ptr<RunReplay> Load(GameOptions& o, const std::filesystem::path& assets);

  // Starts the store from the recorded values: an empty store is filled; a
  // store that holds anything else is refused (never overwritten), so a
  // player's progress is not lost to a replay. False with the error logged.
  bool PreparePrefs(engine::PrefsStore& store);

  // The recorded run's settings.
  bool recordedHeadless() const { return recordedHeadless_; }
  bool fixedStep() const { return fixedStep_; }
  bool autoplay() const { return autoplay_; }
  int64_t clockStartMicros() const { return clockStart_; }
  int endFrame() const { return endFrame_; }
  bool hasEnd() const { return end_.has_value(); }
  bool autoplayUndecided() const;
  bool autoplayEndedByKey() const;

  // Starts feeding the events (in-frame ones from the input hook).
  void Start();
  // Before each frame: re-asserts the recorded screen size (a window's own
  // resize must not lay the replay out anew), feeds the between-frame events
  // and gives the recorded real step, if any.
  std::optional<float> BeforeFrame(int frame);
  // After the run: a warning when its summary is not the recorded run's (the
  // game's code has changed since the recording); a replay stopped before its
  // end (the window closed) only says where it stopped.
  void CheckSummary(const std::string& summary) const;

 private:
  std::string file_;
  engine::InputRecording recording_;
  std::unique_ptr<engine::InputPlayer> player_;
  std::optional<nlohmann::json> end_;
  bool recordedHeadless_ = true;
  bool fixedStep_ = true;
  bool autoplay_ = false;
  int64_t clockStart_ = 0;
  int endFrame_ = 0;
  int width_ = 0, height_ = 0;
};
