/*
 * Keeps its definition until the first run, then builds the cube pool from it.
 */
#include "game/bricks/item/CubeSpawner.h"

#include "game/bricks/item/Cube.h"

namespace BricksBreaker {

CubeSpawner::CubeSpawner(Def def) : _def(std::move(def)) {}
// Defined here, where Cube is a complete type; the header only declares it.
CubeSpawner::~CubeSpawner() = default;

void CubeSpawner::OnFirstRun() {
    _pool = std::make_unique<PoolBase<Cube>>(_def.cubeTemplate, _def.poolSize, GetTransform());
}

}  // namespace BricksBreaker
