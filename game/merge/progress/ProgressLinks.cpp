/*
 * Each slot is a function-local static, built on the first call, so every caller in the process
 * shares one.
 */
#include "game/merge/progress/ProgressLinks.h"

namespace PopUpEnablerLink {
AgentSlot<IPopUpEnabler>& Slot() {
    static AgentSlot<IPopUpEnabler> slot;
    return slot;
}
}  // namespace PopUpEnablerLink

namespace GameServicesHandlerLink {
AgentSlot<IMergeGameServices>& Slot() {
    static AgentSlot<IMergeGameServices> slot;
    return slot;
}
}  // namespace GameServicesHandlerLink
