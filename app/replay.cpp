/*
 * Records a run's input together with what is needed to repeat it, and sets up a later run from
 * such a recording. On the recording side, Create writes a header (flags, clock start, screen
 * size, asset hashes, prefs), BeforeFrame adds size changes and frame steps, and Finish closes
 * with the frame count and a hash of the summary. On the replay side, Load checks the header and
 * overwrites the caller's options, PreparePrefs matches the stored progress, Start and BeforeFrame
 * feed the events, and CheckSummary compares the outcome. Load must succeed before the rest, and
 * Start must precede BeforeFrame, which uses the player it creates.
 */
#include "app/replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"

namespace fs = std::filesystem;

// FNV-1a: xor the byte in, then multiply, with unsigned wrap-around. The running hash is a
// parameter, so a file hashed in chunks gives the same result as in one piece. With size 0 the
// hash passed in comes back unchanged, which is how DescribeContent obtains a start value. Any
// change here makes existing recordings fail their comparisons.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Zero-padded to 16 digits, so 255 becomes "00000000000000ff"; the buffer holds one more for the
// terminator. Hashes are compared as text, so recording and replay must both format them here.
std::string Hex64(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// [SECTION] content and prefs
nlohmann::ordered_json DescribeContent(const fs::path& assets) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code forms make a folder that cannot be walked end the loop instead of throwing.
  // generic_string gives forward slashes, so the names match between platforms.
  for (auto it = fs::recursive_directory_iterator(assets, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), assets).generic_string());
  // Directory iteration comes in no specified order; without the sort the same assets could give a
  // different overall hash on another machine.
  std::sort(files.begin(), files.end());
  nlohmann::ordered_json list = nlohmann::ordered_json::object();
  uint64_t whole = Fnv1a64(nullptr, 0);
  std::vector<char> buffer(1 << 16);
  for (const std::string& rel : files) {
    std::ifstream in(assets / rel, std::ios::binary);
    uint64_t h = Fnv1a64(nullptr, 0);
    // The last, short read sets the stream's fail state but gcount still holds its bytes, so the
    // tail is hashed before the loop ends. A file of 100000 bytes takes reads of 65536 and 34464.
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      h = Fnv1a64(buffer.data(), static_cast<size_t>(in.gcount()), h);
    }
    const std::string hex = Hex64(h);
    list[rel] = hex;
    // A file name cannot contain a NUL, so the end of the name and the start of its hash cannot be
    // confused. The overall hash thus covers names as well as contents, and a rename changes it.
    const std::string line = rel + '\0' + hex + '\n';
    whole = Fnv1a64(line.data(), line.size(), whole);
  }
  nlohmann::ordered_json content;
  content["hash"] = Hex64(whole);
  content["files"] = std::move(list);
  return content;
}

namespace {

// A text field of a recording, "" when it is missing or not text (json's own
// value() throws on a field of another type, and the file is outside input).
std::string TextField(const nlohmann::json& in, const char* key) {
  const auto it = in.find(key);
  return it != in.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Returns "" for equal content, otherwise a phrase that starts with the field's name, since Load
// puts it straight after "header field". Equal overall hashes settle it without looking at the
// file lists.
std::string CompareContent(const nlohmann::json& recorded, const nlohmann::ordered_json& now) {
  if (!recorded.is_object() || !recorded.contains("files") || !recorded["files"].is_object())
    return "content.files: missing";
  const nlohmann::json& was = recorded["files"];
  const nlohmann::ordered_json& is = now["files"];
  if (TextField(recorded, "hash") == now["hash"].get<std::string>()) return "";
  std::vector<std::string> differ;
  // The recorded names come from the file: shown escaped, never as they stand.
  auto shown = [](const std::string& path) { return engine::EscapeForLog(path, 200); };
  for (auto& [path, hash] : was.items()) {
    if (!is.contains(path))
      differ.push_back(shown(path) + " is gone");
    else if (hash != is[path])
      differ.push_back(shown(path) + " has changed");
  }
  for (auto& [path, hash] : is.items())
    if (!was.contains(path)) differ.push_back(shown(path) + " is new");
  // Reached when every file matches but the overall hash does not, for example when the header's
  // hash field is absent or is not text.
  if (differ.empty()) return "content.hash: differs from the assets folder's";
  // Only the first difference is named: with three it reads "content.files: NAME has changed (and
  // 2 more)". Files gone or changed are gathered before new ones, so a new file is named only when
  // nothing else differs.
  std::string line = "content.files: " + differ.front();
  if (differ.size() > 1) line += " (and " + std::to_string(differ.size() - 1) + " more)";
  return line;
}

// Rows keep the store's own order, and PreparePrefs compares them position by position. The kind
// is written beside the value because JSON alone would not keep an int apart from a float.
nlohmann::ordered_json DescribePrefs(const engine::PrefsStore& store) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& e : store.Entries()) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    row.push_back(e.key);
    row.push_back(std::string(engine::PrefKindName(e.kind)));
    switch (e.kind) {
      case engine::PrefKind::Int:
        row.push_back(e.intValue);
        break;
      case engine::PrefKind::Float:
        row.push_back(static_cast<double>(e.floatValue));
        break;
      case engine::PrefKind::String:
        row.push_back(e.stringValue);
        break;
    }
    list.push_back(std::move(row));
  }
  return list;
}

// [SECTION] recording
namespace {

// Load reads these names back, so the two must change together. Network is left out when the flag
// was not given, and Load treats it as optional; frames and seconds are written for information,
// as the replay's end comes from the end record or the last event.
nlohmann::ordered_json RecordedFlags(const GameOptions& o) {
  nlohmann::ordered_json f;
  f["headless"] = o.headless;
  // A run without --scene is written as scene 0, because Load requires the field.
  f["scene"] = o.scene.value_or(0);
  // A float held as a double is exact, and comes back as the same float.
  f["fixed_dt"] = static_cast<double>(o.fixedDt);
  f["fixed_dt_given"] = o.fixedDtGiven;
  f["seed"] = std::to_string(o.seed);  // a string: JSON readers lose 64-bit numbers
  f["autoplay"] = o.autoplay;
  f["dev"] = o.dev;
  if (o.network) f["network"] = *o.network;
  if (o.frames) f["frames"] = *o.frames;
  if (o.seconds) f["seconds"] = *o.seconds;
  return f;
}

}  // namespace

// o.record must be set. Returns null, with the error logged, when the file cannot be created.
// Describing the content reads every asset file through, so this takes time in proportion to the
// assets folder.
std::unique_ptr<RunRecorder> RunRecorder::Create(const GameOptions& o, const fs::path& assets,
                                                 const engine::PrefsStore& prefs,
                                                 int64_t clockStartMicros) {
  nlohmann::ordered_json header;
  header["game"] = "turf";
  header["flags"] = RecordedFlags(o);
  header["clock_start_us"] = clockStartMicros;
  header["screen"] = {engine::Screen::width(), engine::Screen::height()};
  header["content"] = DescribeContent(assets);
  header["prefs"] = DescribePrefs(prefs);
  std::string error;
  auto file = engine::InputRecorder::Create(*o.record, header, &error);
  if (!file) {
    engine::LogError(error);
    return nullptr;
  }
  std::unique_ptr<RunRecorder> r(new RunRecorder());
  r->file_ = std::move(file);
  // The same size the header carries, so BeforeFrame writes a size only once it has changed.
  r->width_ = engine::Screen::width();
  r->height_ = engine::Screen::height();
  r->file_->Start();
  engine::Log("RECORD: recording the run's input into " + *o.record);
  return r;
}

// A size is written only when it differs from the last one written: going from 1280x720 to
// 1920x1080 adds one record, and later frames add none until the next change. A frame without a
// realStep adds no step.
void RunRecorder::BeforeFrame(std::optional<float> realStep) {
  if (engine::Screen::width() != width_ || engine::Screen::height() != height_) {
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    file_->AddScreenSize(width_, height_);
  }
  if (realStep) file_->AddFrameStep(*realStep);
}

bool RunRecorder::Finish(int frames, int status, const std::string& summary) {
  nlohmann::ordered_json end;
  end["frames"] = frames;
  end["status"] = status;
  // The autoplayer does not play during a replay, so its verdict must travel in the file for the
  // replay to report.
  if (AutoplayInstalled())
    end["autoplay"] = {{"undecided", AutoplayUndecided()}, {"ended_by_key", AutoplayEndedByKey()}};
  // The hash is enough for CheckSummary to tell whether the outcome matches; the summary's text is
  // not stored.
  end["summary_fnv"] = Hex64(Fnv1a64(summary.data(), summary.size()));
  std::string error;
  const size_t events = file_->eventCount();
  if (!file_->Finish(end, &error)) {
    engine::LogError(error);
    return false;
  }
  engine::Log("RECORD: " + std::to_string(events) + " input events over " + std::to_string(frames) +
              " frames in " + file_->path().string());
  return true;
}

// [SECTION] replaying
namespace {

// Reads the header's fields, each fault naming the file and the field.
class HeaderReader {
 public:
  // The label opens the field's part of the message, so the same checks serve the header and, in
  // Load, the end record.
  HeaderReader(const std::string& file, std::string label = "header field")
      : file_(file), label_(std::move(label)) {}
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

  // After the first fault every call returns null, so a caller can read many fields in a row and
  // test ok() once at the end. Null with ok() still true means an optional field is absent. The
  // pointer refers into the JSON passed in and must not outlive it.
  const nlohmann::json* Field(const nlohmann::json& in, const std::string& path,
                              const std::string& key, bool required = true) {
    if (!ok()) return nullptr;
    if (!in.is_object() || !in.contains(key)) {
      if (required) Fail(path + key, "missing");
      return nullptr;
    }
    return &in[key];
  }
  // The field is required, so a null v means an error is set, and testing ok() first keeps v from
  // being dereferenced. A wrong type gives false in the same way.
  bool Bool(const nlohmann::json& in, const std::string& path, const std::string& key) {
    const nlohmann::json* v = Field(in, path, key);
    if (v && !v->is_boolean()) Fail(path + key, "expected true or false");
    return ok() && v->get<bool>();
  }
  // The type is tested before the value is fetched, since get would quietly convert 2.5 to 2. An
  // absent optional field and a fault both give def; ok() tells them apart.
  int64_t Whole(const nlohmann::json& in, const std::string& path, const std::string& key,
                int64_t min, int64_t max, bool required = true, int64_t def = 0) {
    const nlohmann::json* v = Field(in, path, key, required);
    if (!v) return def;
    if (!v->is_number_integer() || v->get<int64_t>() < min || v->get<int64_t>() > max) {
      Fail(path + key,
           "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
      return def;
    }
    return v->get<int64_t>();
  }
  // Gives min on a fault, so the caller holds a value within range until it checks ok(). A JSON
  // integer is accepted as a number too.
  double Number(const nlohmann::json& in, const std::string& path, const std::string& key,
                double min, double max) {
    const nlohmann::json* v = Field(in, path, key);
    if (!v) return min;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min ||
        v->get<double>() > max) {
      Fail(path + key,
           "expected a number from " + std::to_string(min) + " to " + std::to_string(max));
      return min;
    }
    return v->get<double>();
  }
  // The first fault is kept and later ones are dropped, giving a message such as "REPLAY: FILE:
  // header field flags.seed: missing".
  void Fail(const std::string& field, const std::string& what) {
    if (ok()) error_ = "REPLAY: " + file_ + ": " + label_ + " " + field + ": " + what;
  }

 private:
  std::string file_;
  std::string label_;
  std::string error_;
};

}  // namespace

// o.replay must be set. The recorded values are written into o as they are read, so after a null
// return o may hold some of them and should not be used for a run.
std::unique_ptr<RunReplay> RunReplay::Load(GameOptions& o, const fs::path& assets) {
  std::unique_ptr<RunReplay> r(new RunReplay());
  r->file_ = *o.replay;
  std::string error;
  if (!engine::ReadInputRecording(r->file_, r->recording_, &error)) {
    engine::LogError(error);
    return nullptr;
  }
  const nlohmann::json& h = r->recording_.header;
  HeaderReader read(r->file_);
  if (TextField(h, "game") != "turf") read.Fail("game", "not a recording of this game");
  const nlohmann::json* flags = read.Field(h, "", "flags");
  if (flags && !flags->is_object()) read.Fail("flags", "expected an object");
  // Checked here rather than with the later fields because flags is dereferenced next, and ok()
  // guarantees that it is present and an object.
  if (!read.ok()) {
    engine::LogError(read.error());
    return nullptr;
  }
  const nlohmann::json& f = *flags;
  // Kept in the replay and not copied to o.headless, so a headless recording can be watched in a
  // window.
  r->recordedHeadless_ = read.Bool(f, "flags.", "headless");
  o.scene = static_cast<int>(read.Whole(f, "flags.", "scene", 0, std::numeric_limits<int>::max()));
  // The flag's range as the float the step was kept in: --fixed-dt 0.0001 is
  // recorded as the float nearest to it, a hair below 0.0001.
  o.fixedDt = static_cast<float>(read.Number(
      f, "flags.", "fixed_dt", static_cast<float>(kMinFixedDt), static_cast<float>(kMaxFixedDt)));
  o.fixedDtGiven = read.Bool(f, "flags.", "fixed_dt_given");
  o.autoplay = false;  // the file plays; the autoplayer only lends its verdict
  r->autoplay_ = read.Bool(f, "flags.", "autoplay");
  o.dev = read.Bool(f, "flags.", "dev");
  // Read with the same strict reader as --seed; its message is replaced by one naming the header
  // field. On a fault value stays 0, and the ok() check further down ends the load.
  if (const nlohmann::json* seed = read.Field(f, "flags.", "seed")) {
    std::string message;
    uint64_t value = 0;
    if (!seed->is_string() || !ParseWholeFlag("seed", seed->get<std::string>(),
                                              std::numeric_limits<uint64_t>::max(), value, message))
      read.Fail("flags.seed", "expected a whole number of 0 to 18446744073709551615 as text");
    o.seed = value;
  }
  if (const nlohmann::json* network = read.Field(f, "flags.", "network", false)) {
    // Anything but text becomes "", which the next test refuses like an unknown word.
    const std::string n = network->is_string() ? network->get<std::string>() : "";
    if (n != "auto" && n != "on" && n != "off")
      read.Fail("flags.network", "expected auto, on or off");
    o.network = n;
  }
  // Headless runs and runs given --fixed-dt stepped by a fixed amount; for other runs the steps
  // come from the recorded frames.
  r->fixedStep_ = r->recordedHeadless_ || o.fixedDtGiven;
  // The replay ends where the recording does, not where its flags said.
  o.frames.reset();
  o.seconds.reset();
  // Half the int64 range leaves headroom for adding elapsed time to the start without overflow.
  r->clockStart_ = read.Whole(h, "", "clock_start_us", std::numeric_limits<int64_t>::min() / 2,
                              std::numeric_limits<int64_t>::max() / 2);
  if (const nlohmann::json* screen = read.Field(h, "", "screen")) {
    // Array, length and type are tested before the values are fetched, as get throws on a type it
    // cannot convert.
    if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
        !(*screen)[1].is_number_integer() || (*screen)[0].get<int>() < 1 ||
        (*screen)[1].get<int>() < 1 || (*screen)[0].get<int>() > 65535 ||
        (*screen)[1].get<int>() > 65535)
      read.Fail("screen", "expected [width, height] in pixels");
    else
      r->width_ = (*screen)[0].get<int>(), r->height_ = (*screen)[1].get<int>();
  }
  // Only the outer shape is checked here; PreparePrefs checks the rows.
  if (const nlohmann::json* prefs = read.Field(h, "", "prefs"); prefs && !prefs->is_array())
    read.Fail("prefs", "expected a list of [key, kind, value]");
  const nlohmann::json* content = read.Field(h, "", "content");
  if (!read.ok()) {
    engine::LogError(read.error());
    return nullptr;
  }
  // Other content would play another game under the same input.
  if (std::string differs = CompareContent(*content, DescribeContent(assets)); !differs.empty()) {
    engine::LogError("REPLAY: " + r->file_ + ": header field " + differs +
                     " (the recording was made with other assets than " + assets.string() + ")");
    return nullptr;
  }

  r->end_ = r->recording_.end;
  // The event list is taken to be in frame order, so its last entry bounds the run. An end record
  // claiming fewer frames is refused: with the last event at frame 300, 299 fails and 300 passes.
  const int lastEvent = r->recording_.events.empty() ? 0 : r->recording_.events.back().frame;
  if (r->end_) {
    HeaderReader end(r->file_, "end record field");
    r->endFrame_ = static_cast<int>(end.Whole(*r->end_, "", "frames", lastEvent, kMaxFrames));
    if (r->end_->contains("autoplay")) {
      // The results are dropped on purpose: these calls make sure both fields are booleans, since
      // autoplayUndecided and autoplayEndedByKey read them with value(), which throws on another
      // type.
      end.Bool((*r->end_)["autoplay"], "autoplay.", "undecided");
      end.Bool((*r->end_)["autoplay"], "autoplay.", "ended_by_key");
    }
    if (!end.ok()) {
      engine::LogError(end.error());
      return nullptr;
    }
  } else {
    // One past the last event, so that its frame is still played: a last event at frame 299 gives
    // 300, and a recording without events gives 1.
    r->endFrame_ = lastEvent + 1;
    engine::LogWarning("REPLAY: " + r->file_ +
                       ": no end record (the recorded run was stopped before it ended); playing to "
                       "frame " +
                       std::to_string(r->endFrame_) + ", the last input recorded");
  }
  engine::Log("REPLAY: " + r->file_ + ": " + std::to_string(r->recording_.events.size()) +
              " input events over " + std::to_string(r->endFrame_) + " frames");
  return r;
}

// An empty store is filled from the recording, a store equal to it is accepted, and a store with
// other contents is refused and left untouched. Load must have succeeded, as it checked that prefs
// is a list.
bool RunReplay::PreparePrefs(engine::PrefsStore& store) {
  const nlohmann::json& rows = recording_.header["prefs"];
  // Checked row by row before anything is written.
  std::vector<engine::PrefsStore::Entry> wanted;
  for (size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& row = rows[i];
    const std::string field = "prefs[" + std::to_string(i) + "]";
    auto bad = [&](const std::string& what) {
      engine::LogError("REPLAY: " + file_ + ": header field " + field + ": " + what);
      return false;
    };
    if (!row.is_array() || row.size() != 3 || !row[0].is_string() || !row[1].is_string())
      return bad("expected [key, kind, value]");
    engine::PrefsStore::Entry e;
    e.key = row[0].get<std::string>();
    const std::string kind = row[1].get<std::string>();
    // The range is tested on the 64-bit value before it is narrowed, so 2147483648 is refused
    // instead of wrapping to a negative number.
    if (kind == "int" && row[2].is_number_integer() && row[2].get<int64_t>() >= INT32_MIN &&
        row[2].get<int64_t>() <= INT32_MAX) {
      e.kind = engine::PrefKind::Int;
      e.intValue = row[2].get<int>();
    } else if (kind == "float" && row[2].is_number() && std::isfinite(row[2].get<double>())) {
      e.kind = engine::PrefKind::Float;
      e.floatValue = static_cast<float>(row[2].get<double>());
    } else if (kind == "string" && row[2].is_string()) {
      e.kind = engine::PrefKind::String;
      e.stringValue = row[2].get<std::string>();
    } else {
      return bad("kind and value do not match (int, float or string)");
    }
    wanted.push_back(std::move(e));
  }
  // The kind counts as well as the value, so int 1 and float 1 differ. Floats can be compared
  // exactly because they were recorded as doubles without loss.
  auto same = [](const engine::PrefsStore::Entry& a, const engine::PrefsStore::Entry& b) {
    return a.key == b.key && a.kind == b.kind && a.intValue == b.intValue &&
           a.floatValue == b.floatValue && a.stringValue == b.stringValue;
  };
  const std::vector<engine::PrefsStore::Entry> held = store.Entries();
  if (held.empty()) {
    for (const auto& e : wanted) {
      switch (e.kind) {
        case engine::PrefKind::Int:
          store.SetInt(e.key, e.intValue);
          break;
        case engine::PrefKind::Float:
          store.SetFloat(e.key, e.floatValue);
          break;
        case engine::PrefKind::String:
          store.SetString(e.key, e.stringValue);
          break;
      }
    }
    store.Commit();
    return true;
  }
  // This form of std::equal also compares the lengths, so an extra key on either side counts as a
  // difference.
  if (std::equal(held.begin(), held.end(), wanted.begin(), wanted.end(), same)) return true;
  std::string key;
  // Finds the first differing position to name in the message. If the store holds a, b and the
  // recording only a, position 1 is past the recorded rows and the store's b is named.
  for (size_t i = 0; i < std::max(held.size(), wanted.size()); ++i)
    if (i >= held.size() || i >= wanted.size() || !same(held[i], wanted[i])) {
      key = i < wanted.size() ? wanted[i].key : held[i].key;
      break;
    }
  engine::LogError("REPLAY: " + file_ +
                   ": header field prefs: the data directory's stored progress (" +
                   store.FilePath().string() + ") is not the one the run started from (key \"" +
                   engine::EscapeForLog(key) +
                   "\" differs); replay into an empty --data-dir, which is left as it is here");
  return false;
}

// False also when the recording has no end record or was made without the autoplayer.
bool RunReplay::autoplayUndecided() const {
  return end_ && end_->contains("autoplay") && (*end_)["autoplay"].value("undecided", false);
}

bool RunReplay::autoplayEndedByKey() const {
  return end_ && end_->contains("autoplay") && (*end_)["autoplay"].value("ended_by_key", false);
}

// Sets the recorded starting size before the first frame, so the game does not begin with the
// replaying machine's own.
void RunReplay::Start() {
  player_ = std::make_unique<engine::InputPlayer>(recording_.events);
  player_->Start();
  engine::Screen::SetSize(width_, height_);
}

// The size is set again each frame so that resizing the window during a replay does not reach the
// game. Reading it back after the feed picks up a recorded size change, which the next call then
// holds. Returns the recorded step, or nothing when the frame has none.
std::optional<float> RunReplay::BeforeFrame(int frame) {
  engine::Screen::SetSize(width_, height_);
  std::optional<float> step = player_->FeedBeforeFrame(frame);
  width_ = engine::Screen::width();
  height_ = engine::Screen::height();
  return step;
}

// A mismatch is logged as a warning and nothing more; the function returns no status. Without an
// end record or a stored hash there is nothing to compare, and it stays silent.
void RunReplay::CheckSummary(const std::string& summary) const {
  if (engine::Time::frameCount() < endFrame_) {
    // The window was closed before the end: a shorter run, not another one.
    engine::Log("REPLAY: " + file_ + ": stopped at frame " +
                std::to_string(engine::Time::frameCount()) + " of " + std::to_string(endFrame_));
    return;
  }
  if (!end_ || !end_->contains("summary_fnv")) return;
  const std::string now = Hex64(Fnv1a64(summary.data(), summary.size()));
  if ((*end_)["summary_fnv"] != now)
    engine::LogWarning("REPLAY: " + file_ +
                       ": the replayed run ended otherwise than the recorded one (its summary "
                       "differs): the game's code has changed since the recording");
}
