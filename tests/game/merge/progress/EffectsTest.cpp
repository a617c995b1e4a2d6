// Explosions for merges and dynamite hits: where, in which colour, which sound at which
// pitch, the vibration, and the pooled effect going back when its particles are gone.
#include <glm/geometric.hpp>

#include <cmath>
#include <map>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "game/merge/Dynamite.h"
#include "game/merge/SkinAsset.h"
#include "game/merge/fx/CameraShake.h"
#include "game/merge/fx/FXExplosion.h"
#include "game/merge/fx/FXSpawner.h"
#include "tests/game/merge/progress/ProgressFixture.h"

namespace progresstest {
namespace {

using engine::Vec3;

// Ordinary merges play this clip; in the cases below a dynamite hit and a merge whose result has
// no colour in the skin play the other one.
constexpr const char* kDestroy = "merge_pop";
constexpr const char* kBomb = "dynamite_explosion";

class EffectsTest : public MergeSceneTest {
protected:
    // One skin with a colour for every value index and one sound of each kind.
    void BuildOneSkin() {
        // The skins must be in the definition before Build, since the scene is made from it; the
        // spawner can be looked up only afterwards.
        scenes::MergeSceneDef def = QuietDef();
        def.skins = DefaultSkinAssets();
        Build(def);
        effects = world.FindComponent<FXSpawner>();
        ASSERT_NE(effects, nullptr);
    }
    const ::Skin& CurrentSkin() const { return SkinManager::Instance()->Skin(); }
    // Takes the back of the pool's handed-out list as the newest effect, so the tests depend on
    // that list keeping the order of handing out. Null means that every effect has gone back.
    engine::SceneObject* LastExplosion() {
        const auto out = effects->Pool().HandedOutAll();
        return out.empty() ? nullptr : out.back();
    }
    // Points into the device's own event list, so it is fetched afresh after each frame rather
    // than kept. Null when nothing has played.
    const engine::PlayEvent* LastSound() const {
        return sound->Events().empty() ? nullptr : &sound->Events().back();
    }
    FXSpawner* effects = nullptr;
};

struct ExplosionCase {
    const char* name;
    std::function<void()> act;
    Vec3 at;         // where the effect appears
    // For a merge this is the merged index plus one, the colour of the value made: merging index 2
    // (two eights) gives colour 3, that of 16.
    int colorIndex;  // index into the skin's colours; -1: the empty-block colour
    const char* clip;
};
// GoogleTest finds this overload by argument type and prints the name in failure messages; without
// it the case would be dumped as raw bytes.
void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.name;
}
class Explosion : public EffectsTest, public ::testing::WithParamInterface<ExplosionCase> {};

// The effect is looked up directly after the action, with no frame in between, so it has to be
// spawned inside the event itself.
TEST_P(Explosion, AppearsInTheColourOfTheValueMadeWithItsSound) {
    const ExplosionCase& c = GetParam();
    BuildOneSkin();
    // Clears calls left from building the scene, which could otherwise satisfy the vibration check
    // at the end.
    engine::Vibration::ClearCalls();
    c.act();
    engine::SceneObject* fx = LastExplosion();
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(glm::distance(fx->GetTransform().Position(), c.at), 0, 1e-4);
    // The negative index has to be sorted out before the cast, as -1 turned into size_t would be a
    // huge index.
    const engine::Color expected = c.colorIndex < 0
                                       ? CurrentSkin().EmptyBlockColor()
                                       : CurrentSkin().Colors()[static_cast<size_t>(c.colorIndex)];
    auto* burst = fx->GetComponent<engine::ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetSettings().color, expected);
    EXPECT_TRUE(burst->IsPlaying());
    // The sound is looked for only after a frame has run, unlike the effect, which is there at
    // once.
    Frame();
    ASSERT_NE(LastSound(), nullptr);
    EXPECT_EQ(LastSound()->voice.clip, c.clip);
    ASSERT_FALSE(engine::Vibration::Calls().empty());
    EXPECT_EQ(engine::Vibration::Calls().back().kind, engine::Vibration::Kind::Pop);
}

// A merge shows its effect one unit above and half a unit nearer in z than the merge point, so {1,
// 0.5, 8} becomes {1, 1.5, 7.5}. A dynamite hit is raised by the same unit but keeps its z.
INSTANTIATE_TEST_SUITE_P(Cases, Explosion,
                         ::testing::Values(
                             // name, action, effect position, colour, sound
                             ExplosionCase{"MergeOfEights",
                                           [] {
                                               Merge(2, {1, 0.5f, 8});
                                           },
                                           {1, 1.5f, 7.5f},
                                           3,
                                           kDestroy},
                             ExplosionCase{"MergeOf4096s",
                                           [] {
                                               // Index 11 is 4096, so the effect takes colour 12,
                                               // that of 8192.
                                               Merge(11, {0, 0.5f, 6});
                                           },
                                           {0, 1.5f, 5.5f},
                                           12,
                                           kDestroy},
                             ExplosionCase{"MergeBeyondTheColours",
                                           [] {
                                               // Index 13 would make index 14, for which the skin
                                               // has no colour, so the effect falls back to the
                                               // empty-block colour and the blast sound.
                                               Merge(13, {0, 0.5f, 6});
                                           },
                                           {0, 1.5f, 5.5f},
                                           -1,
                                           kBomb},
                             ExplosionCase{"Dynamite",
                                           [] {
                                               // Raising the event directly stands in for a real
                                               // hit; a shot dynamite is covered by the empty-block
                                               // test further down.
                                               Dynamite::DynamiteCollidedEvent.Raise({-1, 0.5f, 6});
                                           },
                                           {-1, 1.5f, 6},
                                           -1,
                                           kBomb}),
                         [](const auto& p) { return std::string(p.param.name); });

struct PitchCase {
    int merges;   // quick merges before the dynamite hit
    float pitch;  // of its sound
};
void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << c.merges << " merges";
}
class ExplosionPitch : public EffectsTest, public ::testing::WithParamInterface<PitchCase> {};

// The pitch is 1 plus 0.05 for each combo step, held at 3. The dynamite hit reads the combo
// without stepping it, which makes it a clean probe of what the merges built up.
TEST_P(ExplosionPitch, RisesWithTheComboUpToThreeTimes) {
    BuildOneSkin();
    for (int i = 0; i < GetParam().merges; ++i) {
        // The last value index makes no new block, so repeated merges leave nothing on the board
        // that could collide and step the combo by itself.
        Merge(kNumbersCount - 1);
        Frame();
    }
    Dynamite::DynamiteCollidedEvent.Raise({0, 0.5f, 6});
    Frame();
    ASSERT_NE(LastSound(), nullptr);
    EXPECT_EQ(LastSound()->voice.clip, kBomb);
    EXPECT_NEAR(LastSound()->voice.pitch, GetParam().pitch, 1e-4);
}

// Five merges give combo 4 and 1 + 4 * 0.05 = 1.2; 41 give combo 40 and exactly 3. With 61 the sum
// would be 4, which shows the upper limit, while 0 and 1 merges both leave the combo at 0.
INSTANTIATE_TEST_SUITE_P(Combos, ExplosionPitch,
                         ::testing::Values(
                             // merges (combo = merges - 1)  pitch
                             PitchCase{0, 1.0f}, PitchCase{1, 1.0f}, PitchCase{5, 1.2f},
                             PitchCase{21, 2.0f}, PitchCase{41, 3.0f}, PitchCase{61, 3.0f}));

// Pins the order in which the listeners hear a merge: the explosion reads the combo first, then
// the combo steps. Swapping them would give 1.2 here instead of 1 + 3 * 0.05 = 1.15.
TEST_F(EffectsTest, MergeSoundTakesTheComboBeforeTheMergesOwnStep) {
    BuildOneSkin();
    for (int i = 0; i < 5; ++i) {
        Merge(kNumbersCount - 1);
        Frame();
    }
    // The fifth merge stepped the combo from 3 to 4 after its explosion.
    EXPECT_EQ(Combo::CurrentCombo(), 4);
    EXPECT_NEAR(LastSound()->voice.pitch, 1.15f, 1e-4);
}

TEST_F(EffectsTest, FinishedExplosionGoesBackToThePoolAndIsReused) {
    BuildOneSkin();
    Merge(2);
    // Kept to compare addresses later; the pool keeps the object when the effect ends, so the
    // pointer can still be used after the wait.
    engine::SceneObject* first = LastExplosion();
    ASSERT_NE(first, nullptr);
    const engine::Template& templ = CurrentSkin().ExplosionTemplate();
    ASSERT_TRUE(RunUntil([&] { return effects->Pool().HandedOutAll().empty(); }, 3.0f));
    EXPECT_FALSE(first->ActiveSelf());
    // One free clone and none handed out: the finished effect was returned, neither destroyed nor
    // leaked.
    EXPECT_EQ(effects->Pool().FreeCount(templ), 1u);
    Merge(3);
    EXPECT_EQ(LastExplosion(), first) << "the same clone again";
    // Zero free clones shows that the second merge took the waiting one instead of adding another
    // beside it.
    EXPECT_EQ(effects->Pool().FreeCount(templ), 0u);
}

TEST_F(EffectsTest, DynamiteHittingAnEmptyBlockExplodesInTheEmptyColour) {
    BuildOneSkin();
    // The fourth argument marks the block as empty, so its value index of 0 plays no part in the
    // colour. It is held by an ItemRef so that the test can still ask whether it is on the board
    // after the blast.
    const ItemRef<Block> target = spawner->CreateBlockFromSave(
        BlockData({0, 0.5f, 6}, engine::QuatIdentity(), 0, true, false));
    Click("Dynamite");
    // Checks that the click really put dynamite on the launcher; an ordinary block shot at the
    // target would test something else.
    ASSERT_NE(dynamic_cast<Dynamite*>(spawner->CurrentBlock()), nullptr);
    ShootAt(0.0f, 2);
    // The hit comes from the physics here, at a moment the test does not know, so it waits for the
    // effect to appear.
    ASSERT_TRUE(RunUntil([&] { return LastExplosion() != nullptr; }, 3.0f));
    EXPECT_FALSE(target.Active()) << "the empty block left the board";
    EXPECT_EQ(LastExplosion()->GetComponent<engine::ParticleBurst>()->GetSettings().color,
              CurrentSkin().EmptyBlockColor());
    Frame();
    EXPECT_EQ(LastSound()->voice.clip, kBomb);
}

// A dynamite blast is more than specks: fire, smoke and a flash around the debris, and
// the smoke rises and lingers after the sparks are gone; a merge throws its sparks alone.
// At the lowest picture quality every burst throws fewer particles.
struct BurstCase {
    const char* name;
    // True raises a dynamite hit, false a merge of two eights at the same point.
    bool blast;
};
void PrintTo(const BurstCase& c, std::ostream* os) {
    *os << c.name;
}
// Runs the same explosion at two quality levels. The level belongs to the whole application rather
// than to the test's world, so it has to be put back for the tests that follow.
class Burst : public EffectsTest, public ::testing::WithParamInterface<BurstCase> {
protected:
    // Being in the destructor, this also runs when an ASSERT has left the test body early.
    ~Burst() override { engine::Application::SetQualityLevel(quality); }
    // Particles of each burst of a fresh explosion, by burst name ("" for the sparks).
    std::map<std::string, size_t> Explode() {
        if (GetParam().blast)
            Dynamite::DynamiteCollidedEvent.Raise({0, 0.5f, 6});
        else
            Merge(2, {0, 0.5f, 6});
        // No frame runs between the event and the count, so these are the numbers thrown at the
        // start, before particles can expire.
        std::map<std::string, size_t> counts;
        engine::SceneObject* fx = LastExplosion();
        if (!fx) return counts;
        // The search includes the effect object itself, whose burst is the sparks; it gets the
        // empty key while children go by name. Two children of one name would overwrite each
        // other, so the names must differ.
        for (const auto* b : fx->GetComponentsInChildren<engine::ParticleBurst>())
            counts[&b->Owner() == fx ? "" : b->Owner().Name()] = b->Particles().size();
        return counts;
    }
    // Read while the fixture is constructed, before the test body changes the level.
    const int quality = engine::Application::QualityLevel();
};

// Compares one explosion at the highest level with one at the lowest, burst by burst, using the
// counts of the first to work out those of the second.
TEST_P(Burst, BlastsAddFireSmokeAndFlashAndTheLowestQualityIsLighter) {
    BuildOneSkin();
    engine::Application::SetQualityLevel(int(engine::Application::QualityLevelNames().size()) - 1);
    const auto full = Explode();
    // The first effect must be back in the pool, or the second count could mix with it. The limit
    // is longer than in the other tests because blast smoke outlasts the sparks.
    ASSERT_TRUE(RunUntil([&] { return effects->Pool().HandedOutAll().empty(); }, 4.0f));
    engine::Application::SetQualityLevel(0);
    const auto low = Explode();

    ASSERT_GT(full.at(""), 0u) << "sparks in every explosion";
    // A merge effect has the same child bursts as a blast, only with no particles in them. That is
    // why the part must be present in both cases and just the count differs.
    for (const char* part : {"Smoke", "Fire", "Flash"}) {
        ASSERT_TRUE(full.count(part)) << part;
        if (GetParam().blast)
            EXPECT_GT(full.at(part), 0u) << part;
        else
            EXPECT_EQ(full.at(part), 0u) << part << " only for a blast";
    }
    // A burst that throws anything keeps at least one particle at the lowest level, and an empty
    // one stays empty. Were the share 0.4, 10 particles would become 4, while a single one would
    // round to 0 and be lifted to 1.
    for (const auto& [part, count] : full) {
        const size_t expected =
            count == 0
                ? 0
                : std::max<size_t>(1, size_t(std::lround(count * FXExplosion::kLowQualityShare)));
        EXPECT_EQ(low.at(part), expected) << "\"" << part << "\" at the lowest quality";
        // One particle stays one and two may round back to two, so a strict drop is asked for only
        // above that.
        if (count > 2) {
            EXPECT_LT(low.at(part), count) << part;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Burst,
                         ::testing::Values(BurstCase{"Dynamite", true}, BurstCase{"Merge", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EffectsTest, BlastSmokeRisesAndOutlivesTheSparks) {
    BuildOneSkin();
    Dynamite::DynamiteCollidedEvent.Raise({0, 0.5f, 6});
    engine::SceneObject* fx = LastExplosion();
    ASSERT_NE(fx, nullptr);
    // The burst on the effect's root object is the sparks; the smoke sits on a child and is found
    // by name.
    const engine::ParticleBurst* sparks = fx->GetComponent<engine::ParticleBurst>();
    const engine::ParticleBurst* smoke = nullptr;
    for (const auto* b : fx->GetComponentsInChildren<engine::ParticleBurst>())
        if (b->Owner().Name() == "Smoke") smoke = b;
    ASSERT_NE(smoke, nullptr);
    const float startY = fx->GetTransform().Position().y;
    // Stops at the first frame on which the sparks are over, so the next check shows that the
    // smoke outlives them.
    ASSERT_TRUE(RunUntil([&] { return !sparks->IsPlaying(); }, 3.0f));
    ASSERT_TRUE(smoke->IsPlaying()) << "the smoke is still there when the sparks are gone";
    // The mean is used because single specks may drift down while the cloud as a whole rises. With
    // no particles it would be 0/0, and the comparison with NaN would fail.
    float meanY = 0;
    for (const auto& particle : smoke->Particles()) meanY += particle.position.y;
    EXPECT_GT(meanY / float(smoke->Particles().size()), startY) << "and it drifts up";
}

// The camera shakes for a blast, about where it stands, and settles back exactly; with the
// player's vibration switch off it stays still, and a merge never shakes it.
struct ShakeCase {
    const char* name;
    bool vibration;
    // False is a merge, which leaves the camera alone whatever the switch says.
    bool blast;
    bool shakes;
};
void PrintTo(const ShakeCase& c, std::ostream* os) {
    *os << c.name;
}
class Shake : public EffectsTest, public ::testing::WithParamInterface<ShakeCase> {
protected:
    // The switch is shared by all tests in the process, so it is turned on again even when the
    // test stops early.
    ~Shake() override { engine::Vibration::SetEnabled(true); }
};

TEST_P(Shake, FollowsBlastsAndTheVibrationSwitch) {
    const ShakeCase& c = GetParam();
    BuildOneSkin();
    engine::Vibration::SetEnabled(c.vibration);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto* shake = camera->Owner().GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);
    // Has to be read before the explosion, as both the distance and the final position are
    // measured from it.
    const Vec3 rest = camera->GetTransform().Position();
    if (c.blast)
        Dynamite::DynamiteCollidedEvent.Raise({0, 0.5f, 6});
    else
        Merge(3, {0, 0.5f, 6});
    // Keeps the largest distance over ten frames, since a shaking camera may pass near its rest
    // position on any single one.
    float furthest = 0;
    for (int i = 0; i < 10; ++i) {
        Frame();
        furthest = std::max(furthest, glm::distance(camera->GetTransform().Position(), rest));
    }
    if (c.shakes)
        EXPECT_GT(furthest, 0.02f);
    else
        EXPECT_EQ(furthest, 0.0f);
    // After this second the position must be exactly the old one, with no tolerance. A shake that
    // added and subtracted small steps could leave a rounding remainder and creep further with
    // each blast.
    Run(1.0f);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(camera->GetTransform().Position(), rest) << "back where it stood";
}

INSTANTIATE_TEST_SUITE_P(Cases, Shake,
                         ::testing::Values(
                             // name, vibration on, blast, shakes
                             ShakeCase{"BlastWithVibration", true, true, true},
                             ShakeCase{"BlastWithoutVibration", false, true, false},
                             ShakeCase{"MergeWithVibration", true, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace progresstest
