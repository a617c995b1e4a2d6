/*
 * Holds the one agent slot, constructed on the first call.
 */
#include "game/shell/AdsAgent.h"

namespace AdsAgent {

AgentSlot<IAdsAgent>& Slot() {
    static AgentSlot<IAdsAgent> slot;
    return slot;
}

}  // namespace AdsAgent
