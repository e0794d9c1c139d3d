/*
 * Turns a run's input into a compact, checksummed file and plays it back later. While recording,
 * events from the input feed and the app's loop are encoded as frame deltas into a pending buffer,
 * which goes out as a chunk whenever a later event finds it old or full. Reading verifies a
 * chunk's checksum before decoding it, and carries the frame counter from one chunk to the next.
 * Playback walks the decoded list with a single index, shared by the call made before a frame and
 * the hook that runs inside it, so the list must be in frame order.
 */
#include "engine/platform/input_record.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// [SECTION] encoding
// An event's first byte: its kind in the low nibble, then three flags.
constexpr uint8_t kFlagDown = 1 << 4;
constexpr uint8_t kFlagInFrame = 1 << 5;
constexpr uint8_t kFlagTouch = 1 << 6;
// The two codes after the feed kinds are derived from kCount, so adding a feed kind moves them and
// changes what existing recordings mean. Both must stay below 16 to fit the low nibble.
constexpr uint8_t kFrameStepCode = static_cast<uint8_t>(InputFeed::Kind::kCount);
constexpr uint8_t kScreenSizeCode = kFrameStepCode + 1;

// A chunk goes out every half second of play at 60 frames a second, or
// sooner when it fills: a run that dies loses at most that much.
constexpr int kChunkFrames = 30;
// Tested before an event is appended, so a chunk can run past this by the last event it took.
constexpr size_t kChunkBytes = 4096;
// No recording comes near this; a bigger file is refused before it is read.
constexpr uintmax_t kMaxFileBytes = 256u << 20;
constexpr uint64_t kMaxChunkBytes = 64u << 20;

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
// Zero still writes one byte.
void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
// become 0, 1, 2, 3. The right shift spreads the sign over all 64 bits, which flips the rest for a
// negative value.
uint64_t ZigZag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

void PutFloat(std::string& out, float f) {
  // Stores the exact bits, low byte first, so a replay gets the same float back with no rounding
  // through text.
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

void Encode(std::string& out, const InputRecordEvent& e, int lastFrame) {
  uint8_t tag = 0;
  if (e.kind == InputRecordEvent::Kind::FrameStep)
    tag = kFrameStepCode;
  else if (e.kind == InputRecordEvent::Kind::ScreenSize)
    tag = kScreenSizeCode;
  else
    tag = static_cast<uint8_t>(e.feed.kind);
  if (e.feed.down) tag |= kFlagDown;
  if (e.inFrame) tag |= kFlagInFrame;
  if (e.feed.pointer == PointerKind::Touch) tag |= kFlagTouch;
  out.push_back(static_cast<char>(tag));
  // The distance from the previous event, not the frame itself: frame 103 after frame 100 is 3,
  // zigzagged to 6, a single byte. The subtraction is done in 64 bits so it cannot overflow.
  PutVarint(out, ZigZag(static_cast<int64_t>(e.frame) - lastFrame));
  switch (e.kind) {
    case InputRecordEvent::Kind::FrameStep:
      PutFloat(out, e.step);
      return;
    case InputRecordEvent::Kind::ScreenSize:
      PutVarint(out, static_cast<uint64_t>(e.width));
      PutVarint(out, static_cast<uint64_t>(e.height));
      return;
    case InputRecordEvent::Kind::Feed:
      break;
  }
  switch (e.feed.kind) {
    case InputFeed::Kind::Key:
    case InputFeed::Kind::MouseButton:
      PutVarint(out, static_cast<uint64_t>(e.feed.code));
      break;
    case InputFeed::Kind::Pointer:
    case InputFeed::Kind::PointerPosition:
    case InputFeed::Kind::GamepadStick:
      PutFloat(out, e.feed.value.x);
      PutFloat(out, e.feed.value.y);
      break;
    // The remaining kinds are complete with the tag and the frame; DecodeEvents must agree on
    // which kinds carry a payload, since nothing in the bytes says so.
    default:
      break;
  }
}

// Reads one payload; every fault names the field it was reading.
class Cursor {
 public:
  // Keeps a reference to the data, so the string must outlive the cursor. The range is half open:
  // end is the first byte not to be read.
  Cursor(const std::string& data, size_t begin, size_t end) : d_(data), at_(begin), end_(end) {}
  bool more() const { return at_ < end_; }
  size_t at() const { return at_; }
  bool Byte(uint8_t& out) {
    if (at_ >= end_) return false;
    out = static_cast<uint8_t>(d_[at_++]);
    return true;
  }
  bool Varint(uint64_t& out) {
    out = 0;
    // Ten bytes at most, with shifts 0 to 63; a tenth byte that still asks for more ends in
    // failure.
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      out |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;  // longer than any 64-bit number
  }
  bool Float(float& out) {
    if (end_ - at_ < 4) {
      // Uses up the rest, so the position reported for the fault is the end of the range.
      at_ = end_;
      return false;
    }
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
      bits |= static_cast<uint32_t>(static_cast<uint8_t>(d_[at_ + i])) << (8 * i);
    at_ += 4;
    out = std::bit_cast<float>(bits);
    return true;
  }

 private:
  const std::string& d_;
  size_t at_, end_;
};

const std::array<uint32_t, 256>& CrcTable() {
  // Built on the first call and kept for later ones.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Bitwise division with the polynomial in reflected form, lowest bit first. Entry 128 shifts
      // down to 1 in seven steps, and the eighth makes it 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// The active player, for the input-phase hook.
InputPlayer*& Playing() {
  // A function-local static, so it is ready however early another static's initialization asks for
  // it. It is handed out by reference because Start and Stop assign through it.
  static InputPlayer* p = nullptr;
  return p;
}

// Right after the input turnover, where the autoplayer feeds: an in-frame
// event lands where it landed when it was recorded.
[[maybe_unused]] const bool kPlayHook = RegisterFrameHook(FramePhase::Input, -100, [](Runtime&) {
  // The hook stays registered and looks the player up on each call, so starting or stopping a
  // player needs no change to the registration.
  if (InputPlayer* p = Playing()) p->FeedInFrame(Time::frameCount());
});

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  const auto& t = CrcTable();
  const auto* p = static_cast<const uint8_t*>(data);
  // Inverted on entry and again on return, so an earlier result can be passed as crc to continue
  // over the next block: the CRC of A, passed in with B, gives the CRC of A followed by B. With
  // size 0 the value comes back unchanged.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = t[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// [SECTION] writing
std::unique_ptr<InputRecorder> InputRecorder::Create(const std::filesystem::path& path,
                                                     const nlohmann::ordered_json& header,
                                                     std::string* error) {
  // An earlier recording may be replaced; any other file is someone's data
  // (a mistyped --record naming the prefs file, a summary) and is kept.
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    // Eleven bytes: the ten of the magic and the space after it. A shorter file, even an empty
    // one, fails the read and is refused as well.
    std::string start(std::strlen(kInputRecordMagic) + 1, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    if (!in || start != std::string(kInputRecordMagic) + " ") {
      if (error)
        *error = "RECORD: " + path.string() +
                 " exists and is not a recording; it is left as it is (record into a new file)";
      return nullptr;
    }
  }
  std::unique_ptr<InputRecorder> r(new InputRecorder());
  r->path_ = path;
  // Opening with "wb" empties the file, so the check above has to come first.
  r->file_ = std::fopen(path.string().c_str(), "wb");
  if (!r->file_) {
    if (error) *error = "RECORD: cannot write " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  const std::string magic =
      std::string(kInputRecordMagic) + " " + std::to_string(kInputRecordVersion) + "\n";
  // The header goes out before any event can be added, because the reader insists on it as chunk
  // 0.
  const bool ok = std::fwrite(magic.data(), 1, magic.size(), r->file_) == magic.size() &&
                  r->WriteChunk('H', header.dump());
  if (!ok) {
    if (error) *error = "RECORD: cannot write " + path.string() + ": " + std::strerror(errno);
    // Dropping the recorder here runs its destructor, which closes the file.
    return nullptr;
  }
  return r;
}

InputRecorder::~InputRecorder() {
  // Comes first so that the feed no longer holds a callback into this object. After Finish the
  // file is already null and the rest is skipped.
  Stop();
  if (file_) {
    FlushChunk();
    std::fclose(file_);
  }
}

void InputRecorder::Start() {
  if (listening_) return;
  listening_ = true;
  // The callback captures this, so it must be removed before the recorder goes away; the
  // destructor sees to that through Stop.
  Input::SetFeedListener([this](const InputFeed& feed) {
    const Runtime* rt = Runtime::Current();
    Add({.frame = Time::frameCount(), .inFrame = rt && rt->insideFrame(), .feed = feed});
  });
}

void InputRecorder::Stop() {
  // Without this check, a recorder that never started would clear a listener set by something
  // else.
  if (!listening_) return;
  listening_ = false;
  Input::SetFeedListener(nullptr);
}

// The event keeps inFrame at false, which is what lets FeedBeforeFrame pick it up and return the
// step before the frame runs.
void InputRecorder::AddFrameStep(float step) {
  InputRecordEvent e;
  e.frame = Time::frameCount();
  e.kind = InputRecordEvent::Kind::FrameStep;
  e.step = step;
  Add(e);
}

void InputRecorder::AddScreenSize(int width, int height) {
  InputRecordEvent e;
  e.frame = Time::frameCount();
  e.kind = InputRecordEvent::Kind::ScreenSize;
  e.width = width;
  e.height = height;
  Add(e);
}

void InputRecorder::Add(const InputRecordEvent& event) {
  // After Finish, events are dropped and not counted.
  if (!file_) return;
  // A first frame of -1 means the chunk is empty. With a chunk begun at frame 100, an event at 129
  // still joins it, while one at 130 flushes it first and begins the next.
  if (chunkFirstFrame_ >= 0 &&
      (event.frame - chunkFirstFrame_ >= kChunkFrames || pending_.size() >= kChunkBytes))
    FlushChunk();
  if (chunkFirstFrame_ < 0) chunkFirstFrame_ = event.frame;
  Encode(pending_, event, lastFrame_);
  lastFrame_ = event.frame;
  ++events_;
}

void InputRecorder::FlushChunk() {
  // The result of the write is not looked at here: a failure stays in failed_ until Finish reports
  // it. lastFrame_ is deliberately left alone, since deltas run on across chunks.
  if (pending_.empty()) return;
  WriteChunk('E', pending_);
  pending_.clear();
  chunkFirstFrame_ = -1;
}

bool InputRecorder::WriteChunk(char type, const std::string& payload) {
  // One failed write stops all later ones, so no chunk follows a half-written one.
  if (!file_ || failed_) return false;
  std::string chunk(1, type);
  // The length counts the payload alone, while the checksum below also covers the type and length
  // bytes in front of it.
  PutVarint(chunk, payload.size());
  chunk += payload;
  const uint32_t crc = Crc32(chunk.data(), chunk.size());
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
  // Flushed at once: a run that crashes keeps every chunk written before.
  failed_ =
      std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size() || std::fflush(file_) != 0;
  return !failed_;
}

bool InputRecorder::Finish(const nlohmann::ordered_json& end, std::string* error) {
  Stop();
  if (!file_) return false;
  // Pending events must go out before the end record, as the reader refuses any data after it.
  FlushChunk();
  WriteChunk('Z', end.dump());
  const bool closed = std::fclose(file_) == 0;
  // Keeps the destructor from closing the file a second time, and makes a repeated Finish return
  // false with error untouched.
  file_ = nullptr;
  if (failed_ || !closed) {
    if (error) *error = "RECORD: cannot write " + path_.string() + " (the disk may be full)";
    return false;
  }
  return true;
}

// [SECTION] reading
namespace {

// Appends to out and moves frame along, so the caller must pass the same frame variable for
// successive chunks. On a fault, the events decoded before it stay in out.
bool DecodeEvents(const std::string& data, size_t begin, size_t end, int& frame,
                  std::vector<InputRecordEvent>& out, std::string& field) {
  Cursor c(data, begin, end);
  while (c.more()) {
    const size_t index = out.size();
    auto fail = [&](const std::string& what) {
      field = "event " + std::to_string(index) + " (byte " + std::to_string(c.at()) + "): " + what;
      return false;
    };
    uint8_t tag = 0;
    uint64_t delta = 0;
    if (!c.Byte(tag) || !c.Varint(delta)) return fail("frame: cut short");
    InputRecordEvent e;
    const uint8_t code = tag & 0x0f;
    // The top bit is unused by Encode, so a tag that has it set is refused along with codes past
    // the last one.
    if ((tag & 0x80) || code > kScreenSizeCode)
      return fail("kind: unknown (" + std::to_string(tag) + ")");
    const int64_t next = static_cast<int64_t>(frame) + UnZigZag(delta);
    // The encoding can express a step back, but playback moves through the list in one direction
    // and needs frames that do not decrease.
    if (next < frame || next > std::numeric_limits<int>::max())
      return fail("frame: goes back or out of range (" + std::to_string(next) + ")");
    e.frame = frame = static_cast<int>(next);
    e.inFrame = tag & kFlagInFrame;
    e.feed.down = tag & kFlagDown;
    e.feed.pointer = (tag & kFlagTouch) ? PointerKind::Touch : PointerKind::Mouse;
    auto finite = [](float v) { return std::isfinite(v); };
    if (code == kFrameStepCode) {
      e.kind = InputRecordEvent::Kind::FrameStep;
      if (!c.Float(e.step)) return fail("step: cut short");
      // The finite test is needed for NaN, which would pass both comparisons.
      if (!finite(e.step) || e.step < 0 || e.step > 3600)
        return fail("step: not a frame step in seconds");
    } else if (code == kScreenSizeCode) {
      e.kind = InputRecordEvent::Kind::ScreenSize;
      uint64_t w = 0, h = 0;
      if (!c.Varint(w) || !c.Varint(h)) return fail("size: cut short");
      // Checked while still unsigned 64-bit, before the casts to int, so the casts cannot change
      // the number.
      if (w < 1 || h < 1 || w > 65535 || h > 65535) return fail("size: outside 1-65535 px");
      e.width = static_cast<int>(w);
      e.height = static_cast<int>(h);
    } else {
      e.feed.kind = static_cast<InputFeed::Kind>(code);
      switch (e.feed.kind) {
        case InputFeed::Kind::Key:
        case InputFeed::Kind::MouseButton: {
          uint64_t v = 0;
          if (!c.Varint(v)) return fail("code: cut short");
          // Mouse buttons are 0 to 2; keys run up to but not including KeyCode::kCount.
          const uint64_t limit =
              e.feed.kind == InputFeed::Kind::Key ? static_cast<uint64_t>(KeyCode::kCount) : 3;
          if (v >= limit) return fail("code: no such key or button (" + std::to_string(v) + ")");
          e.feed.code = static_cast<int>(v);
          break;
        }
        case InputFeed::Kind::Pointer:
        case InputFeed::Kind::PointerPosition:
        case InputFeed::Kind::GamepadStick:
          if (!c.Float(e.feed.value.x) || !c.Float(e.feed.value.y)) return fail("value: cut short");
          if (!finite(e.feed.value.x) || !finite(e.feed.value.y)) return fail("value: not finite");
          break;
        default:
          break;
      }
    }
    out.push_back(e);
  }
  return true;
}

}  // namespace

bool ReadInputRecording(const std::filesystem::path& path, InputRecording& out,
                        std::string* error) {
  // Clears what an earlier read left. After a failure, out may still hold the chunks accepted
  // before the fault, so the return value decides whether to use it.
  out = InputRecording{};
  const std::string name = path.string();
  auto fail = [&](const std::string& what) {
    if (error) *error = "REPLAY: " + name + ": " + what;
    return false;
  };
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read the file (" + ec.message() + ")");
  if (size > kMaxFileBytes)
    return fail("larger than any recording (" + std::to_string(size) + " bytes)");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read the file");
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The magic line.
  const std::string magic = kInputRecordMagic;
  const size_t eol = data.find('\n');
  if (data.compare(0, magic.size(), magic) != 0 || eol == std::string::npos || eol > 32)
    return fail("magic line: not a recording of this game (it does not start with \"" + magic +
                " \")");
  // Keeps the space: for "TURFREPLAY 1" the newline is at 12, the version is " 1" and the first
  // chunk starts at byte 13.
  const std::string version = data.substr(magic.size(), eol - magic.size());
  if (version != " " + std::to_string(kInputRecordVersion))
    return fail("magic line: format version '" + version.substr(version.empty() ? 0 : 1) +
                "'; this build reads version " + std::to_string(kInputRecordVersion));

  size_t at = eol + 1;
  int chunkIndex = 0;
  // Lives outside the loop because the first delta of a chunk counts from the last event of the
  // chunk before.
  int frame = 0;
  bool ended = false;
  while (at < data.size()) {
    const size_t start = at;
    const std::string where =
        "chunk " + std::to_string(chunkIndex) + " (byte " + std::to_string(start) + ")";
    if (ended) return fail(where + ": data after the end record");
    const char type = data[at++];
    Cursor c(data, at, data.size());
    uint64_t length = 0;
    // The order matters: the size limit is tested first, so adding the 4 checksum bytes to the
    // length cannot wrap around.
    if (!c.Varint(length) || length > kMaxChunkBytes || data.size() - c.at() < length + 4)
      return fail(where + ": cut short or damaged length (the file is truncated or damaged)");
    const size_t payload = c.at();
    const size_t payloadEnd = payload + static_cast<size_t>(length);
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
      stored |= static_cast<uint32_t>(static_cast<uint8_t>(data[payloadEnd + i])) << (8 * i);
    // Runs from the type byte to the end of the payload, and before any of it is interpreted, so a
    // damaged chunk is reported as damage and not as an odd event.
    if (Crc32(data.data() + start, payloadEnd - start) != stored)
      return fail(where + ": checksum does not match (the file is damaged)");
    at = payloadEnd + 4;
    const std::string text = data.substr(payload, payloadEnd - payload);
    if (chunkIndex == 0 && type != 'H') return fail(where + ": expected the header first");
    switch (type) {
      case 'H': {
        if (chunkIndex != 0) return fail(where + ": a second header");
        // With exceptions turned off, bad JSON yields a discarded value, which the object test
        // below rejects.
        out.header = nlohmann::json::parse(text, nullptr, false);
        if (!out.header.is_object()) return fail(where + ": header: not a JSON object");
        break;
      }
      case 'E': {
        std::string field;
        if (!DecodeEvents(data, payload, payloadEnd, frame, out.events, field))
          return fail(where + ": " + field);
        break;
      }
      case 'Z': {
        nlohmann::json end = nlohmann::json::parse(text, nullptr, false);
        if (!end.is_object()) return fail(where + ": end: not a JSON object");
        out.end = std::move(end);
        ended = true;
        break;
      }
      default:
        return fail(where + ": unknown chunk type " + std::to_string(static_cast<uint8_t>(type)));
    }
    ++chunkIndex;
  }
  if (chunkIndex == 0) return fail("header: missing (the file is truncated)");
  // A file that stops right after a whole chunk is accepted with end left unset; one cut inside a
  // chunk has already failed above.
  return true;
}

// [SECTION] playing back
InputPlayer::InputPlayer(std::vector<InputRecordEvent> events) : events_(std::move(events)) {}

// Otherwise the hook would keep a pointer to a destroyed player.
InputPlayer::~InputPlayer() { Stop(); }

// Takes over from whichever player was active. The position is not rewound, so starting again
// after Stop carries on at the next event.
void InputPlayer::Start() { Playing() = this; }

void InputPlayer::Stop() {
  // Clears the slot only when it is still this player's, so destroying an older player leaves a
  // newer one running.
  if (Playing() == this) Playing() = nullptr;
}

void InputPlayer::Apply(const InputRecordEvent& e, std::optional<float>* step) {
  switch (e.kind) {
    case InputRecordEvent::Kind::Feed:
      Input::Feed(e.feed);
      break;
    case InputRecordEvent::Kind::FrameStep:
      // FeedInFrame passes null, because by then the step of the running frame has been chosen. If
      // a frame holds several steps, the last one wins.
      if (step) *step = e.step;
      break;
    case InputRecordEvent::Kind::ScreenSize:
      Screen::SetSize(e.width, e.height);
      break;
  }
}

// Given events at frame 5 before, 5 in-frame and 6 before, the call for 5 applies the first and
// stops at the second. The hook then applies that one and stops at frame 6, which waits for the
// next call.
std::optional<float> InputPlayer::FeedBeforeFrame(int frame) {
  std::optional<float> step;
  // Anything still waiting from an earlier frame (there is none in a file
  // this build wrote) goes now rather than never.
  while (next_ < events_.size() && events_[next_].frame <= frame &&
         (!events_[next_].inFrame || events_[next_].frame < frame))
    Apply(events_[next_++], &step);
  return step;
}

void InputPlayer::FeedInFrame(int frame) {
  // Stops at the first event that does not match; an in-frame event whose frame has passed is left
  // to the next FeedBeforeFrame.
  while (next_ < events_.size() && events_[next_].frame == frame && events_[next_].inFrame)
    Apply(events_[next_++], nullptr);
}

}  // namespace engine
