/*
 * Builds the flat lists the container walks from a class's own entries and its base's table. Seal
 * is the step that matters: Fields() and Handlers() stay empty until it has run.
 */
#include "framework/di/injection_table.h"

#include "engine/platform/log.h"
#include "framework/di/injection_table_builder.h"

namespace Template::Scripts::DI {

const char* TagName(Tag tag) {
  switch (tag) {
    case Tag::In:
      return "In";
    case Tag::Get:
      return "Get";
    case Tag::GetChild:
      return "GetChild";
    case Tag::Find:
      return "Find";
  }
  return "?";
}

InjectionTable::InjectionTable(std::string className, const InjectionTable* base)
    : className_(std::move(className)), base_(base) {}

void InjectionTable::Seal() {
  allFields_.clear();
  allHandlers_.clear();
  // The lists point into fields_ and handlers_, so adding an entry after this could reallocate the
  // vectors and leave the pointers dangling.
  for (const FieldEntry& f : fields_) allFields_.push_back(&f);
  for (const HandlerEntry& h : handlers_) allHandlers_.push_back(&h);
  if (!base_) return;
  // The base's list is already flattened, so one step brings in the whole chain, provided the base
  // was sealed first.
  for (const FieldEntry* f : base_->Fields()) allFields_.push_back(f);
  for (const HandlerEntry* h : base_->Handlers())
    if (h->access != Access::Private) allHandlers_.push_back(h);
}

namespace detail {
void LogListNotSupported(Tag tag) {
  // The two spellings are the lines the game has always printed.
  engine::LogError(tag == Tag::GetChild ? "Not support for list" : "No support for list");
}
}  // namespace detail

}  // namespace Template::Scripts::DI
