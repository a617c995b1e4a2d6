#include "engine/tween/Tween.h"
#include "engine/core/Math.h"
