#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/foundation/pool/PoolBase.h"

namespace BricksBreaker {

class Cube;

// A stand-alone pool of cubes under its own transform, built when the scene starts. The
// game's lines come from ItemsGenerator; this one places nothing.
class CubeSpawner : public engine::Component {
public:
    struct Def {
        engine::Template cubeTemplate;
        int poolSize = 30;
    };
    explicit CubeSpawner(Def def);
    ~CubeSpawner() override;

    void GenerateNewCubesOnLine() {}
    const PoolBase<Cube>* Pool() const { return _pool.get(); }

protected:
    void OnFirstRun() override;

private:
    Def _def;
    std::unique_ptr<PoolBase<Cube>> _pool;
};

}  // namespace BricksBreaker
