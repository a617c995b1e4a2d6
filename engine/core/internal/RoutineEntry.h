#pragma once
#include <cstdint>

#include "engine/core/World.h"

namespace engine {

// One started routine. Shared by World.cpp, whose destructor frees the list, and
// WorldRoutines.cpp, which runs it.
struct World::RoutineEntry {
    uint32_t id = 0;
    Component* owner = nullptr;
    Routine::Handle handle;
    uint32_t child = 0;    // id of the nested routine this one waits for
    bool running = false;  // inside resume(); destruction must wait
    bool finished = false;
    ~RoutineEntry() {
        if (handle) handle.destroy();
    }
};

}  // namespace engine
