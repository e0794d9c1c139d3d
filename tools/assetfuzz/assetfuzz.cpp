// assetfuzz: a mutation fuzzer for the game's assets.
//
// Each input is a copy of the shipped assets with one to three files mutated
// (fields deleted, wrong types, huge and non-finite numbers, deep nesting,
// missing and cyclic templates, unknown components, bad bytes). The game runs
// `--validate` on it and then a short headless autoplay. A crash, a hang past
// the time limit, a sanitizer report or an unexpected exit status fails the
// input; its files are kept and the line to replay it is printed.
//
// Inputs are numbered; input N of seed S is always the same files, so
//   assetfuzz --game build/asan/app/turf --assets assets --seed S --case N
// replays one failure.
//
// [SECTION] randomness and options
// [SECTION] mutations
// [SECTION] running the game
// [SECTION] the loop
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

// [SECTION] randomness and options

// splitmix64: small, good enough, and the same everywhere, so a seed replays.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
  bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[Below(v.size())];
  }
};

struct Options {
  fs::path game;
  fs::path assets;
  fs::path work = fs::temp_directory_path() / "turf-assetfuzz";
  fs::path out;  // failing inputs are kept here (default: <work>/failures)
  double seconds = 60;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::optional<uint64_t> onlyCase;
  int jobs = 2;
  int frames = 300;
  bool verbose = false;
  double timeout = 90;  // [s] per run of the game; past it the input counts as a hang
};

void Usage() {
  std::fprintf(stderr,
               "usage: assetfuzz --game TURF --assets DIR [--work DIR] [--out DIR] [--seconds S]\n"
               "                 [--seed N] [--case N] [--jobs N] [--frames N] [--timeout S] [--verbose]\n");
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    try {
      if (a == "--verbose") o.verbose = true;
      else if (a == "--game" && (v = value())) o.game = v;
      else if (a == "--assets" && (v = value())) o.assets = v;
      else if (a == "--work" && (v = value())) o.work = v;
      else if (a == "--out" && (v = value())) o.out = v;
      else if (a == "--seconds" && (v = value())) o.seconds = std::stod(v);
      else if (a == "--seed" && (v = value())) o.seed = std::stoull(v), o.seedGiven = true;
      else if (a == "--case" && (v = value())) o.onlyCase = std::stoull(v);
      else if (a == "--jobs" && (v = value())) o.jobs = std::max(1, std::stoi(v));
      else if (a == "--frames" && (v = value())) o.frames = std::max(1, std::stoi(v));
      else if (a == "--timeout" && (v = value())) o.timeout = std::stod(v);
      else return false;
    } catch (const std::exception&) {
      std::fprintf(stderr, "assetfuzz: bad value for %s\n", a.c_str());
      return false;
    }
  }
  if (o.out.empty()) o.out = o.work / "failures";
  return !o.game.empty() && !o.assets.empty() && o.seconds >= 0 && o.timeout > 0;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// [SECTION] mutations

// The shipped files, parsed once; every input starts from these.
struct Corpus {
  std::vector<std::string> files;  // relative paths of every .json file
  std::map<std::string, std::string> text;
  std::map<std::string, Json> tree;  // the files that parse
  std::vector<std::string> templates;
  std::vector<std::string> componentTypes;  // every "type" seen in a components list
  int sceneCount = 1;
};

void CollectTypes(const Json& j, std::vector<std::string>& out) {
  std::vector<const Json*> todo{&j};
  while (!todo.empty()) {
    const Json* n = todo.back();
    todo.pop_back();
    if (n->is_object()) {
      if (auto c = n->find("components"); c != n->end() && c->is_array())
        for (auto& comp : *c)
          if (comp.is_object() && comp.contains("type") && comp["type"].is_string())
            out.push_back(comp["type"].get<std::string>());
      for (auto& [k, v] : n->items()) todo.push_back(&v);
    } else if (n->is_array()) {
      for (auto& v : *n) todo.push_back(&v);
    }
  }
}

Corpus LoadCorpus(const fs::path& root) {
  Corpus c;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    c.files.push_back(fs::relative(e.path(), root).generic_string());
  }
  std::sort(c.files.begin(), c.files.end());  // the same order on every machine
  for (auto& f : c.files) {
    c.text[f] = ReadText(root / f);
    Json j = Json::parse(c.text[f], nullptr, false, true);
    if (!j.is_discarded()) c.tree[f] = std::move(j);
    if (f.rfind("templates/", 0) == 0) c.templates.push_back(f);
    if (c.tree.count(f)) CollectTypes(c.tree[f], c.componentTypes);
  }
  std::sort(c.componentTypes.begin(), c.componentTypes.end());
  c.componentTypes.erase(std::unique(c.componentTypes.begin(), c.componentTypes.end()),
                         c.componentTypes.end());
  if (auto b = c.tree.find("build.json"); b != c.tree.end() && b->second.contains("scenes"))
    c.sceneCount = std::max<int>(1, static_cast<int>(b->second["scenes"].size()));
  return c;
}

// A node of a tree with what holds it, so that it can be replaced or removed.
struct Node {
  Json* value;
  Json* parent;     // null for the root
  std::string key;  // in an object parent
  size_t index;     // in an array parent
};

std::vector<Node> AllNodes(Json& root) {
  std::vector<Node> out{{&root, nullptr, "", 0}};
  for (size_t i = 0; i < out.size(); ++i) {
    Json* n = out[i].value;
    if (n->is_object())
      for (auto it = n->begin(); it != n->end(); ++it) out.push_back({&it.value(), n, it.key(), 0});
    else if (n->is_array())
      for (size_t k = 0; k < n->size(); ++k) out.push_back({&(*n)[k], n, "", k});
  }
  return out;
}

// Raw number tokens nlohmann will not write (it refuses non-finite values):
// placed as marker strings, swapped for the raw text after the dump.
const std::vector<std::string> kRawNumbers = {"1e400", "-1e400", "1e-400", "123456789012345678901234567890"};
std::string RawMarker(size_t i) { return "@@RAW" + std::to_string(i) + "@@"; }

Json HugeNumber(Rng& r) {
  switch (r.Below(20)) {
    case 0: return 1000000000;
    case 1: return -1000000000;
    case 2: return 2147483647;
    case 3: return 2147483648ll;
    case 4: return -2147483649ll;
    case 5: return std::numeric_limits<int64_t>::max();
    case 6: return std::numeric_limits<uint64_t>::max();
    case 7: return 1e18;
    case 8: return 3.5e38;
    case 9: return 1e300;
    case 10: return -1e300;
    case 11: return -1;
    case 12: return 0;
    case 13: return -0.0;
    case 14: return 1e-300;
    case 15: return 65536;
    default: return RawMarker(r.Below(kRawNumbers.size()));
  }
}

Json WrongType(const Json& was, Rng& r) {
  for (;;) {
    Json v;
    switch (r.Below(7)) {
      case 0: v = nullptr; break;
      case 1: v = r.Chance(50); break;
      case 2: v = "x"; break;
      case 3: v = Json::array({1, "a", nullptr}); break;
      case 4: v = Json::object({{"id", 1}}); break;
      case 5: v = 7; break;
      default: v = 0.25; break;
    }
    if (v.type() != was.type()) return v;
  }
}

bool LooksLikeCount(const std::string& key) {
  std::string k = key;
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* w : {"count", "num", "amount", "max", "size", "capacity", "times", "length",
                        "rate", "burst", "units", "lvl", "rank", "health", "hp", "interval"})
    if (k.find(w) != std::string::npos) return true;
  return false;
}

struct Mutant {
  std::map<std::string, std::string> files;  // relative path -> new text
  std::vector<std::string> notes;            // what was done, for the failure report
  std::set<std::string> opaque;              // files now only mutated as text
  std::vector<std::string> raw;              // text put in place of the markers by Dump
};

// The text of a nest `levels` deep around `inner`. Built as text: a tree that
// deep would overflow the fuzzer's own stack when written out.
std::string NestText(const std::string& inner, int levels, bool arrays) {
  std::string out;
  out.reserve(inner.size() + static_cast<size_t>(levels) * 6);
  for (int i = 0; i < levels; ++i) out += arrays ? "[" : "{\"a\":";
  out += inner;
  out.append(static_cast<size_t>(levels), arrays ? ']' : '}');
  return out;
}

// An object entry with a chain of `levels` children below it.
Json ChildChain(int levels) {
  Json leaf = {{"name", "Deep"}};
  for (int i = 0; i < levels; ++i) leaf = Json{{"name", "Deep"}, {"children", Json::array({leaf})}};
  return leaf;
}

// Objects of a scene or template file that hold a components list.
std::vector<Json*> ObjectEntries(Json& root) {
  std::vector<Json*> out;
  for (auto& n : AllNodes(root))
    if (n.value->is_object() && (n.value->contains("components") || n.value->contains("name")) &&
        !n.value->contains("type"))
      out.push_back(n.value);
  return out;
}

// Raw text the dump cannot write: numbers past a double, nests too deep.
std::string Dump(const Json& j, const std::vector<std::string>& raw) {
  std::string s = j.dump(1, ' ', false, Json::error_handler_t::replace);
  auto swap = [&s](const std::string& marker, const std::string& text) {
    std::string quoted = "\"" + marker + "\"";
    for (size_t at = 0; (at = s.find(quoted, at)) != std::string::npos; at += text.size())
      s.replace(at, quoted.size(), text);
  };
  for (size_t i = 0; i < kRawNumbers.size(); ++i) swap(RawMarker(i), kRawNumbers[i]);
  for (size_t i = 0; i < raw.size(); ++i) swap("@@TEXT" + std::to_string(i) + "@@", raw[i]);
  return s;
}

std::string TextMutation(std::string text, Rng& r, std::string& note) {
  switch (r.Below(6)) {
    case 0: {
      size_t at = r.Below(text.size() + 1);
      note = "truncated at byte " + std::to_string(at);
      return text.substr(0, at);
    }
    case 1: {
      size_t n = 1 + r.Below(16);
      size_t at = r.Below(text.size() + 1);
      std::string junk;
      for (size_t i = 0; i < n; ++i) junk += static_cast<char>(r.Below(256));
      note = std::to_string(n) + " random bytes inserted at " + std::to_string(at);
      return text.insert(at, junk);
    }
    case 2: {
      if (text.empty()) return text;
      size_t at = r.Below(text.size());
      text[at] = static_cast<char>(text[at] ^ (1 << r.Below(8)));
      note = "bit flipped at byte " + std::to_string(at);
      return text;
    }
    case 3: {
      // Invalid UTF-8 and a NUL inside the first string of the file.
      size_t at = text.find('"');
      at = at == std::string::npos ? 0 : at + 1;
      note = "bad UTF-8 and a NUL at byte " + std::to_string(at);
      return text.insert(at, std::string("\xff\xfe\xc3\x28\0", 5));
    }
    case 4: note = "emptied"; return std::string();
    default: {
      note = "a deep unclosed nest appended";
      return text + std::string(200000, '[');
    }
  }
}

// One mutation of one file of the input.
void MutateOnce(const Corpus& c, Mutant& m, Rng& r) {
  // A file's chance follows its size: the level and the district carry most
  // of what the game does.
  size_t total = 0;
  for (auto& f : c.files) total += 1 + c.text.at(f).size() / 2048;
  size_t pick = r.Below(total);
  std::string file = c.files.back();
  for (auto& f : c.files) {
    size_t w = 1 + c.text.at(f).size() / 2048;
    if (pick < w) {
      file = f;
      break;
    }
    pick -= w;
  }
  auto have = m.files.find(file);
  std::string base = have != m.files.end() ? have->second : c.text.at(file);

  if (r.Chance(8) || !c.tree.count(file) || m.opaque.count(file)) {
    std::string note;
    m.files[file] = TextMutation(base, r, note);
    m.opaque.insert(file);
    m.notes.push_back(file + ": " + note);
    return;
  }
  Json root = Json::parse(base, nullptr, false, true);
  if (root.is_discarded()) root = c.tree.at(file);
  std::vector<Node> nodes = AllNodes(root);
  Node& n = nodes[r.Below(nodes.size())];
  std::string where = n.parent ? (n.key.empty() ? "[" + std::to_string(n.index) + "]" : "\"" + n.key + "\"") : "the root";
  std::string note;
  switch (r.Below(12)) {
    case 0: {  // delete a field or an element
      if (!n.parent) { note = "nothing deleted"; break; }
      if (n.parent->is_object()) n.parent->erase(n.key);
      else n.parent->erase(n.index);
      note = "deleted " + where;
      break;
    }
    case 1:
      *n.value = WrongType(*n.value, r);
      note = "wrong type at " + where;
      break;
    case 2: case 3: {  // a huge number, preferably where a number was
      std::vector<Node*> numbers;
      for (auto& x : nodes)
        if (x.value->is_number()) numbers.push_back(&x);
      Node& t = numbers.empty() ? n : *numbers[r.Below(numbers.size())];
      *t.value = HugeNumber(r);
      note = "number " + Dump(*t.value, {}) + " at \"" + t.key + "\"";
      break;
    }
    case 4: {  // a count-like field set far past any sane value
      std::vector<Node*> counts;
      for (auto& x : nodes)
        if (!x.key.empty() && LooksLikeCount(x.key) && (x.value->is_number() || x.value->is_array())) counts.push_back(&x);
      if (counts.empty()) { note = "no count field"; break; }
      Node& t = *counts[r.Below(counts.size())];
      const std::vector<Json> bombs = {1000000000, 2147483647, -5, 100000, -2147483648ll};
      if (t.value->is_array() && !t.value->empty()) (*t.value)[r.Below(t.value->size())] = r.Pick(bombs);
      else *t.value = r.Pick(bombs);
      note = "count \"" + t.key + "\" bombed";
      break;
    }
    case 5: {  // deep nesting of plain JSON
      const std::vector<int> depths = {100, 300, 3000, 100000};
      int d = r.Pick(depths);
      bool arrays = r.Chance(50);
      std::string marker = "@@TEXT" + std::to_string(m.raw.size()) + "@@";
      if (file == "settings.json" && r.Chance(50)) {
        m.raw.push_back(NestText("\"x\"", d, arrays));
        root["secrets"] = Json::array({marker});
        note = "secrets nested " + std::to_string(d) + " deep";
      } else {
        m.raw.push_back(NestText(Dump(*n.value, m.raw), d, arrays));
        *n.value = marker;
        note = "nested " + std::to_string(d) + " deep at " + where;
      }
      m.opaque.insert(file);
      break;
    }
    case 6: {  // deep children chain
      auto objects = ObjectEntries(root);
      if (objects.empty()) { note = "no object"; break; }
      // Kept shallow enough for the fuzzer's own (recursive) dump under the
      // sanitizer; deeper nests are written as text (case 5).
      const std::vector<int> depths = {65, 70, 120, 300};
      int d = r.Pick(depths);
      Json* o = objects[r.Below(objects.size())];
      if (!(*o)["children"].is_array()) (*o)["children"] = Json::array();
      (*o)["children"].push_back(ChildChain(d));
      note = "children chain " + std::to_string(d) + " deep";
      break;
    }
    case 7: {  // missing or cyclic template
      auto objects = ObjectEntries(root);
      if (objects.empty()) { note = "no object"; break; }
      Json* o = objects[r.Below(objects.size())];
      if (r.Chance(40)) {
        (*o)["template"] = "templates/missing_" + std::to_string(r.Below(1000)) + ".json";
        note = "template made missing";
      } else if (file.rfind("templates/", 0) == 0) {
        if (!(*o)["children"].is_array()) (*o)["children"] = Json::array();
        (*o)["children"].push_back({{"name", "Loop"}, {"template", file}});
        note = "template instances itself";
      } else if (!c.templates.empty()) {
        // A two-file cycle: this object's template instances a template that instances it back.
        const std::string& t = r.Pick(c.templates);
        const std::string& u = r.Pick(c.templates);
        (*o)["template"] = t;
        auto tt = c.tree.find(t);
        if (tt != c.tree.end() && t != u) {
          Json other = tt->second;
          auto inner = ObjectEntries(other);
          if (!inner.empty()) {
            Json* io = inner[r.Below(inner.size())];
            if (!(*io)["children"].is_array()) (*io)["children"] = Json::array();
            (*io)["children"].push_back({{"name", "Loop"}, {"template", u}});
            Json back = c.tree.count(u) ? c.tree.at(u) : Json::object();
            auto bo = ObjectEntries(back);
            if (!bo.empty()) {
              Json* b = bo[r.Below(bo.size())];
              if (!(*b)["children"].is_array()) (*b)["children"] = Json::array();
              (*b)["children"].push_back({{"name", "Back"}, {"template", t}});
              m.files[u] = Dump(back, m.raw);
            }
            m.files[t] = Dump(other, m.raw);
          }
        }
        note = "template cycle " + t + " <-> " + u;
      }
      break;
    }
    case 8: {  // unknown component, or a component of another kind
      auto objects = ObjectEntries(root);
      if (objects.empty()) { note = "no object"; break; }
      Json* o = objects[r.Below(objects.size())];
      if (!(*o)["components"].is_array()) (*o)["components"] = Json::array();
      Json& comps = (*o)["components"];
      if (!comps.empty() && !c.componentTypes.empty() && r.Chance(60)) {
        Json& comp = comps[r.Below(comps.size())];
        std::string t = r.Pick(c.componentTypes);
        if (comp.is_object()) comp["type"] = t;
        note = "component retyped to " + t;
      } else if (r.Chance(50) && !c.componentTypes.empty()) {
        std::string t = r.Pick(c.componentTypes);
        comps.push_back({{"type", t}});
        note = "bare component " + t + " added";
      } else {
        comps.push_back({{"type", "NoSuchComponent"}, {"x", 1}});
        note = "unknown component added";
      }
      break;
    }
    case 9: {  // ids: duplicated or dangling
      std::vector<Node*> ids;
      for (auto& x : nodes)
        if (x.value->is_number_integer() && (x.key == "id" || x.key == "parent" || x.value->get<int64_t>() >= 1000)) ids.push_back(&x);
      if (ids.empty()) { note = "no id"; break; }
      Node& t = *ids[r.Below(ids.size())];
      *t.value = r.Chance(50) ? Json(*ids[r.Below(ids.size())]->value) : Json(999999);
      note = "id or reference \"" + t.key + "\" changed";
      break;
    }
    case 10: {  // a number scaled
      std::vector<Node*> numbers;
      for (auto& x : nodes)
        if (x.value->is_number()) numbers.push_back(&x);
      if (numbers.empty()) { note = "no number"; break; }
      Node& t = *numbers[r.Below(numbers.size())];
      const std::vector<double> k = {-1, 0, 10, 1000, 1e6};
      double f = r.Pick(k);
      if (t.value->is_number_integer()) *t.value = static_cast<int64_t>(t.value->get<double>() * f);
      else *t.value = t.value->get<double>() * f;
      note = "number \"" + t.key + "\" scaled by " + std::to_string(f);
      break;
    }
    default: {  // an element copied many times
      if (!n.parent || !n.parent->is_array()) { note = "no array"; break; }
      Json copy = *n.value;
      // Every scene of the build list is validated and baked: a list of
      // hundreds is slow by right, not a hang.
      size_t times = 1 + r.Below(file == "build.json" ? 3 : 300);
      for (size_t i = 0; i < times; ++i) n.parent->push_back(copy);
      note = "element " + where + " copied " + std::to_string(times) + " times";
      break;
    }
  }
  m.files[file] = Dump(root, m.raw);
  m.notes.push_back(file + ": " + note);
}

Mutant MakeMutant(const Corpus& c, uint64_t seed, uint64_t index) {
  Rng r(seed * 0x2545F4914F6CDD1Dull + index * 0x9E3779B97F4A7C15ull + 1);
  Mutant m;
  // Mostly one change: an input with many faults is refused before it plays.
  size_t roll = r.Below(10);
  int count = roll < 6 ? 1 : roll < 9 ? 2 : 3;
  for (int i = 0; i < count; ++i) MutateOnce(c, m, r);
  return m;
}

// [SECTION] running the game

struct RunResult {
  int status = 0;      // exit status when exited
  int signal = 0;      // the killing signal, if any
  bool hung = false;
  std::string output;  // what it wrote to stderr and stdout
};

RunResult Run(const std::vector<std::string>& args, const fs::path& log, double timeout) {
  RunResult res;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Sanitizer reports get exit codes of their own (the game's own are 0, 1 and 2).
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) && std::strncmp(*e, "UBSAN_OPTIONS=", 14) &&
        std::strncmp(*e, "TURF_DATA_DIR=", 14))
      env.push_back(*e);
  env.push_back("ASAN_OPTIONS=detect_leaks=1:exitcode=86:abort_on_error=0");
  env.push_back("UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87");
  env.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) {
    res.status = 127;
    res.output = std::string("cannot start the game: ") + std::strerror(err);
    return res;
  }
  auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
  int wstatus = 0;
  for (;;) {
    pid_t w = waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) break;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      res.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!res.hung) {
    if (WIFSIGNALED(wstatus)) res.signal = WTERMSIG(wstatus);
    else res.status = WEXITSTATUS(wstatus);
  }
  res.output = ReadText(log);
  return res;
}

// Why a run failed, or empty when it did not.
std::string Verdict(const RunResult& r, double timeout) {
  if (r.hung) return "hang (still running after " + std::to_string(static_cast<int>(timeout)) + " s)";
  if (r.signal) return std::string("crash (signal ") + std::to_string(r.signal) + ", " + strsignal(r.signal) + ")";
  for (const char* s : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                        "UndefinedBehaviorSanitizer", "terminate called"})
    if (r.output.find(s) != std::string::npos) return std::string("sanitizer report (") + s + ")";
  if (r.status != 0 && r.status != 1 && r.status != 2)
    return "unexpected exit status " + std::to_string(r.status);
  return "";
}

std::string Tail(const std::string& text, size_t lines) {
  size_t at = text.size();
  for (size_t n = 0; n <= lines; ++n) {
    if (at == 0) return text;
    size_t nl = text.rfind('\n', at - 1);
    if (nl == std::string::npos) return text;
    at = nl;
  }
  return text.substr(at + 1);
}

// [SECTION] the loop

struct Shared {
  Shared(const Options& options, const Corpus& c) : o(options), corpus(c) {}
  const Options& o;
  const Corpus& corpus;
  std::atomic<uint64_t> next{0};
  std::atomic<uint64_t> done{0};
  std::atomic<uint64_t> failed{0};
  std::atomic<uint64_t> clean{0};    // inputs --validate passed
  std::atomic<uint64_t> played{0};   // inputs whose headless run ended normally (status 0)
  std::mutex printLock;
  Clock::time_point end;
};

void Worker(Shared& sh, int id) {
  const Options& o = sh.o;
  fs::path dir = o.work / ("w" + std::to_string(id));
  fs::path assets = dir / "assets";
  fs::path data = dir / "data";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  fs::copy(o.assets, assets, fs::copy_options::recursive);
  std::vector<std::string> touched;
  for (;;) {
    if (!o.onlyCase && Clock::now() >= sh.end) break;
    uint64_t index = o.onlyCase ? *o.onlyCase : sh.next.fetch_add(1);
    if (o.onlyCase && id != 0) break;
    // Back to the shipped files, then this input's changes.
    for (auto& f : touched) {
      fs::remove_all(assets / f, ec);
      fs::copy_file(o.assets / f, assets / f, fs::copy_options::overwrite_existing, ec);
    }
    Mutant m = MakeMutant(sh.corpus, o.seed, index);
    touched.clear();
    for (auto& [f, text] : m.files) {
      WriteText(assets / f, text);
      touched.push_back(f);
    }
    // A fresh data directory per input, keeping only the navigation cache.
    if (fs::exists(data))
      for (auto& e : fs::directory_iterator(data))
        if (e.path().filename() != "navcache") fs::remove_all(e.path(), ec);
    fs::create_directories(data);

    Rng r(o.seed ^ (index * 0xD1B54A32D192ED03ull));
    int scene = r.Chance(60) ? std::max(0, sh.corpus.sceneCount - 1) : static_cast<int>(r.Below(sh.corpus.sceneCount));
    std::vector<std::vector<std::string>> runs = {
        {o.game.string(), "--validate", "--headless", "--assets", assets.string(), "--data-dir",
         data.string(), "--log-level", "error"},
        {o.game.string(), "--headless", "--autoplay", "--assets", assets.string(), "--data-dir",
         data.string(), "--frames", std::to_string(o.frames), "--scene", std::to_string(scene),
         "--seed", std::to_string(index), "--log-level", "error"}};
    for (size_t k = 0; k < runs.size(); ++k) {
      const auto& args = runs[k];
      RunResult res = Run(args, dir / "run.log", o.timeout);
      std::string why = Verdict(res, o.timeout);
      if (o.verbose) {
        std::lock_guard<std::mutex> lock(sh.printLock);
        std::printf("input %llu run %zu: status %d signal %d%s\n", static_cast<unsigned long long>(index), k,
                    res.status, res.signal, res.hung ? " hung" : "");
        for (auto& n : m.notes) std::printf("  mutation: %s\n", n.c_str());
      }
      if (why.empty()) {
        if (res.status == 0) (k == 0 ? sh.clean : sh.played).fetch_add(1);
        continue;
      }
      sh.failed.fetch_add(1);
      fs::path keep = o.out / ("seed" + std::to_string(o.seed) + "-case" + std::to_string(index));
      fs::create_directories(keep);
      for (auto& [f, text] : m.files) {
        fs::create_directories((keep / f).parent_path());
        WriteText(keep / f, text);
      }
      std::string cmd;
      for (auto& a : args) cmd += a + " ";
      std::lock_guard<std::mutex> lock(sh.printLock);
      std::printf("assetfuzz: FAILED input %llu of seed %llu: %s\n", static_cast<unsigned long long>(index),
                  static_cast<unsigned long long>(o.seed), why.c_str());
      for (auto& n : m.notes) std::printf("  mutation: %s\n", n.c_str());
      std::printf("  run: %s\n  files kept in %s\n  replay: assetfuzz --game %s --assets %s --seed %llu --case %llu\n",
                  cmd.c_str(), keep.c_str(), o.game.c_str(), o.assets.c_str(),
                  static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(index));
      std::printf("  last output:\n%s\n", Tail(res.output, 25).c_str());
      std::fflush(stdout);
      break;
    }
    sh.done.fetch_add(1);
    if (o.onlyCase) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    Usage();
    return 2;
  }
  // Unseeded runs explore new inputs each time (the seed is printed for a replay).
  if (!o.seedGiven) {
    const char* env = std::getenv("ASSETFUZZ_SEED");
    o.seed = env && *env ? std::strtoull(env, nullptr, 10) : static_cast<uint64_t>(std::time(nullptr));
  }
  if (!fs::exists(o.assets / "build.json") || !fs::exists(o.game)) {
    std::fprintf(stderr, "assetfuzz: no build.json in %s or no game at %s\n", o.assets.c_str(), o.game.c_str());
    return 2;
  }
  Corpus corpus = LoadCorpus(o.assets);
  std::printf("assetfuzz: seed %llu, %zu asset files, %d jobs, %.0f s\n",
              static_cast<unsigned long long>(o.seed), corpus.files.size(), o.jobs, o.seconds);
  std::fflush(stdout);
  Shared sh(o, corpus);
  auto start = Clock::now();
  sh.end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  std::vector<std::thread> workers;
  int jobs = o.onlyCase ? 1 : o.jobs;
  for (int i = 0; i < jobs; ++i) workers.emplace_back(Worker, std::ref(sh), i);
  for (auto& w : workers) w.join();
  double secs = std::chrono::duration<double>(Clock::now() - start).count();
  double perMinute = secs > 0 ? static_cast<double>(sh.done.load()) * 60.0 / secs : 0;
  std::printf("assetfuzz: %llu inputs in %.1f s (%.1f per minute), %llu failed; %llu passed "
              "--validate, %llu played to the end\n",
              static_cast<unsigned long long>(sh.done.load()), secs, perMinute,
              static_cast<unsigned long long>(sh.failed.load()),
              static_cast<unsigned long long>(sh.clean.load()),
              static_cast<unsigned long long>(sh.played.load()));
  return sh.failed.load() == 0 ? 0 : 1;
}
