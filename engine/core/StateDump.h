#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class World;

// Game modules register a writer of their state (a JSON value as text) under a name;
// the headless runner's --dump-state collects them beside the scenes' objects.
class StateDump {
public:
    using Writer = std::function<std::string()>;
    static void Register(std::string name, Writer writer);
    static void Unregister(std::string_view name);
    // {"frame": n, "time": s, "scenes": [...objects...], "state": {name: value, ...},
    //  "state_hash": "fnv1a64:<16 hex digits>"}; the hash is HashText of the "state" object
    // as compact JSON (keys in order), so equal game states give equal hashes.
    static std::string Collect(World& world);
    static std::string HashText(std::string_view text);
};

}  // namespace engine
