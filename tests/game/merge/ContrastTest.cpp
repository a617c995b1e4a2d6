// Numbers read on their blocks in every skin: the number's colour against the block's, by
// the ratio of their luminances, is at least 3 for every value (and for the marks on the
// dynamite and the wildcard block), and blocks made under one skin take the next skin's
// number colour when the skin changes.
#include "MergeFixture.h"
#include "engine/core/Assets.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/foundation/utils/Contrast.h"
#include "game/merge/ItemTemplates.h"
#include "game/merge/SkinAsset.h"

namespace {

using engine::Color;

// Every shipped skin, and the built-in one used when the file cannot be read.
std::vector<SkinAsset> AllSkins() {
    std::vector<SkinAsset> skins = LoadSkinAssets(engine::AssetFolder() / "merge" / "skins.json");
    for (SkinAsset& s : DefaultSkinAssets()) skins.push_back(std::move(s));
    return skins;
}

class SkinContrast : public ::testing::TestWithParam<size_t> {
protected:
    SkinContrast() : asset(AllSkins().at(GetParam())) { world.AddSystem<engine::PhysicsSystem>(); }
    SkinAsset asset;
    engine::World world;
};

TEST_P(SkinContrast, EveryNumberAndMarkStandsOutFromItsFace) {
    const auto skins = MakeSkins({asset}, ItemTemplateSettings{});
    const ::Skin& skin = *skins.front();
    ASSERT_EQ(skin.Colors().size(), size_t(kNumbersCount));
    for (int i = 0; i < kNumbersCount; ++i)
        EXPECT_GE(contrast::Ratio(skin.LabelColorOf(i), skin.ColorOf(i)),
                  contrast::kMinNumberContrast)
            << asset.label << ": " << Skin::Numbers()[size_t(i)];
    // The marks on the special items, as their templates print them.
    for (const engine::Template* templ : {&skin.DynamiteTemplate(), &skin.UniqueBlockTemplate()}) {
        engine::SceneObject& item = world.Clone(*templ);
        const auto* face = item.GetComponentInChildren<engine::MeshRenderer>();
        const auto labels = item.GetComponentsInChildren<engine::TextMesh>();
        ASSERT_NE(face, nullptr);
        ASSERT_FALSE(labels.empty());
        for (const engine::TextMesh* label : labels)
            EXPECT_GE(contrast::Ratio(label->GetColor(), face->GetMaterial().color),
                      contrast::kMinNumberContrast)
                << asset.label << ": " << templ->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinContrast, ::testing::Range(size_t(0), AllSkins().size()),
                         [](const auto& p) {
                             std::string name = AllSkins().at(p.param).label;
                             std::erase_if(name, [](char c) {
                                 return !std::isalnum(static_cast<unsigned char>(c));
                             });
                             return name;
                         });

TEST_F(MergeTest, NumbersTakeTheNewSkinsColourOnBlocksMadeUnderTheOld) {
    scenes::MergeSceneDef def = QuietDef();
    def.skins = LoadSkinAssets(engine::AssetFolder() / "merge" / "skins.json");
    Build(def);
    SkinManager& skins = *SkinManager::Instance();
    std::vector<Block*> blocks;
    for (int i = 0; i < kNumbersCount; ++i)
        blocks.push_back(Place({-2.0f + 0.3f * float(i), 0.5f, 6.0f + float(i % 3)}, i));
    for (int s = 0; s < skins.SkinCount(); ++s) {
        skins.ChangeSkin(s);
        Frame();
        for (Block* block : blocks) {
            const auto labels = block->Owner().GetComponentsInChildren<engine::TextMesh>();
            ASSERT_FALSE(labels.empty());
            const Color face = skins.Skin().ColorOf(block->Index());
            for (const engine::TextMesh* label : labels) {
                EXPECT_EQ(label->GetColor(), skins.Skin().LabelColorOf(block->Index()))
                    << skins.Skin().Label() << " " << block->Index();
                EXPECT_GE(contrast::Ratio(label->GetColor(), face), contrast::kMinNumberContrast);
            }
        }
    }
}

}  // namespace
