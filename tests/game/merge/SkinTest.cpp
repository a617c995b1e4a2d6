/*
 * Checks how the merge game picks, switches and draws its skins, and how skin and start layout
 * files are read. Most tests put a SkinManager in the world, through MakeManager or Build, then
 * change the skin and read what renderers, labels, preferences and analytics show. A manager of
 * three skins with nothing stored starts at index 2, and many expectations rest on that. The file
 * tests at the end need no world: they load or parse text and look at the result and the log.
 */
#include <filesystem>
#include <fstream>

#include "MergeFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/NumberText.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/merge/BlockView.h"
#include "game/merge/Field.h"
#include "game/merge/ItemTemplates.h"
#include "game/merge/SkinAsset.h"
#include "game/merge/SkinViewChanger.h"

namespace {

using engine::Color;

// "<prefix><n>", built without the operator+ on a literal that GCC 12 misreads.
std::string Numbered(std::string prefix, int n) {
    prefix += engine::FormatInt(n);
    return prefix;
}

// Red tells the skin and green the value index, so a wrong colour shows which of the two was mixed
// up: index 5 of skin 1 is {0.125, 0.3125, 0.5, 1}.
std::vector<SkinAsset> SkinAssets(int count) {
    std::vector<SkinAsset> skins;
    for (int i = 0; i < count; ++i) {
        SkinAsset s;
        s.label = Numbered("Skin", i);
        for (int k = 0; k < kNumbersCount; ++k)
            s.colors.push_back({float(i) / 8, float(k) / 16, 0.5f, 1});
        s.emptyBlockColor = {0.1f * float(i), 0.1f, 0.1f, 1};
        skins.push_back(s);
    }
    return skins;
}

class SkinTest : public MergeTest {
public:
    SkinManager& MakeManager(int skins) {
        return *world.CreateObject("Skins").AddComponent<SkinManager>(MakeSkins(SkinAssets(skins)));
    }
};

TEST(SkinNumbers, ValueTableIsTwoToThePowerOfIndexPlusOne) {
    const int expected[] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};
    ASSERT_EQ(Skin::Numbers().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Skin::Numbers()[i], expected[i]);
}

// Which skin the first launch shows, and what a stored index turns into.
struct StartCase {
    int skins;
    int stored;  // -100: no stored value
    int expected;
};
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.skins << " skins, stored " << c.stored;
}
class SkinStartTest : public SkinTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SkinStartTest, StoredIndexOutsideTheSkinsFallsBackToTheFirst) {
    const StartCase c = GetParam();
    // The key stays absent for -100 instead of holding it, since -1 is itself one of the stored
    // values under test. The write comes before the manager is made, whose index is read at once.
    if (c.stored != -100) engine::Prefs::SetInt("skin_index", c.stored);
    EXPECT_EQ(MakeManager(c.skins).SkinIndex(), c.expected);
}

// With nothing stored, three or four skins start at index 2, and one or two at 0. For four skins a
// stored 3 is the last one kept; 4, -1 and 1 << 30 all give 0.
INSTANTIATE_TEST_SUITE_P(Skins, SkinStartTest,
                         ::testing::Values(
                             // skins, stored, current
                             StartCase{4, -100, 2}, StartCase{3, -100, 2}, StartCase{2, -100, 0},
                             StartCase{1, -100, 0}, StartCase{4, 3, 3}, StartCase{4, 4, 0},
                             StartCase{4, -1, 0}, StartCase{4, 1 << 30, 0}));

TEST_F(SkinTest, NextSkinWrapsStoresAnnouncesThenReports) {
    SkinManager& manager = MakeManager(3);
    // Pins the start to the last of three skins, so the next step has to wrap from 2 to 0; the
    // clear then drops reports made up to here.
    manager.ChangeSkin(2);
    analytics->Clear();
    // Both flags start at the value that fails, so a listener that is never called cannot pass the
    // test.
    bool storedBeforeAnnounced = false, reportedBeforeAnnounced = true;
    auto sub = SkinManager::SkinChangedEvent.Subscribe([&] {
        storedBeforeAnnounced = engine::Prefs::GetInt("skin_index", -1) == 0;
        reportedBeforeAnnounced = !analytics->Calls().empty();
    });
    manager.NextSkin();
    EXPECT_EQ(manager.SkinIndex(), 0);
    EXPECT_TRUE(storedBeforeAnnounced);
    EXPECT_FALSE(reportedBeforeAnnounced);
    ASSERT_EQ(analytics->Calls().size(), 1u);
    EXPECT_EQ(analytics->Calls()[0].name, "skin_0");
}

TEST_F(SkinTest, ChangeToASkinThatDoesNotExistIsRefused) {
    SkinManager& manager = MakeManager(3);
    int announced = 0;
    auto sub = SkinManager::SkinChangedEvent.Subscribe([&] { ++announced; });
    engine::LogCapture log;
    // 3 is the first index past the end. Each refusal logs one warning and leaves the index, the
    // preference, the listeners and the analytics alone.
    for (int bad : {3, -1, 99}) manager.ChangeSkin(bad);
    EXPECT_EQ(manager.SkinIndex(), 2);
    EXPECT_FALSE(engine::Prefs::HasKey("skin_index"));
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(analytics->Calls().empty());
    EXPECT_EQ(log.Count("no skin", engine::LogLevel::Warning), 3);
}

TEST_F(SkinTest, SecondManagerLeavesTheFirstInCharge) {
    SkinManager& first = MakeManager(2);
    MakeManager(2);
    EXPECT_EQ(SkinManager::Instance(), &first);
    Frame();  // the duplicate's object goes at the end of the frame
    const auto managers = world.FindComponents<SkinManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first);
}

TEST_F(SkinTest, SkinChangeRecoloursBlocksAndSwitchesBoardAndWallLooks) {
    auto def = QuietDef();
    def.skins = SkinAssets(3);
    Build(def);
    Block* block = Place({0, 0.5f, 8}, 5);
    Block* empty = PlaceEmpty({1.2f, 0.5f, 8});
    SkinManager* manager = SkinManager::Instance();
    ASSERT_EQ(manager->SkinIndex(), 2);

    manager->ChangeSkin(1);
    auto looks = block->Owner().GetComponentsInChildren<engine::MeshRenderer>();
    // A block carries one renderer per skin and only the current skin's is enabled; the size is
    // asserted because looks[1] is used below.
    ASSERT_EQ(looks.size(), 3u);
    for (size_t k = 0; k < looks.size(); ++k)
        EXPECT_EQ(looks[k]->Enabled(), k == 1) << "look " << k;
    EXPECT_EQ(looks[1]->GetMaterial().color, def.skins->at(1).colors[5]);
    for (auto* r : empty->Owner().GetComponentsInChildren<engine::MeshRenderer>())
        if (r->Enabled()) {
            EXPECT_EQ(r->GetMaterial().color, def.skins->at(1).emptyBlockColor);
        }

    // Only the board look and the walls of the new skin show.
    for (int k = 0; k < 3; ++k) {
        const std::string label = Numbered("Skin", k);
        // A board look of another skin is not found by name at all, while the walls below are all
        // found and differ in whether their renderer is enabled.
        engine::SceneObject* boardLook = world.Find(Numbered("Board Skin", k));
        EXPECT_EQ(boardLook != nullptr, k == 1) << label;
    }
    // Counted so that the loop cannot pass by matching no wall at all.
    int farWalls = 0;
    for (auto* r : world.FindComponents<engine::MeshRenderer>(true))
        if (r->Owner().Name().starts_with("Far ")) {
            ++farWalls;
            EXPECT_EQ(r->Enabled(), r->Owner().Name() == "Far Skin1") << r->Owner().Name();
        }
    EXPECT_EQ(farWalls, 3);
}

TEST_F(SkinTest, BlockLabelsShowTheNumberAndEmptyBlocksShowNothing) {
    Build();
    Block* block = Place({0, 0.5f, 8}, 9);
    auto labels = block->Owner().GetComponentsInChildren<engine::TextMesh>();
    ASSERT_EQ(labels.size(), 6u);
    for (auto* l : labels) EXPECT_EQ(l->Text(), "1024");
    // Without arguments this turns the block into an empty one. The index survives, so
    // IsEmptyBlock and not Index tells whether a block has a number.
    block->SetBlockValue();
    for (auto* l : labels) EXPECT_EQ(l->Text(), "");
    EXPECT_TRUE(block->IsEmptyBlock());
    EXPECT_EQ(block->Index(), 9) << "an empty block keeps its old index";
}

TEST_F(SkinTest, ColourTableShorterThanTheValuesFallsBackToTheEmptyColour) {
    auto def = QuietDef();
    def.skins = SkinAssets(1);
    // Three colours cover indices 0 to 2, so index 7 has none. The -1 asked for at the end lies
    // below the table and gets the same fallback.
    def.skins->front().colors.resize(3);
    Build(def);
    Block* block = Place({0, 0.5f, 8}, 7);
    for (auto* r : block->Owner().GetComponentsInChildren<engine::MeshRenderer>())
        if (r->Enabled()) {
            EXPECT_EQ(r->GetMaterial().color, def.skins->front().emptyBlockColor);
        }
    EXPECT_EQ(CurrentSkin().ColorOf(-1), def.skins->front().emptyBlockColor);
}

TEST_F(SkinTest, ClipListsPickFromTheirEntriesAndAnEmptyListPlaysNothing) {
    auto one = engine::AudioClip::Create("a", 8000, std::vector<float>(80, 0.1f));
    auto two = engine::AudioClip::Create("b", 8000, std::vector<float>(80, 0.1f));
    const Skin skin(SkinDef{.destroyAudioClips = {one, two}});
    int seenOne = 0, seenTwo = 0;
    for (int i = 0; i < 200; ++i) {
        const auto clip = skin.DestroyBlockClip();
        seenOne += clip == one;
        seenTwo += clip == two;
    }
    EXPECT_EQ(seenOne + seenTwo, 200);
    // An even pick gives each clip about 100 of the 200 draws; the bound of 60 leaves room for
    // chance while still catching a pick that heavily favours one.
    EXPECT_GT(seenOne, 60);
    EXPECT_GT(seenTwo, 60);
    EXPECT_EQ(skin.ImpactBlockClip(), nullptr);
    EXPECT_EQ(skin.BombExplosionClip(), nullptr);
    EXPECT_EQ(skin.PushBlockClip(), nullptr);
}

TEST_F(SkinTest, BlockViewKeepsTheLookOfItsOwnSkin) {
    // The view gets skin 0 from a set of its own, while the manager starts on skin 2 and later
    // moves to 1; a view that followed the manager would show a different red.
    auto skins = MakeSkins(SkinAssets(3));
    MakeManager(3);
    engine::SceneObject& object = world.CreateObject("Display");
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    auto labels = engine::AddFaceLabels(object, {});
    auto* view = object.AddComponent<BlockView>(
        BlockView::Settings{
            .skin = skins[0], .numberIndex = 4, .number = 777, .updateAtStart = true},
        renderer, labels);
    // The view paints itself during this first frame because of updateAtStart: index 4 gives
    // colour {0, 0.25, 0.5, 1} and the text 2^5 = 32.
    Frame();
    EXPECT_EQ(renderer->GetMaterial().color, skins[0]->Colors()[4]);
    for (auto* l : labels) EXPECT_EQ(l->Text(), "32");
    SkinManager::Instance()->ChangeSkin(1);
    view->SetBlockValue();
    EXPECT_EQ(renderer->GetMaterial().color, skins[0]->Colors()[4]);
    view->SetBlockNumber();
    for (auto* l : labels) EXPECT_EQ(l->Text(), "777");
    EXPECT_EQ(renderer->GetMaterial().color, skins[0]->Colors()[4]);
}

TEST_F(SkinTest, FieldTiltsItselfAndThenTheCameraAboutX) {
    engine::SceneObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.GetTransform().SetRotation(
        glm::angleAxis(glm::radians(30.0f), engine::Vec3(1, 0, 0)));
    MakeManager(2);
    engine::SceneObject& look0 = world.CreateObject("Look0");
    engine::SceneObject& look1 = world.CreateObject("Look1");
    engine::SceneObject& board = world.CreateObject("Board");
    board.AddComponent<Field>(Field::Settings{.rotationAngle = 10},
                              std::vector<engine::SceneObject*>{&look0, &look1});
    // The looks follow the skin as soon as Field is added, and two skins start at index 0; the
    // tilts are read only after a frame.
    EXPECT_TRUE(look0.ActiveSelf());
    EXPECT_FALSE(look1.ActiveSelf());
    Frame();
    const engine::Vec3 boardForward = board.GetTransform().Forward();
    // Turning forward (0, 0, 1) by a about X gives (0, -sin a, cos a), so atan2(-y, z) gives a
    // back. The camera's own 30 degrees plus the board's 10 make the 40 below.
    EXPECT_NEAR(glm::degrees(std::atan2(-boardForward.y, boardForward.z)), 10.0f, 1e-3f);
    const engine::Vec3 cameraForward = cameraObject.GetTransform().Forward();
    EXPECT_NEAR(glm::degrees(std::atan2(-cameraForward.y, cameraForward.z)), 40.0f, 1e-3f);
    SkinManager::Instance()->NextSkin();
    EXPECT_FALSE(look0.ActiveSelf());
    EXPECT_TRUE(look1.ActiveSelf());
}

TEST_F(SkinTest, ViewChangerShowsOnlyTheCurrentSkinsRenderer) {
    MakeManager(3);
    std::vector<engine::MeshRenderer*> renderers;
    for (int k = 0; k < 3; ++k)
        renderers.push_back(
            world.CreateObject(Numbered("R", k)).AddComponent<engine::MeshRenderer>());
    // Renderers are listed in skin order. Adding the component lights index 2 at once, and
    // NextSkin wraps to 0, both without a frame in between.
    world.CreateObject("Changer").AddComponent<SkinViewChanger>(renderers);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(renderers[size_t(k)]->Enabled(), k == 2);
    SkinManager::Instance()->NextSkin();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(renderers[size_t(k)]->Enabled(), k == 0);
}

// Data files: the shipped ones load; a missing or damaged one gives one clear line and
// the built-in data.
TEST(MergeAssets, ShippedFilesLoadWithoutComplaint) {
    engine::LogCapture log;
    const auto folder = engine::AssetFolder() / "merge";
    const auto skins = LoadSkinAssets(folder / "skins.json");
    const auto layouts = LoadStartLayouts(folder / "start_layouts.json");
    EXPECT_EQ(log.Count("", engine::LogLevel::Warning), 0) << folder;
    EXPECT_GE(skins.size(), 3u);
    for (const auto& s : skins) EXPECT_EQ(s.colors.size(), size_t(kNumbersCount)) << s.label;
    EXPECT_GE(layouts.size(), 2u);
    for (const auto& l : layouts)
        for (const auto& b : l.BlocksData()) {
            EXPECT_GE(b.Index, 0);
            EXPECT_LT(b.Index, kNumbersCount);
        }
}

struct BadFileCase {
    const char* name;
    const char* text;  // null: the file is missing
};
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}
class BadSkinFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadSkinFileTest, DamagedSkinFileGivesOneLineAndTheBuiltInSkin) {
    const auto file = std::filesystem::temp_directory_path() / "zentak-merge-skins-test.json";
    std::filesystem::remove(file);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the file is loaded.
    if (GetParam().text) std::ofstream(file) << GetParam().text;
    engine::LogCapture log;
    const auto skins = LoadSkinAssets(file);
    EXPECT_EQ(log.Count("cannot be used", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0].label, DefaultSkinAssets()[0].label);
    std::filesystem::remove(file);
}

// From unreadable text down to a single wrong field, each case gives up the whole file. The shape
// and sound cases carry a good colour, so that only the field they name is at fault.
INSTANTIATE_TEST_SUITE_P(
    MergeAssets, BadSkinFileTest,
    ::testing::Values(
        BadFileCase{"missing", nullptr}, BadFileCase{"not JSON", "{\"skins\": ["},
        BadFileCase{"no list", "{\"skin\": []}"}, BadFileCase{"empty list", "{\"skins\": []}"},
        BadFileCase{"no colours", "{\"skins\": [{\"label\": \"a\"}]}"},
        BadFileCase{"bad colour", "{\"skins\": [{\"colors\": [\"#12345G\"]}]}"},
        BadFileCase{"colour out of range", "{\"skins\": [{\"colors\": [[2, 0, 0]]}]}"},
        BadFileCase{"bad shape",
                    "{\"skins\": [{\"colors\": [\"#123456\"], \"blockShape\": \"Cone\"}]}"},
        BadFileCase{"bad sounds",
                    "{\"skins\": [{\"colors\": [\"#123456\"], \"sounds\": {\"push\": 3}}]}"}));

// A bad index costs only its own entry: 99 and -1 are dropped and noted in skipped, 3 stays, and
// the parse succeeds.
TEST(MergeAssets, LayoutEntriesOutsideTheValueTableAreDropped) {
    std::string error;
    std::vector<std::string> skipped;
    const auto layouts = ParseStartLayouts(
        R"({"layouts": [{"name": "a", "blocks": [{"position": [0, 0.5, 8], "index": 99},
                                                 {"position": [1, 0.5, 8], "index": -1},
                                                 {"position": [2, 0.5, 8], "index": 3}]}]})",
        error, &skipped);
    ASSERT_TRUE(layouts) << error;
    ASSERT_EQ(layouts->size(), 1u);
    ASSERT_EQ(layouts->front().BlocksData().size(), 1u);
    EXPECT_EQ(layouts->front().BlocksData()[0].Index, 3);
    EXPECT_EQ(skipped.size(), 2u);
    // Here the index is in range but the block has no position and the layout no name, and the
    // whole parse fails instead of dropping the entry.
    EXPECT_FALSE(ParseStartLayouts(R"({"layouts": [{"blocks": [{"index": 1}]}]})", error));
    EXPECT_FALSE(ParseStartLayouts(R"({"layouts": []})", error));
}

}  // namespace
