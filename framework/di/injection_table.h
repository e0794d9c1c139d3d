#pragma once
// Registration tables: what an injectable class declares in place of
// run-time reflection. Each class that has tagged fields or handlers names
// its base and lists them once, in its .cpp:
//
//   // finish_level_handler.h
//   class FinishLevelHandler : public DI::InjectedMono {
//     TURF_INJECTABLE(FinishLevelHandler, DI::InjectedMono);
//     ...
//   };
//   // finish_level_handler.cpp
//   #include "framework/di/injection_table_builder.h"
//   TURF_INJECTION_TABLE(FinishLevelHandler) {
//     t.In("_signalBus", &FinishLevelHandler::_signalBus)
//         .InInterface("_init", &FinishLevelHandler::_init)   // I-type: any implementer
//         .Get("_text", &FinishLevelHandler::_text)
//         .Sub("OnFinishLevel", &FinishLevelHandler::OnFinishLevel);
//   }
//
// The container reads the class's own fields, then each base's up to the
// root; the handlers the class declares (any access), then the inherited
// ones that are not private.
#include <functional>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"

namespace Template::Scripts::Signal {
class SignalBus;
}

namespace Template::Scripts::DI {

class InjectedMono;

enum class Tag { In, Get, GetChild, Find };
enum class Shape { Single, Array, List };
enum class Access { Public, Protected, Private };

const char* TagName(Tag tag);

// What a field entry's apply step sees.
struct InjectContext {
  std::span<const engine::Ref<engine::Object>> injection;
};

struct FieldEntry {
  std::string name;
  Tag tag = Tag::In;
  Shape shape = Shape::Single;
  std::type_index type = std::type_index(typeid(void));  // element type for arrays and lists
  bool isInterface = false;  // In: any implementer matches, not only the exact class
  bool isStatic = false;
  // Fills the field on `to` (the list shapes log and change nothing).
  std::function<void(InjectedMono& to, const InjectContext& ctx)> apply;
};

struct HandlerEntry {
  std::string name;
  std::type_index signal = std::type_index(typeid(void));
  Access access = Access::Public;
  std::function<void(Signal::SignalBus& bus, InjectedMono& to)> subscribe;
  std::function<void(Signal::SignalBus& bus, InjectedMono& to)> unsubscribe;
};

class InjectionTable {
 public:
  InjectionTable(std::string className, const InjectionTable* base);
  // Moving keeps the entries where they are (the walked lists point at them).
  InjectionTable(InjectionTable&&) = default;
  InjectionTable(const InjectionTable&) = delete;
  InjectionTable& operator=(const InjectionTable&) = delete;

  const std::string& className() const { return className_; }
  const InjectionTable* base() const { return base_; }
  const std::vector<FieldEntry>& ownFields() const { return fields_; }
  const std::vector<HandlerEntry>& ownHandlers() const { return handlers_; }

  // The lookup order: own fields, then the base chain's (derived first).
  const std::vector<const FieldEntry*>& Fields() const { return allFields_; }
  // Own handlers, then the inherited non-private ones.
  const std::vector<const HandlerEntry*>& Handlers() const { return allHandlers_; }

  void AddField(FieldEntry f) { fields_.push_back(std::move(f)); }
  void AddHandler(HandlerEntry h) { handlers_.push_back(std::move(h)); }
  // Builds the walked lists; called once the class's entries are in.
  void Seal();

 private:
  std::string className_;
  const InjectionTable* base_;
  std::vector<FieldEntry> fields_;
  std::vector<HandlerEntry> handlers_;
  std::vector<const FieldEntry*> allFields_;
  std::vector<const HandlerEntry*> allHandlers_;
};

template <typename C>
class TableBuilder;

}  // namespace Template::Scripts::DI

// In the class body of every injectable class that declares a table. It
// leaves the class in public access.
#define TURF_INJECTABLE(Class, Base)                                                  \
 public:                                                                              \
  using InjectionBaseType = Base;                                                     \
  static const ::Template::Scripts::DI::InjectionTable& StaticInjectionTable();       \
  const ::Template::Scripts::DI::InjectionTable& GetInjectionTable() const override { \
    return StaticInjectionTable();                                                    \
  }                                                                                   \
  static void DescribeInjection(::Template::Scripts::DI::TableBuilder<Class>& t)
