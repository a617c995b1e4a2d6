/*
 * Writes a snapshot of the world as indented JSON: frame and time, the object tree of each loaded
 * scene plus the persistent one, and one section per registered writer. Collect calls the writers,
 * parses their text and hashes only those sections. Register and Unregister change one shared map,
 * so a name holds one writer and registering it again replaces the former.
 */
#include "engine/core/StateDump.h"

#include <cxxabi.h>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::map<std::string, StateDump::Writer, std::less<>>& Writers() {
    static std::map<std::string, StateDump::Writer, std::less<>> writers;
    return writers;
}

std::string TypeName(const Component& c) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : typeid(c).name();
    std::free(readable);
    return name;
}

nlohmann::json Vec(Vec3 v) {
    return {v.x, v.y, v.z};
}

nlohmann::json DumpObject(SceneObject& object) {
    nlohmann::json o;
    o["name"] = object.Name();
    o["id"] = object.InstanceId();
    o["active"] = object.ActiveInHierarchy();
    o["position"] = Vec(object.GetTransform().Position());
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.Components()) components.push_back(TypeName(*c));
    o["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    for (Transform* child : object.GetTransform().Children())
        children.push_back(DumpObject(child->Owner()));
    if (!children.empty()) o["children"] = children;
    return o;
}

}  // namespace

std::string StateDump::HashText(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    // unsigned char matters: a sign-extended byte of 0x80 or more would flip the high bits of the
    // hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "fnv1a64:";
    // Gives 16 digits, highest first, with leading zeros kept; empty text gives
    // fnv1a64:cbf29ce484222325.
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash >> shift) & 0xf];
    return out;
}

void StateDump::Register(std::string name, Writer writer) {
    Writers()[std::move(name)] = std::move(writer);
}

void StateDump::Unregister(std::string_view name) {
    if (auto it = Writers().find(name); it != Writers().end()) Writers().erase(it);
}

std::string StateDump::Collect(World& world) {
    nlohmann::json root;
    root["frame"] = world.GetTime().frameCount;
    root["time"] = world.GetTime().time;
    nlohmann::json scenes = nlohmann::json::array();
    auto all = world.LoadedScenes();
    all.push_back(&world.PersistentScene());
    for (Scene* scene : all) {
        nlohmann::json s;
        s["name"] = scene->Name();
        s["buildIndex"] = scene->BuildIndex();
        s["active"] = scene == world.ActiveScene();
        nlohmann::json objects = nlohmann::json::array();
        for (SceneObject* object : scene->RootObjects()) objects.push_back(DumpObject(*object));
        s["objects"] = objects;
        scenes.push_back(s);
    }
    root["scenes"] = scenes;
    // Starts as an object so that it dumps as {} rather than null when no writer is registered.
    nlohmann::json state = nlohmann::json::object();
    // The map is sorted by name, so the order of registration does not matter. A writer must not
    // unregister itself here, since the loop stands on its entry.
    for (const auto& [name, writer] : Writers()) {
        // The false turns off exceptions, so bad text comes back as a discarded value and costs
        // only its own section.
        auto value = nlohmann::json::parse(writer(), nullptr, false);
        if (value.is_discarded()) {
            Log::Error("state of '" + name + "' is not valid JSON; left out of the dump");
            continue;
        }
        state[name] = value;
    }
    // Only the game sections count: they are all simulated (frame time, game values), so
    // two runs from the same seed and input hash the same.
    root["state_hash"] = HashText(state.dump());
    root["state"] = state;
    return root.dump(2);
}

}  // namespace engine
