#include "engine/physics/internal/Impl.h"
