/*
 * Turns the JSON text of an animator controller into an immutable object that several animators
 * can share. Load reads a file and hands its text to Parse, which lets a parser class fill a fresh
 * controller and turns a thrown fault into one error line and a null result. Names are resolved to
 * indices on the way, so parameters are read before layers, and a layer's states before its
 * default state and transitions. LoadShared puts a per-path cache in front of Load that remembers
 * failures too. The lookups at the top serve both the parser and the runtime.
 */
#include "engine/anim/animator_controller.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/json_text.h"
#include "engine/platform/file_read.h"
#include "engine/platform/log.h"

// [SECTION] String hash
// [SECTION] Lookups
// [SECTION] Parser
// [SECTION] Loading and the shared cache

namespace engine {

// [SECTION] String hash -----------------------------------------------------

namespace {

// Works out, for each byte value, the effect of shifting that byte out low bit first, with the
// CRC-32 polynomial mixed in whenever a 1 drops out. AnimatorStringToHash can then take a whole
// byte per step instead of eight bits.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

// Inverts all bits at the start and the end, as standard CRC-32 does, so "123456789" gives
// 0xCBF43926. Ids with the top bit set come out negative, here -873187034, so the sign of an id
// says nothing about whether it is valid.
int AnimatorStringToHash(std::string_view name) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : name) crc = kCrcTable[(crc ^ ch) & 0xFFu] ^ (crc >> 8);
  crc ^= 0xFFFFFFFFu;
  return static_cast<int>(crc);
}

std::string_view AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value outside the enum; a new parameter type needs its own case above.
  return "?";
}

// [SECTION] Lookups ---------------------------------------------------------

int AnimatorLayerDef::FindState(std::string_view stateName) const {
  // Names are compared as exact text, and the index returned is what transitions and the runtime
  // store. The parser also calls this on a half-built layer to spot duplicate names.
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// The first match is the sole one, because ParseParameter refuses two parameters with equal ids.
int AnimatorController::FindParameter(int id) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Matches by hash, not by text, so a name passed here and an id computed from it beforehand reach
// the same parameter.
int AnimatorController::FindParameter(std::string_view paramName) const {
  return FindParameter(AnimatorStringToHash(paramName));
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].name == layerName) return static_cast<int>(i);
  }
  return -1;
}

// [SECTION] Parser ----------------------------------------------------------

using Json = nlohmann::json;

namespace {

// Thrown inside the parser only; Parse() turns it into the one error line.
struct LoadFault {
  // Grows as the parser learns names: first layers[0], then layers[0] "Base", then layers[0]
  // "Base" states[1]. The index is there from the start, so the spot can be found even when the
  // name itself is the fault.
  std::string object;
  std::string field;  // empty when the fault is about the object as a whole
  std::string message;
};

std::string Quoted(std::string_view s) { return fmt::format("\"{}\"", s); }

// The article is part of the text because the result lands in phrases such as "expected an array,
// got a number". "an object" is the leftover case, so another kind would have to be tested above
// it.
std::string_view JsonKind(const Json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a bool";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "an array";
  return "an object";
}

}  // namespace

// Walks the JSON tree top down and writes into the controller's private fields as its friend. A
// fault is thrown from whatever depth it is found at and leaves the controller half filled, so the
// caller must drop it then, as Parse does.
class AnimatorControllerParser {
 public:
  explicit AnimatorControllerParser(AnimatorController& out) : out_(out) {}

  void ParseRoot(const Json& root) {
    const std::string object = "controller";
    RequireObject(root, object, "");
    CheckKeys(root, object, {"parameters", "layers"});
    // The key may be left out, but then no condition can be resolved and transitions have to work
    // by exit time alone.
    if (root.contains("parameters")) {
      const Json& params = RequireArray(root, "parameters", object);
      for (size_t i = 0; i < params.size(); ++i) ParseParameter(params[i], i);
    }
    if (!root.contains("layers")) throw LoadFault{object, "layers", "missing"};
    const Json& layers = RequireArray(root, "layers", object);
    if (layers.empty()) throw LoadFault{object, "layers", "needs at least one layer"};
    for (size_t i = 0; i < layers.size(); ++i) ParseLayer(layers[i], i);
  }

 private:
  // ---- field helpers

  static void RequireObject(const Json& j, const std::string& object, const std::string& field) {
    if (!j.is_object())
      throw LoadFault{object, field, fmt::format("expected an object, got {}", JsonKind(j))};
  }

  // Catches misspelt optional keys, which would otherwise fall back to their defaults unnoticed:
  // "lop" in place of "loop" would leave a state looping.
  static void CheckKeys(const Json& j, const std::string& object,
                        std::initializer_list<std::string_view> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (std::string_view a : allowed) known = known || it.key() == a;
      if (!known) throw LoadFault{object, it.key(), "unknown field"};
    }
  }

  // The caller must have checked that the key exists, because at() throws the JSON library's own
  // exception when it does not. The returned reference points into j.
  static const Json& RequireArray(const Json& j, const char* key, const std::string& object) {
    const Json& v = j.at(key);
    if (!v.is_array())
      throw LoadFault{object, key, fmt::format("expected an array, got {}", JsonKind(v))};
    return v;
  }

  static std::string RequireString(const Json& j, const char* key, const std::string& object) {
    if (!j.contains(key)) throw LoadFault{object, key, "missing"};
    const Json& v = j.at(key);
    if (!v.is_string())
      throw LoadFault{object, key, fmt::format("expected a string, got {}", JsonKind(v))};
    std::string s = v.get<std::string>();
    if (s.empty()) throw LoadFault{object, key, "must not be empty"};
    return s;
  }

  static bool OptionalBool(const Json& j, const char* key, const std::string& object,
                           bool fallback) {
    if (!j.contains(key)) return fallback;
    const Json& v = j.at(key);
    if (!v.is_boolean())
      throw LoadFault{object, key, fmt::format("expected a bool, got {}", JsonKind(v))};
    return v.get<bool>();
  }

  // The range is tested on the double before narrowing, since a value such as 1e39 does not fit a
  // float. The limit sits a little under the largest float, about 3.4e38.
  static float Number(const Json& v, const char* key, const std::string& object) {
    if (!v.is_number())
      throw LoadFault{object, key, fmt::format("expected a number, got {}", JsonKind(v))};
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) throw LoadFault{object, key, "out of range"};
    return static_cast<float>(d);
  }

  // A number with optional lower and upper bounds; `required` makes absence a fault.
  static float BoundedNumber(const Json& j, const char* key, const std::string& object,
                             bool required, float fallback, float minimum, bool minInclusive,
                             float maximum = 3.0e38f) {
    // The fallback is returned without a range test, so callers must pass one that is in range.
    if (!j.contains(key)) {
      if (required) throw LoadFault{object, key, "missing"};
      return fallback;
    }
    float f = Number(j.at(key), key, object);
    // With minInclusive false the minimum itself is refused: a state length of 0 fails here, while
    // a state speed of 0 passes.
    bool low = minInclusive ? f < minimum : f <= minimum;
    if (low || f > maximum) {
      // The default maximum doubles as the mark for "no upper bound", and the message then names
      // the lower bound alone. A layer weight of 1.5 has a real maximum of 1 and is reported
      // against the whole range.
      std::string range =
          maximum < 3.0e38f
              ? fmt::format("must be in {}..{}", minimum, maximum)
              : fmt::format("must be {} {}", minInclusive ? "at least" : "above", minimum);
      throw LoadFault{object, key, fmt::format("{}, got {}", range, f)};
    }
    return f;
  }

  // ---- parameters

  void ParseParameter(const Json& j, size_t index) {
    std::string object = fmt::format("parameters[{}]", index);
    RequireObject(j, object, "");
    CheckKeys(j, object, {"name", "type", "default"});
    AnimatorParameterDef def;
    def.name = RequireString(j, "name", object);
    // From here on faults give the parameter's name as well as its position, as in parameters[2]
    // "IsRunning".
    object = fmt::format("{} \"{}\"", object, def.name);
    std::string type = RequireString(j, "type", object);
    if (type == "bool") {
      def.type = AnimatorParameterType::Bool;
    } else if (type == "float") {
      def.type = AnimatorParameterType::Float;
    } else if (type == "int") {
      def.type = AnimatorParameterType::Int;
    } else if (type == "trigger") {
      def.type = AnimatorParameterType::Trigger;
    } else {
      throw LoadFault{
          object, "type",
          fmt::format("unknown type {} (expected bool, float, int or trigger)", Quoted(type))};
    }
    if (j.contains("default")) {
      const Json& v = j.at("default");
      switch (def.type) {
        case AnimatorParameterType::Bool:
          if (!v.is_boolean())
            throw LoadFault{object, "default", fmt::format("expected a bool, got {}", JsonKind(v))};
          def.defaultBool = v.get<bool>();
          break;
        case AnimatorParameterType::Float:
          def.defaultFloat = Number(v, "default", object);
          break;
        case AnimatorParameterType::Int:
          // Unsigned values are compared as uint64_t first, because reading them as int64_t could
          // wrap: 18446744073709551615 would turn into -1 and pass. 2147483647 is accepted,
          // 2147483648 is not, and 1.0 fails because it is stored as a floating-point number.
          if (!v.is_number_integer() ||
              (v.is_number_unsigned()
                   ? v.get<uint64_t>() > uint64_t{INT32_MAX}
                   : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))) {
            throw LoadFault{object, "default",
                            fmt::format("expected a 32-bit integer, got {}", v.dump())};
          }
          def.defaultInt = static_cast<int>(v.get<int64_t>());
          break;
        case AnimatorParameterType::Trigger:
          // Even an explicit false is refused for a trigger.
          throw LoadFault{object, "default", "a trigger has no default (it starts unset)"};
      }
    }
    def.id = AnimatorStringToHash(def.name);
    // The name is tested before the id, since equal names also have equal ids and would get the
    // less helpful message.
    for (const AnimatorParameterDef& other : out_.parameters_) {
      if (other.name == def.name) throw LoadFault{object, "name", "declared twice"};
      // The runtime finds parameters by id alone, so of two names with one id the second could not
      // be reached.
      if (other.id == def.id) {
        throw LoadFault{object, "name", fmt::format("has the same id as {}", Quoted(other.name))};
      }
    }
    out_.parameters_.push_back(std::move(def));
  }

  // ---- layers and states

  void ParseLayer(const Json& j, size_t index) {
    std::string object = fmt::format("layers[{}]", index);
    RequireObject(j, object, "");
    CheckKeys(j, object, {"name", "weight", "mask", "defaultState", "states", "transitions"});
    AnimatorLayerDef layer;
    layer.name = RequireString(j, "name", object);
    object = fmt::format("{} \"{}\"", object, layer.name);
    // Only finished layers are in the list at this point, so the layer is not compared with
    // itself.
    if (out_.FindLayer(layer.name) >= 0) throw LoadFault{object, "name", "declared twice"};
    // The base layer plays at full weight unless told otherwise; layers above
    // it start silent and are faded in by code (the jet pack poses).
    layer.defaultWeight =
        BoundedNumber(j, "weight", object, false, index == 0 ? 1.0f : 0.0f, 0.0f, true, 1.0f);

    // Without the key the mask keeps AvatarMask's own default. An empty array is something else:
    // it yields None().
    if (j.contains("mask")) layer.mask = ParseMask(RequireArray(j, "mask", object), object);

    if (!j.contains("states")) throw LoadFault{object, "states", "missing"};
    const Json& states = RequireArray(j, "states", object);
    if (states.empty()) throw LoadFault{object, "states", "needs at least one state"};
    for (size_t i = 0; i < states.size(); ++i) ParseState(states[i], i, object, layer);

    // Resolved after the states are read, because the name is looked up among them.
    std::string defaultState = RequireString(j, "defaultState", object);
    layer.defaultState = layer.FindState(defaultState);
    if (layer.defaultState < 0) {
      throw LoadFault{object, "defaultState",
                      fmt::format("unknown state {}", Quoted(defaultState))};
    }

    // Makes one list per state, even for states without transitions or when the key is absent,
    // because UpdateLayer indexes this by the current state without a check. It has to come before
    // ParseTransition, which writes into these lists.
    layer.stateTransitions.resize(layer.states.size());
    if (j.contains("transitions")) {
      const Json& transitions = RequireArray(j, "transitions", object);
      for (size_t i = 0; i < transitions.size(); ++i)
        ParseTransition(transitions[i], i, object, layer);
    }
    out_.layers_.push_back(std::move(layer));
  }

  static AvatarMask ParseMask(const Json& parts, const std::string& object) {
    // Starts from nothing and switches on the named parts, so their order does not matter and
    // naming one twice changes nothing.
    AvatarMask mask = AvatarMask::None();
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string key = fmt::format("mask[{}]", i);
      if (!parts[i].is_string())
        throw LoadFault{object, key, fmt::format("expected a string, got {}", JsonKind(parts[i]))};
      const std::string name = parts[i].get<std::string>();
      const auto part = AvatarMask::PartFromName(name);
      if (!part)
        throw LoadFault{object, key,
                        fmt::format("unknown body part {} (expected Root, Body, Head, LeftLeg, "
                                    "RightLeg, LeftArm, RightArm, LeftFingers or RightFingers)",
                                    Quoted(name))};
      mask.SetHumanoidBodyPartActive(*part, true);
    }
    return mask;
  }

  static void ParseState(const Json& j, size_t index, const std::string& layerObject,
                         AnimatorLayerDef& layer) {
    std::string object = fmt::format("{} states[{}]", layerObject, index);
    RequireObject(j, object, "");
    CheckKeys(j, object, {"name", "length", "loop", "speed"});
    AnimatorStateDef state;
    state.name = RequireString(j, "name", object);
    object = fmt::format("{} \"{}\"", object, state.name);
    // ParseTransition tests for "*" before it looks up names, so a state called that could never
    // be picked as a source.
    if (state.name == "*") throw LoadFault{object, "name", "\"*\" is reserved for any state"};
    if (layer.FindState(state.name) >= 0) throw LoadFault{object, "name", "declared twice"};
    // Must be strictly above 0 because Advance divides by it.
    state.length = BoundedNumber(j, "length", object, true, 1.0f, 0.0f, false);
    state.loop = OptionalBool(j, "loop", object, true);
    // A speed of 0 is allowed and holds the state at the time it was entered with.
    state.speed = BoundedNumber(j, "speed", object, false, 1.0f, 0.0f, true);
    layer.states.push_back(std::move(state));
  }

  // ---- transitions and conditions

  void ParseTransition(const Json& j, size_t index, const std::string& layerObject,
                       AnimatorLayerDef& layer) const {
    std::string object = fmt::format("{} transitions[{}]", layerObject, index);
    RequireObject(j, object, "");
    CheckKeys(
        j, object,
        {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"});
    AnimatorTransitionDef t;
    std::string from = RequireString(j, "from", object);
    if (from == "*") {
      t.from = kAnimatorAnyState;
    } else {
      t.from = layer.FindState(from);
      if (t.from < 0)
        throw LoadFault{object, "from", fmt::format("unknown state {}", Quoted(from))};
    }
    std::string to = RequireString(j, "to", object);
    // "*" has no meaning as a target. It ends up as an unknown state, since no state can carry
    // that name.
    t.to = layer.FindState(to);
    if (t.to < 0) throw LoadFault{object, "to", fmt::format("unknown state {}", Quoted(to))};
    t.hasExitTime = OptionalBool(j, "hasExitTime", object, false);
    // Checked even when hasExitTime is false, though the runtime does not read it then.
    t.exitTime = BoundedNumber(j, "exitTime", object, false, 1.0f, 0.0f, true);
    t.duration = BoundedNumber(j, "duration", object, false, 0.0f, 0.0f, true);
    t.canTransitionToSelf = OptionalBool(j, "canTransitionToSelf", object, false);
    if (j.contains("conditions")) {
      const Json& conditions = RequireArray(j, "conditions", object);
      for (size_t i = 0; i < conditions.size(); ++i) {
        t.conditions.push_back(ParseCondition(conditions[i], i, object));
      }
    }
    // Without either it would fire on every frame and lock the layer in place.
    if (!t.hasExitTime && t.conditions.empty()) {
      throw LoadFault{object, "conditions", "a transition without an exit time needs a condition"};
    }
    // Each list keeps the file order, which decides the winner when several transitions could fire
    // in the same step.
    if (t.from == kAnimatorAnyState) {
      layer.anyStateTransitions.push_back(std::move(t));
    } else {
      layer.stateTransitions[static_cast<size_t>(t.from)].push_back(std::move(t));
    }
  }

  AnimatorCondition ParseCondition(const Json& j, size_t index,
                                   const std::string& transitionObject) const {
    std::string object = fmt::format("{} conditions[{}]", transitionObject, index);
    RequireObject(j, object, "");
    CheckKeys(j, object, {"parameter", "mode", "threshold"});
    AnimatorCondition c;
    std::string name = RequireString(j, "parameter", object);
    // The index is stored rather than the id, which spares the runtime a search but means
    // parameters_ must keep its order from here on.
    c.parameter = -1;
    for (size_t i = 0; i < out_.parameters_.size(); ++i) {
      if (out_.parameters_[i].name == name) c.parameter = static_cast<int>(i);
    }
    if (c.parameter < 0)
      throw LoadFault{object, "parameter", fmt::format("unknown parameter {}", Quoted(name))};
    const AnimatorParameterType type = out_.parameters_[static_cast<size_t>(c.parameter)].type;
    std::string mode = RequireString(j, "mode", object);
    bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    bool ok = false;
    if (type == AnimatorParameterType::Bool && (mode == "true" || mode == "false")) {
      c.mode = mode == "true" ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
      ok = true;
    } else if (type == AnimatorParameterType::Trigger && mode == "trigger") {
      // Same mode as a bool's "true", because the runtime holds both in one bool. The parameter's
      // type tells them apart when a trigger has to be used up.
      c.mode = AnimatorConditionMode::If;
      ok = true;
    } else if (numeric) {
      static constexpr std::pair<std::string_view, AnimatorConditionMode> kModes[] = {
          {"greater", AnimatorConditionMode::Greater},
          {"less", AnimatorConditionMode::Less},
          {"equals", AnimatorConditionMode::Equals},
          {"notEquals", AnimatorConditionMode::NotEquals}};
      for (const auto& [text, value] : kModes) {
        if (mode == text) {
          c.mode = value;
          ok = true;
        }
      }
    }
    if (!ok) {
      std::string_view expected = type == AnimatorParameterType::Bool ? "true or false"
                                  : type == AnimatorParameterType::Trigger
                                      ? "trigger"
                                      : "greater, less, equals or notEquals";
      throw LoadFault{object, "mode",
                      fmt::format("{} does not suit {} parameter {} (expected {})", Quoted(mode),
                                  AnimatorParameterTypeName(type), Quoted(name), expected)};
    }
    if (numeric) {
      if (!j.contains("threshold")) throw LoadFault{object, "threshold", "missing"};
      c.threshold = Number(j.at("threshold"), "threshold", object);
      // ConditionsHold casts the threshold to int, so "less" with 2.5 would become a test against
      // 2 and shut out the value 2. Refusing fractions keeps the file's meaning.
      if (type == AnimatorParameterType::Int && c.threshold != std::floor(c.threshold)) {
        throw LoadFault{object, "threshold",
                        fmt::format("int parameter {} needs a whole number, got {}", Quoted(name),
                                    c.threshold)};
      }
    } else if (j.contains("threshold")) {
      // Only bool and trigger conditions get here, and ConditionsHold does not read a threshold
      // for those.
      throw LoadFault{object, "threshold",
                      fmt::format("{} parameter {} takes no threshold",
                                  AnimatorParameterTypeName(type), Quoted(name))};
    }
    return c;
  }

  // Borrowed, not owned: the controller must outlive the parser.
  AnimatorController& out_;
};

// [SECTION] Loading and the shared cache ------------------------------------

namespace {

// Logs before the text is moved into the result. The result carries the line even when log is
// false, so the caller can still report it.
AnimatorControllerLoad Fail(std::string line, bool log) {
  if (log) LogError(line);
  return AnimatorControllerLoad{nullptr, std::move(line)};
}

}  // namespace

AnimatorControllerLoad AnimatorController::Parse(std::string_view text, const std::string& source,
                                                 bool logError) {
  Json root;
  if (JsonFault fault; !ParseJsonText(text, root, &fault))
    return Fail(fmt::format("ANIM: {}: not valid JSON: {}", source, fault.message), logError);

  // Uses new because the constructor is private, which std::make_shared could not call.
  std::shared_ptr<AnimatorController> controller(new AnimatorController());
  controller->source_ = source;
  try {
    AnimatorControllerParser parser(*controller);
    parser.ParseRoot(root);
  } catch (const LoadFault& fault) {
    // A missing length in the second state reads: ANIM: hero.json: layers[0] "Base" states[1]
    // "Run": field "length": missing. Faults about a whole object leave the field part out.
    if (fault.field.empty())
      return Fail(fmt::format("ANIM: {}: {}: {}", source, fault.object, fault.message), logError);
    return Fail(fmt::format("ANIM: {}: {}: field \"{}\": {}", source, fault.object, fault.field,
                            fault.message),
                logError);
  } catch (const Json::exception& e) {
    // Only reachable through a checker bug; keep it a load failure, not a crash.
    return Fail(fmt::format("ANIM: {}: controller: {}", source, e.what()), logError);
  }
  // The pointer turns into one to const here, so callers receive a controller they can read but
  // not change.
  return AnimatorControllerLoad{std::move(controller), {}};
}

AnimatorControllerLoad AnimatorController::Load(const std::string& path, bool logError) {
  std::string text, why;
  if (!ReadWholeFile(path, text, why)) {
    // Tells a file that is not there from one that exists but could not be read, for which the
    // reason is added.
    return Fail(why == kNoSuchFile ? fmt::format("ANIM: {}: cannot open file", path)
                                   : fmt::format("ANIM: {}: cannot read file: {}", path, why),
                logError);
  }
  return Parse(text, path, logError);
}

namespace {

// Controllers are immutable once loaded, so every animator of a kind can share
// one; a failed load is remembered too so a broken file is reported once.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& SharedCache() {
  // Created on first use. The key is the exact path text, so two spellings of one path make two
  // entries and two controllers. There is no lock, so callers have to stay on one thread.
  static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::LoadShared(const std::string& path) {
  auto& cache = SharedCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  // A null result is stored like any other, so a file repaired in the meantime is not read again
  // until ClearSharedCache runs.
  auto controller = Load(path).controller;
  cache.emplace(path, controller);
  return controller;
}

// Animators keep the controller they hold through their shared_ptr. The next LoadShared of the
// same path reads the file again and returns a separate object, and a file that is still bad is
// reported anew.
void AnimatorController::ClearSharedCache() { SharedCache().clear(); }

}  // namespace engine
