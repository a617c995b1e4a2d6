/*
 * Turns skin assets into Skin objects whose templates carry builder lambdas. MakeSkins first
 * gathers one block look per asset, then makes each skin's templates and looks up its sounds. The
 * building of an object waits until a template's lambda runs on a new root. An item's lambda adds
 * the view child first, then the shared body parts, and the item class last, since that class
 * looks up its siblings on the same object.
 */
#include "game/merge/ItemTemplates.h"

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextMesh.h"
#include "game/foundation/utils/Contrast.h"
#include "game/merge/Block.h"
#include "game/merge/Dynamite.h"
#include "game/merge/Skin.h"
#include "game/merge/UniqueBlock.h"
#include "game/merge/fx/FXExplosion.h"

namespace {

// An empty name or a missing audio world gives null, so a skin can be built without sound.
engine::AudioClipPtr Clip(const std::string& name) {
    if (name.empty()) return nullptr;
    engine::AudioWorld* audio = engine::AudioWorld::Current();
    return audio ? audio->Clip(name) : nullptr;
}

// Names that yield no clip are dropped, so the result holds no nulls and may be shorter than the
// input. Skin draws by list length: with one clip found out of three names, that clip plays every
// time.
std::vector<engine::AudioClipPtr> Clips(const std::vector<std::string>& names) {
    std::vector<engine::AudioClipPtr> clips;
    for (const auto& n : names)
        if (auto c = Clip(n)) clips.push_back(std::move(c));
    return clips;
}

// The parts every item shares: body, box, mover, zone checker and a sound source.
void AddItemBody(engine::SceneObject& root, const ItemTemplateSettings& s, engine::Shape shape) {
    // Mover looks up this rigid body, and Item looks up the body, mover and zone checker, so all
    // of them must sit on the root and not on the view.
    root.AddComponent<engine::Rigidbody>(
        engine::Rigidbody::Settings{.mass = s.mass, .angularDrag = s.angularDrag});
    root.AddComponent<engine::Collider>(
        engine::Collider::Settings{.shape = std::move(shape), .friction = s.friction});
    root.AddComponent<Mover>(s.mover);
    root.AddComponent<ZoneChecker>(s.zones);
    root.AddComponent<engine::AudioSource>();
}

engine::SceneObject& AddView(engine::SceneObject& root, engine::Vec3 halfExtents) {
    engine::SceneObject& view = root.GetWorld().CreateObject("View", &root.GetTransform());
    // Half extents of 0.5 give a scale of 1, so the view's mesh is taken to be one unit wide. The
    // scale belongs on the child because Mover sets the root's scale back to 1 when an item goes
    // inactive.
    view.GetTransform().SetLocalScale(halfExtents * 2.0f);
    return view;
}

// The shape and colour one skin gives to a block's renderer.
struct BlockLook {
    engine::PrimitiveShape shape;
    engine::Color color;
};

// The looks cover all skins, while the damage colour, label colour and placement sound come from
// this one asset.
std::shared_ptr<const engine::Template> BlockTemplate(const std::vector<BlockLook>& looks,
                                                      const SkinAsset& asset,
                                                      const ItemTemplateSettings& s) {
    Block::Settings block{.damageColor = asset.damageColor,
                          .setBlockOnField = Clip(asset.setBlockOnFieldSound)};
    const engine::Color labelColor = asset.labelColor;
    // The lambda captures copies, because the template lives on after these arguments are gone.
    // The placement clip is looked up once above and shared by the clones.
    return std::make_shared<const engine::Template>(engine::Template{
        "Block", [looks, block, labelColor, s](engine::SceneObject& root) {
            engine::SceneObject& view = AddView(root, s.halfExtents);
            // One renderer per skin on the view itself; only the current skin's draws.
            std::vector<engine::MeshRenderer*> renderers;
            // Renderers are added in the order of the looks, which is the order of the assets, so
            // renderers[i] belongs to skin i. Skipping a look here would shift the ones after it.
            for (const BlockLook& look : looks)
                renderers.push_back(view.AddComponent<engine::MeshRenderer>(
                    look.shape, engine::Material{.color = look.color}));
            auto labels = engine::AddFaceLabels(view, {.color = labelColor});
            AddItemBody(root, s, engine::BoxShape{.halfExtents = s.halfExtents});
            root.AddComponent<Block>(block, Block::Look{renderers, labels, &view.GetTransform()});
        }});
}

std::shared_ptr<const engine::Template> DynamiteTemplate(const SkinAsset& asset,
                                                         const ItemTemplateSettings& s) {
    const engine::Color color = asset.dynamiteColor;
    // The face colour is fixed for the template, so the readable label colour is chosen once here
    // and not for each clone.
    const engine::Color labelColor =
        contrast::ReadableOn(color, asset.labelColor, asset.altLabelColor);
    return std::make_shared<const engine::Template>(engine::Template{
        "Dynamite", [color, labelColor, s](engine::SceneObject& root) {
            engine::SceneObject& view = AddView(root, s.halfExtents);
            view.AddComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cylinder,
                                                    engine::Material{.color = color});
            engine::AddFaceLabels(view, {.color = labelColor, .text = "TNT"});
            // The radius comes from x alone, so the collider matches the drawn cylinder when x and
            // z are equal. Half extents of 0.5 give a radius of 0.5 and a height of 1, the same
            // size as the view.
            AddItemBody(
                root, s,
                engine::CylinderShape{.radius = s.halfExtents.x, .height = 2 * s.halfExtents.y});
            root.AddComponent<Dynamite>();
        }});
}

// Unlike a block, this item gets a single renderer, in the shape and colour of its own skin, and a
// fixed mark in place of a number.
std::shared_ptr<const engine::Template> UniqueBlockTemplate(const SkinAsset& asset,
                                                            const ItemTemplateSettings& s) {
    const engine::Color color = asset.uniqueBlockColor;
    const engine::Color labelColor =
        contrast::ReadableOn(color, asset.labelColor, asset.altLabelColor);
    const engine::PrimitiveShape shape = asset.blockShape;
    return std::make_shared<const engine::Template>(engine::Template{
        "UniqueBlock", [color, labelColor, shape, s](engine::SceneObject& root) {
            engine::SceneObject& view = AddView(root, s.halfExtents);
            view.AddComponent<engine::MeshRenderer>(shape, engine::Material{.color = color});
            engine::AddFaceLabels(view, {.color = labelColor, .text = "*"});
            AddItemBody(root, s, engine::BoxShape{.halfExtents = s.halfExtents});
            root.AddComponent<UniqueBlock>();
        }});
}

// Each burst gets a child object of its own, so several can play in one explosion next to the
// burst on the root.
engine::ParticleBurst* AddBurst(engine::SceneObject& root, const char* name,
                                const engine::ParticleBurst::Settings& settings) {
    engine::SceneObject& part = root.GetWorld().CreateObject(name, &root.GetTransform());
    return part.AddComponent<engine::ParticleBurst>(settings);
}

// Sparks in the explosion's colour; a blast adds smoke, a flash and fire, drawn in that
// order below the sparks. Smoke rises slowly and swells and outlasts the fire; the flash
// is gone in a sixth of a second.
std::shared_ptr<const engine::Template> ExplosionTemplate() {
    return std::make_shared<const engine::Template>(engine::Template{
        "Explosion", [](engine::SceneObject& root) {
            std::vector<engine::ParticleBurst*> blast;
            // Negative gravity lifts the smoke, and growing from 0.9 to 2.6 makes each puff nearly
            // three times as large by its end.
            blast.push_back(AddBurst(root, "Smoke",
                                     {.count = 16,
                                      .color = {0.24f, 0.23f, 0.24f, 0.62f},
                                      .speed = 1.5f,
                                      .speedJitter = 0.5f,
                                      .lifetime = 1.5f,
                                      .lifetimeJitter = 0.3f,
                                      .gravity = -1.1f,
                                      .size = 0.9f,
                                      .endSize = 2.6f}));
            // At a speed of 0.5 for 0.16 s the flash moves only about 0.08 units, and with no
            // gravity it stays at the centre of the blast.
            blast.push_back(AddBurst(root, "Flash",
                                     {.count = 4,
                                      .color = {1.0f, 0.84f, 0.38f, 0.85f},
                                      .speed = 0.5f,
                                      .lifetime = 0.16f,
                                      .lifetimeJitter = 0.1f,
                                      .gravity = 0,
                                      .size = 1.5f,
                                      .endSize = 1.8f}));
            // At a speed of 5 for half a second the fire reaches about 2.5 units out, while
            // shrinking to less than half its starting size.
            blast.push_back(AddBurst(root, "Fire",
                                     {.count = 26,
                                      .color = {1.0f, 0.45f, 0.08f, 1},
                                      .speed = 5.0f,
                                      .lifetime = 0.5f,
                                      .gravity = 2.5f,
                                      .size = 0.55f,
                                      .endSize = 0.25f}));
            // The sparks sit on the root and stay out of the blast list, so a plain explosion can
            // play them alone. No colour is set here, as it depends on the explosion.
            root.AddComponent<engine::ParticleBurst>(engine::ParticleBurst::Settings{
                .count = 30, .speed = 4.5f, .lifetime = 0.75f, .size = 0.24f, .endSize = 0.35f});
            // The list is handed over in creation order: smoke, flash, fire.
            root.AddComponent<FXExplosion>()->SetBlastBursts(std::move(blast));
        }});
}

}  // namespace

// Clips are looked up while this runs, not when an item is cloned. Skins made without a current
// audio world therefore stay silent even if one appears later.
std::vector<std::shared_ptr<const Skin>> MakeSkins(const std::vector<SkinAsset>& assets,
                                                   const ItemTemplateSettings& settings) {
    // Every block template needs the looks of all skins, so this list must be complete before the
    // first skin is built.
    std::vector<BlockLook> looks;
    // A look starts with the skin's first number colour. A skin with no colours falls back to its
    // empty-block colour, which also keeps front() from being called on an empty vector.
    for (const auto& a : assets)
        looks.push_back({a.blockShape, a.colors.empty() ? a.emptyBlockColor : a.colors.front()});
    std::vector<std::shared_ptr<const Skin>> skins;
    for (const auto& a : assets) {
        // The explosion template is the only one that takes nothing from the asset, so it is built
        // alike for each skin.
        skins.push_back(std::make_shared<const Skin>(SkinDef{
            .label = a.label,
            .blockTemplate = BlockTemplate(looks, a, settings),
            .dynamiteTemplate = DynamiteTemplate(a, settings),
            .uniqueBlockTemplate = UniqueBlockTemplate(a, settings),
            .explosionTemplate = ExplosionTemplate(),
            .colors = a.colors,
            .emptyBlockColor = a.emptyBlockColor,
            .labelColor = a.labelColor,
            .altLabelColor = a.altLabelColor,
            .destroyAudioClips = Clips(a.destroySounds),
            .impactAudioClips = Clips(a.impactSounds),
            .bombExplosionAudioClips = Clips(a.bombExplosionSounds),
            .pushAudioClip = Clip(a.pushSound),
        }));
    }
    return skins;
}
