#pragma once
// Input recordings: every input a run received, with its frame, in a small
// checked file, and the player that feeds it back to a later run.
//
// The file (docs/replay.md has it byte by byte):
//   "TURFREPLAY 1\n"                      magic and format version
//   chunk 'H': the header, JSON text        (what the run was: flags, content...)
//   chunk 'E' ...: input events             (a chunk every half second of play)
//   chunk 'Z': the end, JSON text           (missing when the run was killed)
// A chunk is its type byte, its payload's length (LEB128), the payload and the
// CRC-32 of type, length and payload. Every byte after the magic line is
// under a checksum, so one changed byte anywhere is a clear error, never a
// run that silently goes another way.
//
// An event carries the frame counter at the moment it arrived and whether it
// came between frames (the window's events, the frame step) or inside a
// frame (the autoplayer feeds at frame step 1, just after the input turnover).
// The player repeats each at the same point: between-frame events before the
// runtime steps, in-frame ones from its own hook at step 1.
//
// Known limit: a feed made later in a frame than step 1 is replayed at step 1
// of that frame; nothing in the game feeds input there.
//
// [SECTION] events
// [SECTION] writing
// [SECTION] reading
// [SECTION] playing back
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/input.h"

namespace engine {

// [SECTION] events
struct InputRecordEvent {
  enum class Kind : uint8_t {
    Feed,        // a call of the input feed
    FrameStep,   // the real step of the next frame (runs without a fixed step)
    ScreenSize,  // the drawable size the next frame lays out for
  };
  int frame = 0;         ///< [frames] Time::frameCount() when it arrived
  bool inFrame = false;  // arrived inside a frame (at step 1) rather than before it
  Kind kind = Kind::Feed;
  InputFeed feed;
  float step = 0;             ///< [s] FrameStep
  int width = 0, height = 0;  ///< [px] ScreenSize
};

inline constexpr const char* kInputRecordMagic = "TURFREPLAY";
inline constexpr int kInputRecordVersion = 1;

// [SECTION] writing
class InputRecorder {
 public:
  // Creates (or replaces) `path` and writes the magic line and the header.
  // Null with the reason in `error` when the file cannot be written.
  static std::unique_ptr<InputRecorder> Create(const std::filesystem::path& path,
                                               const nlohmann::ordered_json& header,
                                               std::string* error);
  ~InputRecorder();  // stops listening; flushes what it holds, without an end
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Listens to Input's feed until Stop (or the recorder's end).
  void Start();
  void Stop();

  // The frame step and the screen size of the next frame, from the app's loop.
  void AddFrameStep(float step);
  void AddScreenSize(int width, int height);
  void Add(const InputRecordEvent& event);

  // Writes the end record and closes the file. False with the reason when
  // a write failed (the disk is full): the file then has no end and a replay
  // says so.
  bool Finish(const nlohmann::ordered_json& end, std::string* error);

  const std::filesystem::path& path() const { return path_; }
  size_t eventCount() const { return events_; }

 private:
  InputRecorder() = default;
  void FlushChunk();
  bool WriteChunk(char type, const std::string& payload);

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string pending_;  // events of the chunk being filled
  int chunkFirstFrame_ = -1;
  int lastFrame_ = 0;  // frame of the last event written (deltas start here)
  size_t events_ = 0;
  bool listening_ = false;
};

// [SECTION] reading
struct InputRecording {
  nlohmann::json header;
  std::vector<InputRecordEvent> events;  // in the order they arrived
  std::optional<nlohmann::json> end;     // none: the recorded run was killed
};

// Reads and checks a whole recording. False with one line in `error` that
// names the file and the place (the magic line, the header, chunk N at byte
// offset B, its field) when it is not a recording, is of another version or
// is damaged.
bool ReadInputRecording(const std::filesystem::path& path, InputRecording& out, std::string* error);

// CRC-32 (the zip and PNG polynomial), for the chunks.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

// [SECTION] playing back
// Feeds a recording's events back at their frames. While one is playing, its
// in-frame events are fed from an input-phase hook; the app calls
// FeedBeforeFrame before each step.
class InputPlayer {
 public:
  explicit InputPlayer(std::vector<InputRecordEvent> events);
  ~InputPlayer();  // stops playing
  InputPlayer(const InputPlayer&) = delete;
  InputPlayer& operator=(const InputPlayer&) = delete;

  // Makes it the playing one (at most one plays).
  void Start();
  void Stop();

  // Feeds the between-frame events of the frame about to run; returns the
  // recorded real step of that frame, if one was recorded.
  std::optional<float> FeedBeforeFrame(int frame);
  // Feeds the in-frame events of the frame running now (the hook calls it).
  void FeedInFrame(int frame);

  bool done() const { return next_ >= events_.size(); }

 private:
  void Apply(const InputRecordEvent& e, std::optional<float>* step);

  std::vector<InputRecordEvent> events_;
  size_t next_ = 0;
};

}  // namespace engine
