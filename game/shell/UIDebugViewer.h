#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

// A diagnostic label. Whether it prints is decided once, when it is created: a viewer
// created disabled never prints, even when enabled later.
class UIDebugViewer : public engine::Component {
public:
    // `enabled`: the component's state when it is created (scene data).
    explicit UIDebugViewer(engine::Text* debugText, bool enabled = true);

    static UIDebugViewer* Instance() { return _instance.Get(); }
    void PrintLog(const std::string& text);
    bool IsActive() const { return _isActive; }

protected:
    void OnCreated() override;

private:
    static inline engine::Ref<UIDebugViewer> _instance;
    engine::Ref<engine::Text> _debugText;
    bool _enabledAtCreation;
    bool _isActive = false;
};
