#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Skin;
namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

// A block that only shows a value (outside play), in the look of its own skin whatever
// the current skin is.
class BlockView : public engine::Component {
public:
    struct Settings {
        std::shared_ptr<const ::Skin> skin;
        int numberIndex = 0;  // value index to show
        int number = 0;       // a number shown unchanged by SetBlockNumber
        bool updateAtStart = false;
    };
    BlockView(Settings settings, engine::MeshRenderer* renderer,
              std::vector<engine::TextMesh*> stackText);

    // The colour and number of `numberIndex` (clamped to the value table).
    void SetBlockValue();
    // Shows `number` on every label; the colour stays.
    void SetBlockNumber();

protected:
    void OnFirstRun() override;

private:
    std::shared_ptr<const ::Skin> _skin;
    std::vector<engine::Ref<engine::TextMesh>> _stackText;
    engine::Ref<engine::MeshRenderer> _renderer;
    int _numberIndex;
    int _number;
    bool _updateAtStart;
};
