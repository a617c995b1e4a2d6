#pragma once

// The celebration panel that shows a newly reached value, as the progress component drives it.
class INewBlockPanel {
public:
    virtual ~INewBlockPanel() = default;
    // Shows `index` on the panel's display block without opening or closing it.
    virtual void UpdateMaxBlockValue(int index) = 0;
    // Shows `index` and opens the panel.
    virtual void ShowFoundNewBlock(int index) = 0;
};
