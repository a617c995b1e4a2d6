#include "game/merge/progress/ProgressLinks.h"

#include "engine/core/Component.h"

namespace PopUpEnablerLink {
AgentSlot<IPopUpEnabler>& Slot() {
    static AgentSlot<IPopUpEnabler> slot;
    return slot;
}
}  // namespace PopUpEnablerLink

namespace AdsMainLink {
AgentSlot<IMergeAds>& Slot() {
    static AgentSlot<IMergeAds> slot;
    return slot;
}
}  // namespace AdsMainLink

namespace GameServicesHandlerLink {
AgentSlot<IMergeGameServices>& Slot() {
    static AgentSlot<IMergeGameServices> slot;
    return slot;
}
}  // namespace GameServicesHandlerLink
