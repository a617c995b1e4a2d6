#include <string>
#include <vector>

#include "BricksFixture.h"
#include "engine/audio/scene/AudioSource.h"
#include "engine/physics/scene/Collider.h"
#include "engine/render/ParticleBurst.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/bricks/fx/FX.h"
#include "game/bricks/fx/FXPlayer.h"
#include "game/bricks/fx/HealthBarDrawer.h"
#include "game/bricks/fx/VFXPlayer.h"
#include "game/bricks/item/Bomb.h"
#include "game/bricks/item/PickupableBall.h"
#include "game/scenes/bricks/BricksTemplates.h"
#include "game/shell/sounds/GameSounds.h"

namespace brickstest {
namespace {

using BricksBreaker::FX;
using BricksBreaker::VFXPlayer;
using engine::Vec3;

// Effects alone in a world: the responder and its bursts, with the vibration motor
// recorded. Each buzz notes how many sounds had started by then, which pins their order.
class Effects : public ::testing::Test {
protected:
    GameWorld game;
    FX* fx = nullptr;
    struct Buzz {
        int ms;
        uint64_t soundsBefore;
    };
    std::vector<Buzz> buzzes;
    engine::AudioClipPtr hit;

    void SetUp() override {
        engine::Vibration::SetEnabled(true);
        engine::Vibration::SetRumble([this](int ms, float) {
            buzzes.push_back({ms, game.audio->PlayCount()});
            return true;
        });
        engine::Vibration::ClearCalls();
        auto* audio = engine::AudioWorld::Current();
        hit = audio->Clip(sounds::kBallHit);
        Make({.collisionClip = hit,
              .destroyClip = audio->Clip(sounds::kExplosion),
              .pickUpClip = audio->Clip(sounds::kPickUpBall),
              .bombExplosionClip = audio->Clip(sounds::kBombBlast),
              .destroyVFX = scenes::bricks::BurstTemplate("Destroy", {}),
              .bombExplosionVFX = scenes::bricks::BurstTemplate("Bomb", {.count = 40})});
    }
    void TearDown() override { engine::Vibration::SetRumble({}); }
    void Make(FX::Def def) {
        engine::SceneObject& object = game.world.CreateObject("FX");
        object.AddComponent<engine::AudioSource>();
        fx = object.AddComponent<FX>(std::move(def));
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const auto& e : game.audio->Events()) out.push_back(e.voice.clip);
        return out;
    }
};

// Five hits at once sound twice and buzz twice (2 ms, each after its sound); once a hit
// sound has ended, the next hit sounds again.
TEST_F(Effects, AtMostTwoHitSoundsAtATime) {
    ASSERT_FALSE(engine::Vibration::Calls().empty());
    EXPECT_EQ(engine::Vibration::Calls().front().kind,
              engine::Vibration::Kind::Init);  // when created
    for (int i = 0; i < 5; ++i) BricksBreaker::Cube::DamagedEvent.Raise(1);
    EXPECT_EQ(Sounds().size(), 2u);
    ASSERT_EQ(buzzes.size(), 2u);
    EXPECT_EQ(buzzes[0].ms, FX::kHitVibrationMs);
    EXPECT_EQ(buzzes[0].soundsBefore, 1u);
    EXPECT_EQ(buzzes[1].soundsBefore, 2u);
    game.Run(hit->Length() / 2);
    BricksBreaker::Cube::DamagedEvent.Raise(1);
    EXPECT_EQ(Sounds().size(), 2u);
    game.Run(hit->Length() / 2 + 2 * kFrameStep);
    BricksBreaker::Cube::DamagedEvent.Raise(1);
    EXPECT_EQ(Sounds().size(), 3u);
    EXPECT_EQ(buzzes.size(), 3u);
}

// Destruction, pick-up and blast: the buzz first, then the burst (at height 0.5, in the
// item's colour for a destruction), then the sound.
TEST_F(Effects, FeedbackForEachItemEvent) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        int ms;
        std::string clip;
        bool destroyBurst, bombBurst;
    };
    const engine::Material red{.color = {1, 0, 0, 1}};
    const Case cases[] = {
        {"destroyed",
         [&] {
             BricksBreaker::Cube::DestroyedEvent.Raise({2, 0, 7}, red);
         },
         FX::kDestroyVibrationMs, std::string(sounds::kExplosion), true, false},
        {"picked up", [] { BricksBreaker::PickupableBall::PickedUpBallEvent.Raise(); },
         FX::kPickUpVibrationMs, std::string(sounds::kPickUpBall), false, false},
        {"bomb",
         [] {
             BricksBreaker::Bomb::BombExplodedEvent.Raise({5, 0, 9});
         },
         FX::kBombVibrationMs, std::string(sounds::kBombBlast), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buzzes.clear();
        game.audio->ClearEvents();
        const uint64_t before = game.audio->PlayCount();
        c.raise();
        ASSERT_EQ(buzzes.size(), 1u);
        EXPECT_EQ(buzzes[0].ms, c.ms);
        EXPECT_EQ(buzzes[0].soundsBefore, before);
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.clip});
        const auto destroy = fx->DestroyBursts().SpawnedItems();
        const auto bomb = fx->BombBursts().SpawnedItems();
        EXPECT_EQ(destroy.size(), c.destroyBurst ? 1u : 0u);
        EXPECT_EQ(bomb.size(), c.bombBurst ? 1u : 0u);
        if (c.destroyBurst) {
            EXPECT_EQ(destroy[0]->GetTransform().Position(), Vec3(2, FX::kBurstHeight, 7));
            EXPECT_EQ(
                destroy[0]->Owner().GetComponent<engine::ParticleBurst>()->GetSettings().color,
                red.color);
            EXPECT_TRUE(destroy[0]->IsPlaying());
        }
        if (c.bombBurst) {
            EXPECT_EQ(bomb[0]->GetTransform().Position(), Vec3(5, FX::kBurstHeight, 9));
        }
        game.Run(1.5f);  // bursts end and free themselves
        EXPECT_TRUE(fx->DestroyBursts().SpawnedItems().empty());
        EXPECT_TRUE(fx->BombBursts().SpawnedItems().empty());
    }
}

// More bursts at once than the pool holds make it grow; all are free again once done.
TEST_F(Effects, BurstPoolsGrowAndFreeThemselves) {
    for (int i = 0; i < 20; ++i)
        BricksBreaker::Cube::DestroyedEvent.Raise({float(i % 8), 0, 5}, {});
    EXPECT_EQ(fx->DestroyBursts().SpawnedItems().size(), 20u);
    EXPECT_GE(fx->DestroyBursts().Items().size(), 20u);
    game.Run(1.5f);
    EXPECT_TRUE(fx->DestroyBursts().SpawnedItems().empty());
    BricksBreaker::Cube::DestroyedEvent.Raise({0, 0, 5}, {});
    EXPECT_EQ(fx->DestroyBursts().Items().size(), 20u);
}

// Switched off in the middle of a hit sound, the responder comes back with its count
// cleared; a missing clip plays nothing and blocks nothing.
TEST_F(Effects, CountClearedOnReturnAndMissingClips) {
    BricksBreaker::Cube::DamagedEvent.Raise(1);
    BricksBreaker::Cube::DamagedEvent.Raise(1);
    fx->Owner().SetActive(false);
    game.Frame();
    fx->Owner().SetActive(true);
    EXPECT_EQ(fx->CollisionPlayingCount(), 0);
    BricksBreaker::Cube::DamagedEvent.Raise(1);
    EXPECT_EQ(Sounds().size(), 3u);

    game.world.Destroy(fx->Owner());
    game.Frame();
    Make({.destroyVFX = scenes::bricks::BurstTemplate("Destroy", {}),
          .bombExplosionVFX = scenes::bricks::BurstTemplate("Bomb", {})});
    game.audio->ClearEvents();
    buzzes.clear();
    for (int i = 0; i < 3; ++i) {
        BricksBreaker::Cube::DamagedEvent.Raise(1);
        game.Frame();
    }
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(buzzes.size(), 3u);
}

// The bar eases towards value / max at its speed; no maximum reads as empty.
TEST_F(Effects, HealthBarEasesToItsTarget) {
    engine::Canvas& canvas = engine::ui::CreateCanvas(game.world, {});
    engine::Image& image = engine::ui::CreateImage(canvas.GetTransform(), {});
    auto* bar = image.Owner().AddComponent<BricksBreaker::HealthBarDrawer>(
        BricksBreaker::HealthBarDrawer::Def{.healthBarImage = &image});
    bar->SetValue(1, 4);
    game.Run(0.25f);
    EXPECT_NEAR(image.FillAmount(), 0.5f, 0.02f);
    game.Run(0.25f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.25f);
    bar->SetValue(3, 0);
    EXPECT_EQ(bar->Target(), 0);
    game.Run(0.5f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0);
}

// A one-off effect hides its body while its particles fly, then switches its object off
// and is whole again for the next use.
TEST_F(Effects, OneOffEffectHidesItsBodyUntilDone) {
    engine::SceneObject& object = game.world.CreateObject("Crate");
    object.AddComponent<engine::AudioSource>();
    auto* collider = object.AddComponent<engine::Collider>();
    engine::SceneObject& view = game.world.CreateObject("View", &object.GetTransform());
    engine::SceneObject& sparks = game.world.CreateObject("Sparks", &object.GetTransform());
    auto* burst = sparks.AddComponent<engine::ParticleBurst>(
        engine::ParticleBurst::Settings{.lifetime = 0.3f});
    auto* effect = object.AddComponent<BricksBreaker::FXPlayer>(
        BricksBreaker::FXPlayer::Def{.vfx = burst, .sfxClip = hit, .vibroMS = 40, .view = &view});
    buzzes.clear();
    effect->Play();
    EXPECT_FALSE(view.ActiveSelf());
    EXPECT_FALSE(collider->Enabled());
    EXPECT_EQ(Sounds(), std::vector<std::string>{std::string(sounds::kBallHit)});
    ASSERT_EQ(buzzes.size(), 1u);
    EXPECT_EQ(buzzes[0].ms, 40);
    game.Run(0.5f);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_TRUE(view.ActiveSelf());
    EXPECT_TRUE(collider->Enabled());
}

}  // namespace
}  // namespace brickstest
