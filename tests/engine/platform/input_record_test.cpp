// Input recordings: what goes into the file comes back out exactly, a
// recording plays back into Input at the frames it was made at, and a file
// that is damaged, cut short or of another version is refused with a line
// that says where.
#include "engine/platform/input_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "tests/engine/platform/temp_dir.h"

using namespace engine;
using turf_test::ReadAll;
using turf_test::TempDir;
using turf_test::WriteAll;

namespace {

// Feeds made inside a frame, where the autoplayer makes them (frame step 1,
// after the input turnover).
std::function<void()>& InFrameFeed() {
  static std::function<void()> f;
  return f;
}
// The constant exists for its initializer, which registers the hook before any test runs. The hook
// then stays registered for the whole program, so it must do nothing while InFrameFeed is empty.
const bool kInFrameHook = RegisterFrameHook(FramePhase::Input, 0, [](Runtime&) {
  if (InFrameFeed()) InFrameFeed()();
});

// Leaves kind at its default, unlike StepAt and SizeAt, which set theirs.
InputRecordEvent FeedAt(int frame, bool inFrame, InputFeed feed) {
  InputRecordEvent e;
  e.frame = frame;
  e.inFrame = inFrame;
  e.feed = feed;
  return e;
}

InputRecordEvent StepAt(int frame, float step) {
  InputRecordEvent e;
  e.frame = frame;
  e.kind = InputRecordEvent::Kind::FrameStep;
  e.step = step;
  return e;
}

InputRecordEvent SizeAt(int frame, int width, int height) {
  InputRecordEvent e;
  e.frame = frame;
  e.kind = InputRecordEvent::Kind::ScreenSize;
  e.width = width;
  e.height = height;
  return e;
}

// One event of every kind, frames far enough apart to need several chunks.
std::vector<InputRecordEvent> EveryKind() {
  using K = InputFeed::Kind;
  // Frames never decrease, since the reader refuses a recording that goes back. The jump to 100000
  // makes one frame difference large, and several events share a frame to test a difference of
  // zero.
  std::vector<InputRecordEvent> events = {
      SizeAt(0, 540, 960),
      FeedAt(0, false, {.kind = K::Key, .code = static_cast<int>(KeyCode::W), .down = true}),
      FeedAt(1, true, {.kind = K::MouseButton, .code = 2, .down = true}),
      FeedAt(
          1, true,
          {.kind = K::Pointer, .down = true, .pointer = PointerKind::Touch, .value = {12.5f, -3}}),
      FeedAt(40, false, {.kind = K::PointerPosition, .value = {539.75f, 959}}),
      FeedAt(41, true, {.kind = K::GamepadStick, .value = {-0.25f, 1}}),
      FeedAt(41, true, {.kind = K::GamepadConnected, .down = true}),
      StepAt(41, 0.0213f),
      FeedAt(500, false, {.kind = K::Focus, .down = false}),
      FeedAt(500, false, {.kind = K::ReleaseAll}),
      FeedAt(100000, false, {.kind = K::Focus, .down = true}),
  };
  return events;
}

// Compares just the fields that belong to the event's kind. Floats are compared with ==, so a
// value such as 0.0213f must come back exactly and not merely close.
void ExpectSame(const InputRecordEvent& a, const InputRecordEvent& b, size_t i) {
  SCOPED_TRACE("event " + std::to_string(i));
  EXPECT_EQ(a.frame, b.frame);
  EXPECT_EQ(a.inFrame, b.inFrame);
  EXPECT_EQ(a.kind, b.kind);
  switch (a.kind) {
    case InputRecordEvent::Kind::FrameStep:
      EXPECT_EQ(a.step, b.step);
      break;
    case InputRecordEvent::Kind::ScreenSize:
      EXPECT_EQ(a.width, b.width);
      EXPECT_EQ(a.height, b.height);
      break;
    case InputRecordEvent::Kind::Feed:
      EXPECT_EQ(a.feed.kind, b.feed.kind);
      EXPECT_EQ(a.feed.code, b.feed.code);
      EXPECT_EQ(a.feed.down, b.feed.down);
      EXPECT_EQ(a.feed.pointer, b.feed.pointer);
      EXPECT_EQ(a.feed.value.x, b.feed.value.x);
      EXPECT_EQ(a.feed.value.y, b.feed.value.y);
      break;
  }
}

// Input is global, so it is reset before and after each test. TearDown also clears the in-frame
// feed, because its hook would otherwise call it in later tests.
class InputRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override {
    InFrameFeed() = nullptr;
    Input::Reset();
  }

  // A finished recording of `events` with a small header and end.
  std::string WriteRecording(const std::vector<InputRecordEvent>& events, bool finish = true) {
    std::string error;
    nlohmann::ordered_json header = {{"game", "test"}, {"seed", "7"}};
    {
      auto r = InputRecorder::Create(file, header, &error);
      EXPECT_TRUE(r) << error;
      if (!r) return "";
      for (const auto& e : events) r->Add(e);
      if (finish) {
        EXPECT_TRUE(r->Finish({{"frames", 100001}}, &error)) << error;
      }
    }
    return ReadAll(file);
  }

  // Puts the bytes in the recording's place and tries to read them. An empty result means they
  // were accepted, so tests for a refusal must check that it is not empty.
  std::string ReadError(const std::string& bytes) {
    WriteAll(file, bytes);
    InputRecording rec;
    std::string error;
    if (ReadInputRecording(file, rec, &error)) return "";
    return error;
  }

  TempDir dir{"input-record"};
  // Built from dir, so it must stay declared after it.
  std::filesystem::path file = dir / "run.turfreplay";
};

}  // namespace

// The header and the end record must survive as well as the events. The count is asserted first
// because the loop indexes both lists.
TEST_F(InputRecordTest, EveryKindOfEventComesBackAsItWent) {
  const std::vector<InputRecordEvent> events = EveryKind();
  WriteRecording(events);
  InputRecording rec;
  std::string error;
  ASSERT_TRUE(ReadInputRecording(file, rec, &error)) << error;
  EXPECT_EQ(rec.header["game"], "test");
  EXPECT_EQ(rec.header["seed"], "7");
  ASSERT_TRUE(rec.end.has_value());
  EXPECT_EQ((*rec.end)["frames"], 100001);
  ASSERT_EQ(rec.events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) ExpectSame(events[i], rec.events[i], i);
}

TEST_F(InputRecordTest, FeedsPlayBackIntoInputAtTheFramesTheyCameIn) {
  // What the game reads each frame, as a line per frame.
  auto trace = [](std::vector<std::string>& out) {
    out.push_back(
        std::to_string(Time::frameCount()) + " W" + std::to_string(Input::GetKey(KeyCode::W)) +
        std::to_string(Input::GetKeyDown(KeyCode::W)) + " b" +
        std::to_string(Input::GetMouseButtonDown(0)) + " x" +
        std::to_string(Input::gamepadStick().x) + " t" + std::to_string(Input::touchCount()));
  };
  // The feeds: between frames (a window's events) and inside them (the
  // autoplayer), some on the same frame, one that changes nothing.
  auto between = [](int frame) {
    if (frame == 2) Input::SetKey(KeyCode::W, true);
    if (frame == 2) Input::SetKey(KeyCode::W, true);  // held already: not a second press
    if (frame == 6) Input::SetKey(KeyCode::W, false);
    if (frame == 9) Input::SetPointer({5, 5}, true, PointerKind::Touch);
  };
  auto inFrame = [] {
    const int frame = Time::frameCount();
    if (frame == 3) Input::SetGamepadStick({0.5f, 0});
    if (frame == 4) Input::SetGamepadStick({0.5f, 0});
    if (frame == 7) Input::SetGamepadStick({0, 0});
    if (frame == 9) Input::SetPointer({5, 5}, false, PointerKind::Touch);
  };

  std::vector<std::string> recorded;
  std::string error;
  {
    Runtime rt;
    auto r = InputRecorder::Create(file, {{"game", "test"}}, &error);
    ASSERT_TRUE(r) << error;
    r->Start();
    InFrameFeed() = inFrame;
    for (int i = 0; i < 12; ++i) {
      // Runs before the step, as window events would, while inFrame runs inside rt.Step through
      // the registered hook. The recording has to keep the two apart.
      between(Time::frameCount());
      rt.Step();
      trace(recorded);
    }
    ASSERT_TRUE(r->Finish({{"frames", Time::frameCount()}}, &error)) << error;
    // Six remain: W down and up, the stick to 0.5 and back to 0, and the two touch feeds. The
    // second W press on frame 2 and the repeated stick value on frame 4 are left out.
    EXPECT_EQ(r->eventCount(), 6u) << "repeats of a held key or the same stick are not events";
  }
  // Without this the replay would get the in-frame feeds twice, from the test's own hook and from
  // the recording.
  InFrameFeed() = nullptr;
  Input::Reset();

  InputRecording rec;
  ASSERT_TRUE(ReadInputRecording(file, rec, &error)) << error;
  std::vector<std::string> replayed;
  {
    // A new Runtime after Input::Reset gives the replay the same starting point as the recorded
    // run.
    Runtime rt;
    InputPlayer player(rec.events);
    player.Start();
    for (int i = 0; i < 12; ++i) {
      // Stands where between stood in the recorded run, so feeds made between frames arrive before
      // the same step.
      player.FeedBeforeFrame(Time::frameCount());
      rt.Step();
      trace(replayed);
    }
    // Twelve steps must use up the recording, with no event left waiting for a later frame.
    EXPECT_TRUE(player.done());
  }
  EXPECT_EQ(replayed, recorded);
  EXPECT_NE(recorded.front(), recorded.back()) << "the run read some input";
}

TEST_F(InputRecordTest, MutedLiveFeedsAreDroppedWhileTheRecordingPlays) {
  Runtime rt;
  Input::SetLiveFeedMuted(true);
  Input::SetKey(KeyCode::A, true);  // someone at the window during a replay
  // Feed still gets through while live feeds are muted; SetKey above does not. That lets a replay
  // drive Input while the window is ignored.
  Input::Feed({.kind = InputFeed::Kind::Key, .code = static_cast<int>(KeyCode::D), .down = true});
  rt.Step();
  Input::SetLiveFeedMuted(false);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::D));
}

TEST_F(InputRecordTest, AnyChangedByteIsRefused) {
  const std::string good = WriteRecording(EveryKind());
  ASSERT_GT(good.size(), 40u);
  // Every byte of the file, each changed in turn: none may pass as a recording.
  for (size_t at = 0; at < good.size(); ++at) {
    std::string bad = good;
    // Flips one bit, so the byte is certain to differ. The loop covers the magic line, chunk
    // types, lengths, payloads and checksums alike.
    bad[at] = static_cast<char>(bad[at] ^ 0x10);
    const std::string error = ReadError(bad);
    EXPECT_NE(error, "") << "a change at byte " << at << " was read as a recording";
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
  // Past the magic line the error says where and what.
  std::string bad = good;
  // The magic line is 13 bytes and the file is longer than 40, so the middle byte, at index 20 or
  // later, lies inside a chunk.
  bad[good.size() / 2] = static_cast<char>(bad[good.size() / 2] ^ 1);
  const std::string error = ReadError(bad);
  EXPECT_NE(error.find("chunk "), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_F(InputRecordTest, ACutShortFileIsRefusedUnlessItEndsBetweenChunks) {
  const std::vector<InputRecordEvent> events = EveryKind();
  const std::string good = WriteRecording(events);
  int readable = 0;
  // Stops one byte short of the full size, so the complete file is never among the cases and no
  // readable cut may have an end record.
  for (size_t size = 0; size < good.size(); ++size) {
    WriteAll(file, good.substr(0, size));
    InputRecording rec;
    std::string error;
    if (!ReadInputRecording(file, rec, &error)) {
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
      continue;
    }
    // Cut at a chunk's end: what a killed run leaves. It reads as far as it
    // goes, without an end record, and every event in it is the original's.
    ++readable;
    EXPECT_FALSE(rec.end.has_value()) << "cut at " << size;
    ASSERT_LE(rec.events.size(), events.size());
    for (size_t i = 0; i < rec.events.size(); ++i) ExpectSame(events[i], rec.events[i], i);
  }
  EXPECT_GE(readable, 2) << "the header alone, then after each chunk of events";
}

TEST_F(InputRecordTest, ARunThatDiesKeepsWhatItRecorded) {
  // A recorder dropped without Finish (the game was killed) leaves its chunks.
  WriteRecording(EveryKind(), false);
  InputRecording rec;
  std::string error;
  ASSERT_TRUE(ReadInputRecording(file, rec, &error)) << error;
  EXPECT_FALSE(rec.end.has_value());
  // Dropping the recorder loses no events: what was added is there, and just the end record is
  // missing.
  EXPECT_EQ(rec.events.size(), EveryKind().size());
}

namespace {

// Builds a chunk by hand, so tests can make files the recorder would not write. The layout is a
// type byte, the payload's length, the payload, then a CRC-32 over everything before it. The
// length goes 7 bits at a time, lowest first, with the top bit set while more follow: 300 becomes
// 0xac 0x02, and 0 is a single zero byte.
void PutChunk(std::string& out, char type, const std::string& payload) {
  std::string chunk(1, type);
  for (uint64_t v = payload.size();; v >>= 7) {
    chunk.push_back(static_cast<char>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0)));
    if (v < 0x80) break;
  }
  chunk += payload;
  const uint32_t crc = Crc32(chunk.data(), chunk.size());
  // The checksum is stored lowest byte first.
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
  out += chunk;
}

struct BadFile {
  const char* name;
  std::function<std::string()> bytes;
  // A part of the expected error, not the whole line.
  const char* says;
};

// Starts with a good magic line and header, so the reader gets past both and the fault lies in
// what rest appends.
std::string Headed(const std::function<void(std::string&)>& rest) {
  std::string f = "TURFREPLAY 1\n";
  PutChunk(f, 'H', R"({"game":"test"})");
  rest(f);
  return f;
}

}  // namespace

TEST_F(InputRecordTest, FilesThatAreNotRecordingsOfThisVersionAreRefused) {
  // Built from single characters because a literal of zero bytes would give an empty string. The
  // cases below pass explicit lengths for the same reason.
  const std::string key = std::string(1, '\x00') + '\x00';  // a key event's tag and frame
  const BadFile cases[] = {
      {"empty", [] { return std::string(); }, "magic line"},
      {"another file", [] { return std::string("{\"scenes\": []}\n"); }, "not a recording"},
      {"a later version", [] { return std::string("TURFREPLAY 2\n"); }, "format version '2'"},
      {"no header", [] { return std::string("TURFREPLAY 1\n"); }, "header: missing"},
      {"events before the header",
       [&] {
         std::string f = "TURFREPLAY 1\n";
         PutChunk(f, 'E', key + '\x01');
         return f;
       },
       "expected the header first"},
      {"a header that is not JSON",
       [] {
         std::string f = "TURFREPLAY 1\n";
         PutChunk(f, 'H', "{not json");
         return f;
       },
       "not a JSON object"},
      {"an unknown chunk", [] { return Headed([](std::string& f) { PutChunk(f, 'Q', ""); }); },
       "unknown chunk type"},
      {"a key past the last key",
       [] {
         // Two zero bytes for tag and frame, then 0x7f as the key code, beyond the last key.
         return Headed([](std::string& f) { PutChunk(f, 'E', std::string("\x00\x00\x7f", 3)); });
       },
       "no such key"},
      {"an event cut inside",
       [] {
         return Headed([](std::string& f) { PutChunk(f, 'E', std::string("\x02\x00\x00", 3)); });
       },
       "value: cut short"},
      {"a stick that is not a number",
       [] {
         return Headed([](std::string& f) {
           // After tag and frame come two floats, lowest byte first. 00 00 c0 7f is 0x7fc00000, a
           // NaN, and the other is zero. The checksum is right, so the value itself has to be
           // checked.
           PutChunk(f, 'E', std::string("\x04\x00\x00\x00\xc0\x7f\x00\x00\x00\x00", 10));
         });
       },
       "not finite"},
      {"frames going back",
       [] {
         return Headed([](std::string& f) {
           // Frames are stored as differences, with the sign in the lowest bit: 8 means +4 and 3
           // means -2. The second event would land on frame 2, after frame 4.
           PutChunk(f, 'E', std::string("\x07\x08\x07\x03", 4));  // +4, then -2
         });
       },
       "goes back"},
      {"data after the end",
       [] {
         return Headed([](std::string& f) {
           PutChunk(f, 'Z', "{}");
           // The chunk is well formed by itself and is refused just for coming after the end
           // record.
           PutChunk(f, 'E', std::string("\x07\x00", 2));
         });
       },
       "after the end record"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = ReadError(c.bytes());
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  InputRecording rec;
  std::string error;
  EXPECT_FALSE(ReadInputRecording(dir / "none.turfreplay", rec, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(InputRecordTest, ARecordingIsWrittenOnlyWhereItMayBe) {
  std::string error;
  // Create does not make missing folders; it fails and names the path.
  EXPECT_FALSE(InputRecorder::Create(dir / "no-such-folder" / "run.turfreplay", {}, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;

  // Another file under the name (a mistyped --record) is kept as it is.
  for (const std::string& other :
       {std::string("SQLite format 3"), std::string(), std::string("TURFREPLAY")}) {
    SCOPED_TRACE("'" + other + "'");
    WriteAll(file, other);
    // Cleared so that a message from the previous round cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(InputRecorder::Create(file, {}, &error));
    EXPECT_NE(error.find("exists and is not a recording"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(file), other);
  }
  // An earlier recording is replaced by the new one.
  std::filesystem::remove(file);
  WriteRecording(EveryKind());
  // Written over a recording that holds events. Reading back none proves that the old one was
  // replaced and not added to.
  WriteRecording({});
  InputRecording rec;
  ASSERT_TRUE(ReadInputRecording(file, rec, &error)) << error;
  EXPECT_TRUE(rec.events.empty());
}
