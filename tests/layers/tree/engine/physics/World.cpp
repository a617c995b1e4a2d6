#include <btBulletDynamicsCommon.h>
#include "engine/core/Math.h"
