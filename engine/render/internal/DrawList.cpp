#include "engine/render/internal/DrawList.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextMesh.h"

namespace engine::internal {

namespace {

constexpr float kClearAlpha = 0.002f;

Vec4 ToVec4(Color c) {
    return {c.r, c.g, c.b, c.a};
}

void CollectLight(World& world, SceneDraw& out, const Camera& camera) {
    if (auto* light = world.FindComponent<DirectionalLight>()) {
        const auto& s = light->GetSettings();
        out.toLight = -glm::normalize(light->GetTransform().Forward());
        out.lightColor = Vec3(s.color.r, s.color.g, s.color.b) * s.intensity;
        out.ambient = {s.ambient.r, s.ambient.g, s.ambient.b};
        return;
    }
    // No sun in the scene: light from above, over the camera's shoulder.
    const Transform& t = camera.GetTransform();
    out.toLight = glm::normalize(Vec3(0, 1, 0) * 2.0f - t.Forward() + t.Right() * 0.5f);
    out.lightColor = {0.9f, 0.88f, 0.85f};
    out.ambient = {0.42f, 0.45f, 0.52f};
}

// Whether the viewer is on the reading side of text in the XY plane of `text`: in front of
// it (local z < 0), or looking along its +Z for an orthographic camera.
bool FacesViewer(const Transform& text, const Camera& camera, Vec3 eye, Vec3 forward) {
    if (camera.GetSettings().projection == Projection::Orthographic)
        return text.InverseTransformPoint(eye + forward).z > text.InverseTransformPoint(eye).z;
    return text.InverseTransformPoint(eye).z < 0;
}

Batch& TextBatch(SceneDraw& out, const TexturePtr& atlas) {
    for (Batch& b : out.text)
        if (b.texture == atlas) return b;
    out.text.push_back({atlas, {}});
    return out.text.back();
}

}  // namespace

void CollectScene(World& world, const Camera& camera, const TexturePtr& particleTexture,
                  SceneDraw& out) {
    out.Clear();
    out.view = camera.ViewMatrix();
    out.projection = camera.ProjectionMatrix();
    CollectLight(world, out, camera);
    const Vec3 eye = camera.GetTransform().Position();
    const Vec3 camRight = camera.GetTransform().Right();
    const Vec3 camUp = camera.GetTransform().Up();
    const Vec3 camForward = camera.GetTransform().Forward();

    for (MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
        MeshDraw d;
        d.shape = r->Shape();
        d.model = r->GetTransform().LocalToWorld();
        d.material = &r->GetMaterial();
        const Vec3 p = Vec3(d.model[3]);
        d.distance = glm::dot(p - eye, camForward);
        if (d.material->color.a <= 0) continue;
        (d.material->color.a < 0.999f ? out.transparent : out.opaque).push_back(d);
    }
    // Near to far lets the depth test skip hidden pixels; blending needs far to near.
    std::sort(out.opaque.begin(), out.opaque.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    out.GroupMeshes();

    for (TextMesh* t : world.FindComponents<TextMesh>()) {
        if (t->Text().empty() || t->GetColor().a <= 0) continue;
        const TextLayout& layout = t->Layout();
        if (layout.quads.empty()) continue;
        // Text reads from its front only: seen from behind (a label on a block's far
        // face) it would be mirrored and is hidden anyway.
        if (!FacesViewer(t->GetTransform(), camera, eye, camForward)) continue;
        const Mat4 m = t->GetTransform().LocalToWorld();
        Batch& batch = TextBatch(out, t->GetFont().Atlas());
        const Vec4 color = ToVec4(t->GetColor());
        for (const GlyphQuad& q : layout.quads) {
            const auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
            const Vec2 uvA{q.uvTopLeft.x, q.uvBottomRight.y};  // bottom-left corner
            const Vec2 uvC{q.uvBottomRight.x, q.uvTopLeft.y};  // top-right corner
            batch.Quad(at(q.min.x, q.min.y), at(q.max.x, q.min.y), at(q.max.x, q.max.y),
                       at(q.min.x, q.max.y), uvA, uvC, color);
        }
        out.glyphs += static_cast<int>(layout.quads.size());
    }

    out.particles.texture = particleTexture;
    for (ParticleBurst* burst : world.FindComponents<ParticleBurst>()) {
        const Color c = burst->GetSettings().color;
        const float endSize = burst->GetSettings().endSize;
        for (const Particle& p : burst->Particles()) {
            const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            const float half = p.size * (1 + (endSize - 1) * t) * 0.5f;
            const Vec3 r = camRight * half, u = camUp * half;
            out.particles.Quad(p.position - r - u, p.position + r - u, p.position + r + u,
                               p.position - r + u, {0, 0}, {1, 1},
                               {c.r, c.g, c.b, c.a * ParticleBurst::Fade(p)});
        }
        out.particleCount += static_cast<int>(burst->Particles().size());
    }

    for (LineRenderer* line : world.FindComponents<LineRenderer>()) {
        const Vec4 color = ToVec4(line->GetSettings().color);
        // Lines write depth and the shader keeps every texel: a clear line must not hide
        // what is behind it.
        if (color.w <= kClearAlpha) continue;
        const std::vector<Vec3> points = line->WorldPositions();
        const float half = line->GetSettings().width * 0.5f;
        for (size_t i = 1; i < points.size(); ++i) {
            const Vec3 a = points[i - 1], b = points[i];
            const Vec3 along = b - a;
            if (glm::dot(along, along) < 1e-12f) continue;
            // The band's side is across the segment and the view direction.
            Vec3 side = glm::cross(along, glm::normalize((a + b) * 0.5f - eye));
            if (glm::dot(side, side) < 1e-12f) side = camRight;
            side = glm::normalize(side) * half;
            out.lines.Quad(a - side, b - side, b + side, a + side, {0, 0}, {1, 1}, color);
            ++out.lineSegments;
        }
    }
}

}  // namespace engine::internal
