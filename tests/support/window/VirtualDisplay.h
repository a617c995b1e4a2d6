#pragma once
#include <memory>
#include <string>

namespace testsupport {

// An X display for window tests: the one in $DISPLAY, else a virtual one (Xvfb) started
// here on a free display number with Mesa's software renderer, and stopped with this
// object. Tests skip with the reason when none can be had.
class VirtualDisplay {
public:
    // Null with the reason in `why` when there is no display and none could be started.
    static std::unique_ptr<VirtualDisplay> Acquire(std::string& why, int width = 1280,
                                                   int height = 720);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return _name; }  // e.g. ":93"
    bool Started() const { return _pid > 0; }          // false: an existing display
    // A virtual display with software GL: started here, or by this process's parent.
    bool Virtual() const { return _virtual; }

private:
    VirtualDisplay(std::string name, int pid, bool isVirtual)
        : _name(std::move(name)), _pid(pid), _virtual(isVirtual) {}
    std::string _name;
    int _pid = 0;
    bool _virtual = false;
};

}  // namespace testsupport
