#include "game/shell/AdsAgent.h"

#include "engine/core/Object.h"

namespace AdsAgent {
namespace {
struct Slot {
    engine::Ref<engine::Component> owner;
    IAdsAgent* agent = nullptr;
};
Slot& Current() {
    static Slot slot;
    return slot;
}
}  // namespace

void Register(engine::Component& owner, IAdsAgent& agent) { Current() = {&owner, &agent}; }

IAdsAgent* Get() { return Current().owner ? Current().agent : nullptr; }

}  // namespace AdsAgent
