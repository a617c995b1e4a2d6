/*
 * Gives each new object its instance number and life token.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : _instanceId(g_nextInstanceId++), _life(std::make_shared<const int>(0)) {}

}  // namespace engine
