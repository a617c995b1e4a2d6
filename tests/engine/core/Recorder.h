/*
 * Turns the hooks a component receives into text lines, so that tests can compare their order.
 * Hooks with a callback note their line first and then run it, so a test can act from inside a
 * hook with the journal already up to date.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"

// A component that writes every hook it receives to a shared journal as "name:Hook".
struct Journal {
    std::vector<std::string> lines;
    // Empties the journal as it returns the lines, so a later check sees only newer calls.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    std::function<void(Recorder&)> onCreate, onEnable, onUpdate;

protected:
    void OnCreated() override {
        Note("Create");
        if (onCreate) onCreate(*this);
    }
    void OnBecameActive() override {
        Note("Enable");
        if (onEnable) onEnable(*this);
    }
    void OnBecameInactive() override { Note("Disable"); }
    void OnFirstRun() override { Note("Start"); }
    void OnFrame() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnAfterFrame() override { Note("Late"); }
    void OnDestroyed() override { Note("Destroy"); }
    void OnAppPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnAppQuit() override { Note("Quit"); }

private:
    void Note(const char* hook) { _journal.lines.push_back(_name + ":" + hook); }
    // Must outlive the recorder, which still writes Destroy during teardown.
    Journal& _journal;
    std::string _name;
};
