#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class LineRenderer;
}

namespace Break_Blocks::Scripts {

// Debug drawing of a ball-sized sphere cast 10 units ahead of its object: a line to the
// first surface met (or the full length), shown only while developer tools are on. It has
// no effect on play.
class SphereCaster : public engine::Component {
public:
    static constexpr float kRadius = 0.3f;     // units
    static constexpr float kDistance = 10.0f;  // units

    explicit SphereCaster(uint32_t layerMask) : _layerMask(layerMask) {}

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    uint32_t _layerMask;
    engine::LineRenderer* _line = nullptr;
};

}  // namespace Break_Blocks::Scripts
