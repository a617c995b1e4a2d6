#include "engine/core/Math.h"
#include <btBulletDynamicsCommon.h>
