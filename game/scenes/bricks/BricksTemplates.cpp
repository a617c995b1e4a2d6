/*
 * Recipes for the board's pooled objects: each function returns a name and a builder that fills an
 * empty root. Roots hold the layer, body, collider and behaviour, while meshes and labels hang on
 * child objects, so looks can be scaled or turned without touching the physics. The three numbered
 * items share ItemBody, AddNumbered and the HealthTint that recolours them; the ball, pickups and
 * bursts are put together directly. Within a builder, the collider and view come before the
 * component that is given pointers to them.
 */
#include "game/scenes/bricks/BricksTemplates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextMesh.h"
#include "game/bricks/Ball.h"
#include "game/bricks/Layers.h"
#include "game/bricks/RaycastMover.h"
#include "game/bricks/fx/VFXPlayer.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/bricks/item/Bomb.h"
#include "game/bricks/item/Cube.h"
#include "game/bricks/item/Cylinder.h"
#include "game/bricks/item/PickupableBall.h"
#include "game/bricks/item/Triangle.h"
#include "game/scenes/bricks/BrickColors.h"
#include "game/scenes/bricks/BricksLayout.h"

namespace scenes::bricks {
namespace {

using namespace BricksBreaker;
using engine::SceneObject;
using engine::Vec3;

// 0.9, the full width of an item, which leaves a 0.1 gap between neighbours in cells of 1.
constexpr float kMeshScale = 2 * kItemHalfSize;
constexpr float kLabelSize = 0.56f;  // units per em
constexpr engine::Color kLabelColor{1, 1, 1, 1};

SceneObject& Child(SceneObject& parent, const char* name, Vec3 localPosition = {0, 0, 0}) {
    SceneObject& child = parent.GetWorld().CreateObject(name, &parent.GetTransform());
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

// Puts the mesh on its own child, so its scale doesn't spread to labels or other meshes under the
// same parent.
engine::MeshRenderer* AddMesh(SceneObject& parent, engine::PrimitiveShape shape,
                              engine::Color color, Vec3 scale,
                              engine::Color emission = {0, 0, 0, 0}) {
    SceneObject& mesh = Child(parent, "Mesh");
    mesh.GetTransform().SetLocalScale(scale);
    return mesh.AddComponent<engine::MeshRenderer>(
        shape, engine::Material{.color = color, .emission = emission});
}

// A number lying on the item's top face, read by the camera behind the launch line.
engine::TextMesh* AddTopLabel(SceneObject& parent, Vec3 at, float size, const char* text = "",
                              engine::Color color = kLabelColor) {
    SceneObject& label = Child(parent, "Label", at + Vec3(0, kItemHalfSize + 0.01f, 0));
    // The text faces straight down its view axis with its top towards +z, so it reads upright from
    // the launch side.
    label.GetTransform().SetLocalRotation(glm::quatLookAtLH(Vec3(0, -1, 0), Vec3(0, 0, 1)));
    return label.AddComponent<engine::TextMesh>(engine::TextMesh::Settings{
        .text = text, .color = color, .size = size, .maxWidth = kMeshScale * 0.9f});
}

// Colours a numbered item by its health and its numbers in the ink that reads on that
// colour. Looks only.
class HealthTint : public engine::Component {
public:
    HealthTint(Cube& item, engine::MeshRenderer& mesh) : _item(&item), _mesh(&mesh) {}

protected:
    // AddNumbered adds this component after the labels are built, so they can be found here. The
    // argument true takes in inactive children, which matters for the triangle, whose labels all
    // start switched off.
    void OnCreated() override { _labels = Owner().GetComponentsInChildren<engine::TextMesh>(true); }
    // Forgets the last painted value, so an item that comes back into use is painted again on its
    // next frame even if its health is the same number as before.
    void OnBecameActive() override { _shown = std::numeric_limits<int>::min(); }
    // Repaints only when the health has changed: going from 5 to 4 recolours the mesh and its
    // labels once, and later frames at 4 return early.
    void OnAfterFrame() override {
        const int health = _item->Health();
        if (health == _shown) return;
        _shown = health;
        const engine::Color face = HealthColor(health);
        _mesh->SetColor(face);
        const engine::Color ink = NumberColor(face);
        for (engine::TextMesh* label : _labels) label->SetColor(ink);
    }

private:
    Cube* _item;
    engine::MeshRenderer* _mesh;
    std::vector<engine::TextMesh*> _labels;
    int _shown = std::numeric_limits<int>::min();
};

// Item roots: moved by position, so their bodies are kinematic.
void ItemBody(SceneObject& root, int layer, engine::Shape shape, bool trigger) {
    root.SetLayer(layer);
    // Shared by the numbered items and the pickups. Those that balls bounce off pass a solid shape
    // on the bounce layer; the ball pickup and the bomb pass a trigger on the pickup layer.
    root.AddComponent<engine::Rigidbody>(engine::Rigidbody::Settings{.isKinematic = true});
    root.AddComponent<engine::Collider>(
        engine::Collider::Settings{.shape = std::move(shape), .isTrigger = trigger});
    root.AddComponent<AlongZMover>();
}

// Mesh and number share one body object below the root, so whatever moves or scales the body
// carries both along and leaves the root's collider alone.
Cube::View NumberedView(SceneObject& root, engine::PrimitiveShape shape, engine::Color color) {
    SceneObject& body = Child(root, "View");
    Cube::View view;
    view.body = &body.GetTransform();
    view.renderer = AddMesh(body, shape, color, Vec3(kMeshScale));
    view.numberText = AddTopLabel(body, {0, 0, 0}, kLabelSize);
    return view;
}

// T must derive from Cube, because HealthTint reads the health through a Cube reference. The mesh
// passed in is the one that gets tinted.
template <class T, class Def>
void AddNumbered(SceneObject& root, const Def& def, engine::MeshRenderer& mesh) {
    T* item = root.AddComponent<T>(def);
    root.AddComponent<HealthTint>(*item, mesh);
}

}  // namespace

engine::Template BallTemplate() {
    return {
        "Ball", [](SceneObject& root) {
            root.SetLayer(Layers::kBall);
            // Kinematic because RaycastMover moves the ball, not the physics forces.
            root.AddComponent<engine::Rigidbody>(engine::Rigidbody::Settings{.isKinematic = true});
            // The ball stops 0.005 short of a surface: its contact reach covers that gap.
            root.AddComponent<engine::Collider>(engine::Collider::Settings{
                .shape = engine::SphereShape{.radius = RaycastMover::kRadius},
                .contactOffset = 0.01f});
            root.AddComponent<RaycastMover>();
            root.AddComponent<Ball>();
            SceneObject& view = Child(root, "View");
            AddMesh(view, engine::PrimitiveShape::Sphere, kBallColor,
                    Vec3(2 * RaycastMover::kRadius), {0.25f, 0.25f, 0.3f, 0});
        }};
}

engine::Template CubeTemplate() {
    return {"Cube", [](SceneObject& root) {
                // The collider's half extent of 0.45 and the mesh scale of 0.9 describe the same
                // size, so bounces happen at the visible faces.
                ItemBody(root, Layers::kBounce,
                         engine::BoxShape{.halfExtents = Vec3(kItemHalfSize)}, false);
                const Cube::View view =
                    NumberedView(root, engine::PrimitiveShape::RoundedCube, kCubeColor);
                AddNumbered<Cube>(root, view, *view.renderer);
            }};
}

engine::Template CylinderTemplate() {
    return {"Cylinder", [](SceneObject& root) {
                // Radius 0.45 and height 0.9 match a cylinder mesh scaled by 0.9 on each axis.
                ItemBody(
                    root, Layers::kBounce,
                    engine::CylinderShape{.radius = kItemHalfSize, .height = 2 * kItemHalfSize},
                    false);
                const Cube::View view =
                    NumberedView(root, engine::PrimitiveShape::Cylinder, kCylinderColor);
                AddNumbered<Cylinder>(root, view, *view.renderer);
            }};
}

engine::Template TriangleTemplate() {
    return {"Triangle", [](SceneObject& root) {
                const float h = kItemHalfSize;
                // A right-angled prism filling half a cell, with its square corner at (-0.45,
                // -0.45) in x and z. ItemBody has to run first, since the collider it adds is
                // fetched for the Def further down.
                ItemBody(root, Layers::kBounce,
                         engine::TriangularPrism({-h, -h}, {h, -h}, {-h, h}, 2 * h), false);
                SceneObject& body = Child(root, "View");
                // The wedge is a separate object below the body so that it can be turned alone.
                // The labels are its siblings and keep facing the camera upright whatever the
                // wedge's angle.
                SceneObject& wedge = Child(body, "Wedge");
                Triangle::Def def;
                def.view.body = &body.GetTransform();
                def.view.renderer = AddMesh(wedge, engine::PrimitiveShape::TriangularPrism,
                                            kTriangleColor, Vec3(kMeshScale));
                def.rotateView = &wedge.GetTransform();
                def.collider = root.GetComponent<engine::Collider>();
                def.colliderHalfSize = h;
                // Each orientation's label sits on the middle of the wedge's top face.
                const Vec3 centroid{-h / 3, 0, -h / 3};
                for (size_t i = 0; i < Triangle::kAngles.size(); ++i) {
                    // Turns the centroid with the wedge: for an angle of 90 degrees, (-0.15, 0,
                    // -0.15) becomes (-0.15, 0, 0.15). The text is a little smaller than on a cube
                    // because the triangular face has less room.
                    const engine::Quat turn =
                        engine::QuatFromEuler({0, static_cast<float>(Triangle::kAngles[i]), 0});
                    engine::TextMesh* label = AddTopLabel(body, turn * centroid, kLabelSize * 0.8f);
                    // Every label starts hidden. Its place in angleText matches its angle's place
                    // in kAngles, so the two must keep the same order.
                    label->Owner().SetActive(false);
                    def.angleText[i] = &label->Owner();
                }
                AddNumbered<Triangle>(root, def, *def.view.renderer);
            }};
}

engine::Template PickupableBallTemplate() {
    return {"PickupableBall", [](SceneObject& root) {
                // The trigger radius of 0.35 is wider than the small sphere, whose mesh has a
                // radius of 0.21, so a ball collects the pickup slightly before reaching it.
                ItemBody(root, Layers::kPickup, engine::SphereShape{.radius = 0.35f}, true);
                root.AddComponent<PickupableBall>();
                SceneObject& view = Child(root, "View");
                AddMesh(view, engine::PrimitiveShape::Sphere, kPickupColor, Vec3(0.42f),
                        {0.1f, 0.35f, 0.12f, 0});
                // A flat, see-through disc of radius 0.4 around the sphere.
                AddMesh(view, engine::PrimitiveShape::Cylinder,
                        {kPickupColor.r, kPickupColor.g, kPickupColor.b, 0.45f},
                        {0.8f, 0.04f, 0.8f});
                // AddTopLabel lifts text by 0.46 to clear a full-size item. Lowering it by 0.2
                // puts this one at 0.26, just above the sphere's top at 0.21.
                AddTopLabel(view, {0, -0.2f, 0}, 0.3f, "+1", NumberColor(kPickupColor));
            }};
}

engine::Template BombTemplate() {
    return {"Bomb", [](SceneObject& root) {
                ItemBody(root, Layers::kPickup, engine::SphereShape{.radius = 0.35f}, true);
                // The bomb itself sits on the pickup layer, but its mask is the bounce one, which
                // is the layer of the numbered items and walls.
                root.AddComponent<Bomb>(Bomb::Def{.layerMask = Layers::kBounceMask});
                SceneObject& view = Child(root, "View");
                AddMesh(view, engine::PrimitiveShape::Sphere, kBombColor, Vec3(0.62f),
                        {0.35f, 0.05f, 0.02f, 0});
                // The fuse is 0.25 tall and centred at y 0.38, so it spans 0.255 to 0.505. Its
                // lower end sinks into the sphere, whose top is at 0.31, and no gap shows.
                AddMesh(view, engine::PrimitiveShape::Cylinder, {1.0f, 0.75f, 0.3f, 1},
                        {0.08f, 0.25f, 0.08f}, {0.8f, 0.5f, 0.1f, 0})
                    ->Owner()
                    .GetTransform()
                    .SetLocalPosition({0, 0.38f, 0});
            }};
}

engine::Template BurstTemplate(const char* name, const BurstLook& look) {
    // The look is captured by value because callers pass temporaries, and the builder can run
    // after they are gone. Gravity is the same for every burst; the other settings come from the
    // look.
    return {name, [look](SceneObject& root) {
                root.AddComponent<engine::ParticleBurst>(
                    engine::ParticleBurst::Settings{.count = look.count,
                                                    .color = look.color,
                                                    .speed = look.speed,
                                                    .lifetime = look.lifetime,
                                                    .gravity = 6.0f,
                                                    .size = look.size});
                root.AddComponent<VFXPlayer>();
            }};
}

}  // namespace scenes::bricks
