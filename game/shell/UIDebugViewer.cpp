/*
 * Publishes itself as the shared instance on creation, settles there whether it may print, then
 * forwards logged text to its label.
 */
#include "game/shell/UIDebugViewer.h"

#include "engine/ui/Text.h"

UIDebugViewer::UIDebugViewer(engine::Text* debugText, bool enabled)
    : _debugText(debugText), _enabledAtCreation(enabled) {}

void UIDebugViewer::OnCreated() {
    _instance = this;
    SetEnabled(_enabledAtCreation);
    _isActive = Enabled();
}

void UIDebugViewer::PrintLog(const std::string& text) {
    if (!_isActive) return;
    if (engine::Text* label = _debugText.Get()) label->SetText(text);
}
