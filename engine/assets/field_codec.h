/*
 * Turns C++ members into designer fields that load from JSON and copy into clones. A registration
 * macro runs at static initialisation: RegisterType adds a TypeInfo to the registry, and a
 * TypeBuilder fills it with read and copy functions that have the member pointer and its
 * FieldCodec baked in. Loading and cloning later call those functions on untyped pointers, which
 * Self turns back into the real type. Codecs nest, so an array or record passes its parts to their
 * own codecs. Faults collect in the LoadContext, and references wait there until its deferred
 * steps run.
 */
#pragma once
// Field codecs and the registration builder. Include this only in the .cpp
// file that registers a type: it carries the JSON templates.
//
// [SECTION] codecs: how a C++ field type reads from JSON and copies into a clone
// [SECTION] TypeBuilder and the registration macros
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/assets/type_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/math.h"
#include "engine/core/statics.h"

namespace engine {

// Names of an enumeration's values, by value index. Specialise with TURF_ENUM_NAMES.
template <typename E>
struct EnumNames {
  // Without names an enumeration reads from integers only, and a string in the file is a fault.
  static constexpr bool defined = false;
};

// List the names in value order from 0 without gaps, because the codec uses a name's position as
// the value. Use it where engine::EnumNames may be specialised, such as global scope, and before
// anything instantiates the codec of E.
#define TURF_ENUM_NAMES(E, ...)                                     \
  template <>                                                       \
  struct engine::EnumNames<E> {                                     \
    static constexpr bool defined = true;                           \
    static constexpr std::array<const char*, std::initializer_list<const char*>{__VA_ARGS__}.size()> \
        names{__VA_ARGS__};                                          \
  }

// [SECTION] codecs
template <typename T, typename = void>
struct FieldCodec;  // a plain record registered with TURF_REGISTER_RECORD (below)

// A JSON number as a T, refusing what T cannot hold: a float past its largest
// value would become infinity, an int past its range would wrap, and a double
// cast to an int it does not fit is undefined.
template <typename T>
inline bool ReadNumber(const Json& v, T& out, LoadContext& ctx) {
  // Booleans are not numbers to the JSON library, so true is refused here and does not become 1.
  if (!v.is_number()) {
    ctx.Error(std::string("expected ") + (std::is_integral_v<T> ? "an integer" : "a number") +
              ", got " + JsonKindName(v));
    return false;
  }
  if constexpr (std::is_integral_v<T>) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    // A number written with a fraction or exponent arrives as a double. For an int field 3.0 is
    // taken as 3, while 3.5 is refused.
    if (v.is_number_float()) {
      double d = v.get<double>();
      // Written as a negated "in range" test so that a NaN, for which each comparison is false,
      // would be refused too.
      if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) ||
          d != std::trunc(d)) {
        ctx.Error((d == std::trunc(d) ? "integer out of range, got " : "expected an integer, got ") +
                  v.dump());
        return false;
      }
      out = static_cast<T>(d);
      return true;
    }
    // The parser stores signed and unsigned integers apart, and each must be read as what it is.
    // std::in_range compares by value across signs: for a uint8_t, 255 fits, while 256 and -1 do
    // not.
    bool fits = v.is_number_unsigned() ? std::in_range<T>(v.get<uint64_t>())
                                       : std::in_range<T>(v.get<int64_t>());
    if (!fits) {
      ctx.Error("integer out of range, got " + v.dump());
      return false;
    }
    out = v.is_number_unsigned() ? static_cast<T>(v.get<uint64_t>()) : static_cast<T>(v.get<int64_t>());
  } else {
    // The limit is checked in double, before narrowing: 1e39 is a fine double but lies past the
    // largest float, about 3.4e38, so a float field refuses it.
    double d = v.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) {
      ctx.Error("number too large, got " + v.dump());
      return false;
    }
    out = static_cast<T>(d);
  }
  return true;
}

template <>
struct FieldCodec<bool> {
  static const char* Kind() { return "a boolean"; }
  static void Read(bool& out, const Json& v, LoadContext& ctx) {
    if (!v.is_boolean()) return ctx.Error("expected a boolean, got " + JsonKindName(v));
    out = v.get<bool>();
  }
  static void Copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static const char* Kind() { return std::is_integral_v<T> ? "an integer" : "a number"; }
  static void Read(T& out, const Json& v, LoadContext& ctx) {
    T value = out;
    if (ReadNumber(v, value, ctx)) out = value;
  }
  static void Copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static const char* Kind() { return "a string"; }
  static void Read(std::string& out, const Json& v, LoadContext& ctx) {
    if (!v.is_string()) return ctx.Error("expected a string, got " + JsonKindName(v));
    out = v.get<std::string>();
  }
  static void Copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

// Needs exactly N numbers. They are gathered in a copy, so a fault in a later element leaves out
// as it was: reading [1, "a"] into a Vec2 does not change its x.
template <int N, typename V>
inline void ReadFloats(V& out, const Json& v, LoadContext& ctx, const char* what) {
  if (!v.is_array() || v.size() != N) return ctx.Error(std::string("expected ") + what);
  V value = out;
  for (int i = 0; i < N; ++i) {
    if (!v[static_cast<size_t>(i)].is_number()) return ctx.Error(std::string("expected ") + what);
    if (!ReadNumber(v[static_cast<size_t>(i)], value[i], ctx)) return;
  }
  out = value;
}

template <>
struct FieldCodec<Vec2> {
  static const char* Kind() { return "a vector [x, y]"; }
  static void Read(Vec2& o, const Json& v, LoadContext& c) { ReadFloats<2>(o, v, c, Kind()); }
  static void Copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<Vec3> {
  static const char* Kind() { return "a vector [x, y, z]"; }
  static void Read(Vec3& o, const Json& v, LoadContext& c) { ReadFloats<3>(o, v, c, Kind()); }
  static void Copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<Vec4> {
  static const char* Kind() { return "a vector [x, y, z, w]"; }
  static void Read(Vec4& o, const Json& v, LoadContext& c) { ReadFloats<4>(o, v, c, Kind()); }
  static void Copy(Vec4& d, const Vec4& s, const CloneMap&) { d = s; }
};

void ReadRotation(Quat& out, const Json& v, LoadContext& ctx);  // Euler degrees [x, y, z]
void ReadColor(Color& out, const Json& v, LoadContext& ctx);    // [r, g, b(, a)] or "#rrggbb(aa)"
void ReadLayerMask(LayerMask& out, const Json& v, LoadContext& ctx);  // bits or layer names

template <>
struct FieldCodec<Quat> {
  static const char* Kind() { return "Euler angles [x, y, z]"; }
  static void Read(Quat& o, const Json& v, LoadContext& c) { ReadRotation(o, v, c); }
  static void Copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<Color> {
  static const char* Kind() { return "a colour"; }
  static void Read(Color& o, const Json& v, LoadContext& c) { ReadColor(o, v, c); }
  static void Copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<LayerMask> {
  static const char* Kind() { return "a layer mask"; }
  static void Read(LayerMask& o, const Json& v, LoadContext& c) { ReadLayerMask(o, v, c); }
  static void Copy(LayerMask& d, const LayerMask& s, const CloneMap&) { d = s; }
};

// Takes an integer or a name. Integers written as 2.0 count as floats in the JSON library and fall
// through to the last error.
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Kind() { return "an enumeration value"; }
  static void Read(E& out, const Json& v, LoadContext& ctx) {
    if (v.is_number_integer()) {
      // A number past the named values would index the names' tables.
      int64_t n = v.get<int64_t>();
      bool named = true;
      // With three names the values 0 to 2 pass and 3 is refused. Without names only the
      // underlying type limits the number, so 300 is refused for an enumeration stored in a
      // uint8_t.
      if constexpr (EnumNames<E>::defined)
        named = n >= 0 && n < static_cast<int64_t>(EnumNames<E>::names.size());
      if (!named || !std::in_range<std::underlying_type_t<E>>(n))
        return ctx.Error("enumeration value out of range, got " + v.dump());
      out = static_cast<E>(n);
      return;
    }
    if constexpr (EnumNames<E>::defined) {
      if (v.is_string()) {
        auto s = v.get<std::string>();
        // The match is exact, including case. On a miss the error lists the known names, and out
        // keeps its value.
        for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
          if (s == EnumNames<E>::names[i]) {
            out = static_cast<E>(i);
            return;
          }
        std::string known;
        for (auto* n : EnumNames<E>::names) known += std::string(known.empty() ? "" : ", ") + n;
        return ctx.Error("unknown value \"" + s + "\" (one of: " + known + ")");
      }
    }
    ctx.Error("expected an enumeration name or integer, got " + JsonKindName(v));
  }
  static void Copy(E& d, const E& s, const CloneMap&) { d = s; }
};

// References to objects and components of the same file, resolved once every
// object exists. Copies remap references that point into the copied tree.
template <typename T>
struct FieldCodec<Ref<T>> {
  static const char* Kind() { return "a reference"; }
  // Null clears the reference at once. Anything else is looked up later, since the object named
  // may come further down in the file. Until the deferred step runs, and also if it fails, out
  // keeps its old value.
  static void Read(Ref<T>& out, const Json& v, LoadContext& ctx) {
    if (v.is_null()) {
      out.Reset();
      return;
    }
    // The position is taken now because ctx will have moved on to other fields when the deferred
    // step runs; its errors would otherwise name the wrong place.
    auto where = ctx.Here();
    Json copy = v;
    // Holds the address of the field and of ctx, so neither may move or die before the deferred
    // steps have run. The JSON value is held as a copy and has no such limit.
    ctx.Defer([&out, copy, where, &ctx] {
      GameObject* g = ctx.ResolveObject(copy, where);
      if (!g) return;
      if constexpr (std::is_same_v<T, GameObject>) {
        out.Reset(g);
      } else if constexpr (std::is_same_v<T, Transform>) {
        out.Reset(g->transform());
      } else {
        T* c = g->GetComponent<T>();
        if (!c) {
          ctx.ErrorAt(where, "referenced object \"" + g->name() + "\" has no component of the field's type");
          return;
        }
        out.Reset(c);
      }
    });
  }
  // A target inside the copied tree is replaced by its counterpart; one outside it, or a null, is
  // taken over unchanged. The map must therefore hold the whole tree before fields are copied, as
  // a target still missing from it would leave the clone pointing into the original.
  static void Copy(Ref<T>& d, const Ref<T>& s, const CloneMap& map) {
    T* src = s.get();
    if (src) {
      if (Object* mapped = map.Find(src)) {
        d.Reset(static_cast<T*>(mapped));
        return;
      }
    }
    d = s;
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static const char* Kind() { return "a template path"; }
  static void Read(TemplateRef& out, const Json& v, LoadContext& ctx) {
    if (v.is_null()) {
      out.asset.reset();
      return;
    }
    if (!v.is_string()) return ctx.Error("expected a template path, got " + JsonKindName(v));
    if (!ctx.assets()) return ctx.Error("templates cannot be loaded here");
    out.asset = ctx.assets()->LoadTemplate(v.get<std::string>(), ctx);
  }
  // Copies the shared pointer, so clones refer to the same loaded template and not to one of their
  // own.
  static void Copy(TemplateRef& d, const TemplateRef& s, const CloneMap&) { d = s; }
};

// Data assets and module assets (clips, controllers, ...) by path.
template <typename T>
struct FieldCodec<std::shared_ptr<T>> {
  static const char* Kind() { return "an asset path"; }
  static void Read(std::shared_ptr<T>& out, const Json& v, LoadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!v.is_string()) return ctx.Error("expected an asset path, got " + JsonKindName(v));
    if (!ctx.assets()) return ctx.Error("assets cannot be loaded here");
    if constexpr (std::is_base_of_v<DataAsset, T>) {
      // The cast yields null if the loaded asset is not a T, so the field is then empty.
      out = std::dynamic_pointer_cast<T>(
          ctx.assets()->LoadDataAsset(v.get<std::string>(), std::type_index(typeid(T)), ctx));
    } else {
      // No type check is possible from a void pointer. The loader registered for T must return a
      // pointer that was a T* when it was converted to void, or this cast gives a wrong address.
      out = std::static_pointer_cast<T>(
          ctx.assets()->LoadOther(std::type_index(typeid(T)), v.get<std::string>(), ctx));
    }
  }
  static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, const CloneMap&) { d = s; }
};

// Elements go through the codec of T by reference, which is why std::vector<bool> does not compile
// here: its elements are proxies, not bool objects.
template <typename T>
struct FieldCodec<std::vector<T>> {
  static std::string Kind() { return std::string("an array of ") + FieldCodec<T>::Kind(); }
  static void Read(std::vector<T>& out, const Json& v, LoadContext& ctx) {
    if (!v.is_array()) return ctx.Error("expected an array, got " + JsonKindName(v));
    // Old elements are dropped first, so an element that fails to read is left at its default and
    // not at an earlier value. The full size is set before reading, because deferred references
    // keep the addresses of elements and a later growth would move them.
    out.clear();
    out.resize(v.size());
    std::string field = ctx.fieldName();
    for (size_t i = 0; i < v.size(); ++i) {
      // Errors then name the element, as in "points[2]". The plain name is kept aside and put back
      // after the loop, which also makes nested arrays come out as "grid[1][0]".
      ctx.SetField(field + "[" + std::to_string(i) + "]");
      FieldCodec<T>::Read(out[i], v[i], ctx);
    }
    ctx.SetField(field);
  }
  // Copied element by element, since a plain assignment would skip the map and leave references
  // inside the elements pointing at the original tree.
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& map) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(d[i], s[i], map);
  }
};

// Records: plain structs registered with TURF_REGISTER_RECORD, read field by field.
void ReadRecord(const TypeInfo* info, void* target, const Json& v, LoadContext& ctx);
void CopyRecord(const TypeInfo* info, void* dst, const void* src, const CloneMap& map);

// The fallback for types without a codec above. The registry is asked at each call and not at
// registration, so a record may be registered after the type that contains it, even from another
// .cpp file.
template <typename T, typename>
struct FieldCodec {
  static_assert(std::is_class_v<T>, "no field codec for this type");
  static const char* Kind() { return "an object"; }
  static void Read(T& out, const Json& v, LoadContext& ctx) {
    ReadRecord(TypeRegistry::Instance().Find(std::type_index(typeid(T))), &out, v, ctx);
  }
  static void Copy(T& d, const T& s, const CloneMap& map) {
    CopyRecord(TypeRegistry::Instance().Find(std::type_index(typeid(T))), &d, &s, map);
  }
};

// [SECTION] TypeBuilder

template <typename M>
struct IsRanged : std::bool_constant<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>> {};
// Looks through nested arrays to the innermost element: std::vector<std::vector<float>> may have a
// range, while arrays of strings or booleans may not.
template <typename M>
struct IsRanged<std::vector<M>> : IsRanged<M> {};
template <typename M>
inline constexpr bool IsRangedV = IsRanged<M>::value;

std::string DescribeRange(const FieldRange& range);  // "[0..1000]"
bool InRange(double value, const FieldRange& range, LoadContext& ctx);

// Arrays are checked element by element and stop at the first one out of range, so one bad array
// stops after a single failing element. An empty array passes.
template <typename M>
bool CheckRange(const M& value, const FieldRange& range, LoadContext& ctx) {
  if constexpr (std::is_arithmetic_v<M>) {
    return InRange(static_cast<double>(value), range, ctx);
  } else {
    std::string field = ctx.fieldName();
    bool ok = true;
    for (size_t i = 0; i < value.size() && ok; ++i) {
      ctx.SetField(field + "[" + std::to_string(i) + "]");
      ok = CheckRange(value[i], range, ctx);
    }
    ctx.SetField(field);
    return ok;
  }
}

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <typename Owner, typename M>
  TypeBuilder& Field(const char* name, M Owner::*member) {
    // For an inherited member, &T::member has the base class as its owner type, so Owner may be a
    // base of T.
    static_assert(std::is_base_of_v<Owner, T> || std::is_same_v<Owner, T>);
    FieldInfo f;
    f.name = name;
    f.kind = FieldCodec<M>::Kind();
    f.read = [member](void* target, const Json& v, LoadContext& ctx) {
      FieldCodec<M>::Read(Self(target)->*member, v, ctx);
    };
    // The const_cast is there only because Self takes a plain void pointer; the codec gets the
    // source as const.
    f.copy = [member](void* dst, const void* src, const CloneMap& map) {
      FieldCodec<M>::Copy(Self(dst)->*member, Self(const_cast<void*>(src))->*member, map);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A number field (or an array of numbers) that the file may only set within
  // [range.min, range.max]; out of range is a fault and the field keeps its value.
  template <typename Owner, typename M>
  TypeBuilder& Field(const char* name, M Owner::*member, FieldRange range) {
    static_assert(IsRangedV<M>, "a range applies to numbers and arrays of numbers");
    // The plain overload adds the entry with its kind and copy function; only the read function is
    // replaced below.
    Field(name, member);
    FieldInfo& f = info_.fields.back();
    f.hasRange = true;
    f.range = range;
    f.read = [member, range](void* target, const Json& v, LoadContext& ctx) {
      // Works on a copy so that the field changes only when both the read and the range check
      // succeed. With a range of 0 to 10 and a field at 5, a file value of 12 leaves 5.
      M value = Self(target)->*member;
      size_t before = ctx.errors().size();
      FieldCodec<M>::Read(value, v, ctx);
      // Codecs return nothing, so a grown error count is the sign of a failed read. Stopping here
      // avoids a second, misleading range error about a value that did not come from the file.
      if (ctx.errors().size() != before) return;
      if (!CheckRange(value, range, ctx)) return;
      Self(target)->*member = std::move(value);
    };
    return *this;
  }

  // A method a UI button may call (no arguments).
  TypeBuilder& Method(const char* name, void (T::*method)()) {
    // For data assets and records this does nothing, as the stored call needs a Component. The
    // component passed in must really be a T, because the cast is unchecked.
    if constexpr (std::is_base_of_v<Component, T>) {
      info_.methods.push_back(
          {name, [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    }
    return *this;
  }

 private:
  // The pointer must have been a Component* or DataAsset* before it became void*, or a T* for
  // records. Going back through that same base matters when T has several bases, where the base
  // part can start at another address than T itself.
  static T* Self(void* target) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(static_cast<Component*>(target));
    else if constexpr (std::is_base_of_v<DataAsset, T>)
      return static_cast<T*>(static_cast<DataAsset*>(target));
    else
      return static_cast<T*>(target);
  }
  TypeInfo& info_;
};

// Base is stored as given, and void leaves baseType unset. An abstract type, or one without a
// public default constructor, is still registered with its fields but gets no create function.
template <typename T, typename Base>
TypeInfo& RegisterType(const char* name) {
  TypeInfo info;
  info.name = name;
  info.type = std::type_index(typeid(T));
  if constexpr (!std::is_void_v<Base>) info.baseType = std::type_index(typeid(Base));
  if constexpr (std::is_base_of_v<Component, T>) {
    info.kind = TypeKind::Component;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
  } else if constexpr (std::is_base_of_v<DataAsset, T>) {
    info.kind = TypeKind::DataAsset;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.createAsset = [] { return std::shared_ptr<DataAsset>(new T()); };
  } else {
    info.kind = TypeKind::Record;
  }
  return TypeRegistry::Instance().Add(std::move(info));
}

}  // namespace engine

// Registers T under `Name` with base type `Base` (void for none); the body
// gets `t`, a TypeBuilder<T>, to list designer fields and button methods.
#define TURF_REGISTER_IMPL(T, Name, Base, Tag)                                         \
  static void TURF_CONCAT(turf_register_fields_, Tag)(::engine::TypeBuilder<T> & t); \
  static const bool TURF_CONCAT(turf_registered_, Tag) = [] {                        \
    ::engine::TypeBuilder<T> b(::engine::RegisterType<T, Base>(Name));               \
    TURF_CONCAT(turf_register_fields_, Tag)(b);                                      \
    return true;                                                                      \
  }();                                                                                \
  static void TURF_CONCAT(turf_register_fields_, Tag)([[maybe_unused]] ::engine::TypeBuilder<T> & t)

// __LINE__ makes the generated names unique within a .cpp file, so two registrations must not
// share a line. The braces that follow the macro become the body of the field-listing function.
#define TURF_REGISTER_COMPONENT(T, Name, Base) TURF_REGISTER_IMPL(T, Name, Base, __LINE__)
#define TURF_REGISTER_ASSET(T, Name, Base) TURF_REGISTER_IMPL(T, Name, Base, __LINE__)
#define TURF_REGISTER_RECORD(T, Name) TURF_REGISTER_IMPL(T, Name, void, __LINE__)
