#pragma once

namespace engine {
class World;
class SceneObject;
}  // namespace engine

// The game services for the whole run: the handler the merge game reports to, the cloud
// backup of progress the settings panel asks for, and the main menu's leaderboard and
// achievement buttons. Build it before the main menu, which shows those buttons only
// while somebody listens.
engine::SceneObject& BuildGameServices(engine::World& world);
