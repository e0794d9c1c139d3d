/*
 * Gives each object a new id and a token nulled on destruction.
 */
#include "engine/core/object.h"

namespace engine {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : token_(std::make_shared<LifeToken>()), id_(g_nextId++) { token_->object = this; }

Object::~Object() { token_->object = nullptr; }

}  // namespace engine
