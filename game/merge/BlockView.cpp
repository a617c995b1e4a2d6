/*
 * Paints a display block from settings fixed at construction. OnFirstRun shows the table value
 * when _updateAtStart is set; otherwise the block stays as built until a caller picks
 * SetBlockValue or SetBlockNumber. The renderer and labels are checked before each use, so a
 * missing one is skipped.
 */
#include "game/merge/BlockView.h"

#include <algorithm>

#include "engine/core/NumberText.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/merge/Skin.h"

BlockView::BlockView(Settings settings, engine::MeshRenderer* renderer,
                     std::vector<engine::TextMesh*> stackText)
    : _skin(std::move(settings.skin)),
      _renderer(renderer),
      _numberIndex(settings.numberIndex),
      _number(settings.number),
      _updateAtStart(settings.updateAtStart) {
    for (auto* t : stackText) _stackText.emplace_back(t);
}

void BlockView::OnFirstRun() {
    if (_updateAtStart) SetBlockValue();
}

void BlockView::SetBlockValue() {
    // An index of -1 shows the first table value, and one past the end shows the last.
    const int index = std::clamp(_numberIndex, 0, kNumbersCount - 1);
    // Without a skin the colours stay as they are, but the number is still written.
    if (_skin)
        if (auto* r = _renderer.Get()) r->SetColor(_skin->ColorOf(index));
    const std::string text = engine::FormatInt(Skin::Numbers()[static_cast<size_t>(index)]);
    for (auto& label : _stackText)
        if (label) {
            label->SetText(text);
            if (_skin) label->SetColor(_skin->LabelColorOf(index));
        }
}

void BlockView::SetBlockNumber() {
    const std::string text = engine::FormatInt(_number);
    for (auto& label : _stackText)
        if (label) label->SetText(text);
}
