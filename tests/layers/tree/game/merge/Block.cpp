#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
