#include "engine/api/callback_scope.h"

namespace orvane2 {
namespace {
thread_local int t_depth = 0;
}  // namespace

CallbackScope::CallbackScope() noexcept { ++t_depth; }
CallbackScope::~CallbackScope() { --t_depth; }
bool CallbackScope::Active() noexcept { return t_depth > 0; }

}  // namespace orvane2
