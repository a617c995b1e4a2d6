// Chains of quick merges: steps, the pop-up, the chain end with its bonus and the ad offer,
// the longest combo, the first merge of a run, and a chain that outlives its scene.
#include "tests/game/merge/progress/ProgressFixture.h"

namespace progresstest {
namespace {

// Merges of the highest index make no block, so chains can be long without a crowded board.
constexpr int kNoBlock = kNumbersCount - 1;

class ComboTest : public MergeSceneTest {
protected:
    bool ComboShown() {
        engine::SceneObject* number = world.Find("ComboNumber");
        return number && number->ActiveSelf();
    }
    // `merges` merges 0.1 s apart, starting at game time `start`.
    void Chain(int merges, double start) {
        for (int i = 0; i < merges; ++i) {
            RunTo(start + 0.1 * i);
            Merge(kNoBlock);
        }
    }
};

TEST_F(ComboTest, StepsFollowTheGapsBetweenMerges) {
    Build();
    struct Step {
        double at;  // s of game time
        int combo;  // after the merge
        bool shown;
    };
    const Step steps[] = {
        // at    combo  pop-up shown
        {10.0, 0, false},
        {11.0, 1, false},
        {12.5, 2, true},
        {15.0, 0, false},  // 2.5 s after the last: a new chain
    };
    for (const Step& s : steps) {
        RunTo(s.at);
        if (s.at == 15.0) {
            EXPECT_FALSE(ComboShown()) << "the chain ended at 14.5 s";
        }
        Merge(kNoBlock);
        EXPECT_EQ(Combo::CurrentCombo(), s.combo) << "at " << s.at;
        EXPECT_EQ(ComboShown(), s.shown) << "at " << s.at;
        if (s.at == 12.5) {
            Run(0.25f);
            EXPECT_EQ(TextOf("ComboNumber")->GetText(), "2");
            RunTo(14.45);
            EXPECT_TRUE(ComboShown());
            RunTo(14.55);
            EXPECT_FALSE(ComboShown());
            EXPECT_EQ(TextOf("ComboNumber") ? TextOf("ComboNumber")->GetText() : "", "");
        }
    }
    const auto offers = agents->Named("interstitial");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_NEAR(offers[0].at, 15.0, 2 * kFrameStep) << "half a second after the chain end";
}

TEST_F(ComboTest, FirstMergeOfTheRunStartsNoChainHoweverSoon) {
    Build();
    RunTo(0.5);
    Merge(kNoBlock);
    EXPECT_EQ(Combo::CurrentCombo(), 0);
    RunTo(1.0);
    Merge(kNoBlock);
    EXPECT_EQ(Combo::CurrentCombo(), 1);
}

struct BonusCase {
    int steps;          // the chain reaches this step
    int bonus;          // dynamite paid at its end
    const char* event;  // logged then; null for none
    const char* popUp;  // the dynamite pop-up's text
};
void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << c.steps << " steps";
}
class ComboBonus : public ComboTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(ComboBonus, LongChainsPayDynamiteWhenTheyEnd) {
    const BonusCase& c = GetParam();
    Build();
    const int before = progress->DynamiteCount();
    Chain(c.steps + 1, 1.0);
    EXPECT_EQ(Combo::CurrentCombo(), c.steps);
    EXPECT_EQ(progress->DynamiteCount(), before) << "paid only at the end";
    Run(Combo::DeltaCombo() + 0.1f);
    EXPECT_EQ(progress->DynamiteCount() - before, c.bonus);
    int bonusEvents = 0;
    for (const std::string& name : EventNames())
        bonusEvents += name.starts_with("combo_bonus_") ? 1 : 0;
    EXPECT_EQ(bonusEvents, c.event ? 1 : 0);
    if (c.event) {
        EXPECT_EQ(CountEvent(c.event), 1);
    }
    engine::SceneObject* popUp = world.Find("DynamitePopUp");
    EXPECT_EQ(popUp != nullptr, c.popUp != nullptr);
    if (popUp) {
        EXPECT_EQ(TextOf("Amount")->GetText(), c.popUp);
        EXPECT_EQ(StoredRecord().DynamiteCount, before + c.bonus) << "and saved";
    }
    EXPECT_EQ(Combo::ComboBonus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComboBonus,
    ::testing::Values(
        // steps  bonus (replaced at 10, 15, 20, 25, 30)  event  pop-up
        BonusCase{9, 0, nullptr, nullptr}, BonusCase{10, 1, "combo_bonus_1", "+1"},
        BonusCase{14, 1, "combo_bonus_1", "+1"}, BonusCase{15, 2, "combo_bonus_2", "+2"},
        BonusCase{22, 3, "combo_bonus_3", "+3"}, BonusCase{25, 5, "combo_bonus_5", "+5"},
        BonusCase{30, 7, "combo_bonus_7", "+7"}, BonusCase{33, 7, "combo_bonus_7", "+7"}));

TEST_F(ComboTest, LongestComboIsKeptAndReportedTwice) {
    GameDataZentak record;
    record.MaxCombo = 3;
    StoreRecord(record);
    Build();
    Chain(6, 1.0);  // steps 0 .. 5
    std::vector<int> reported;
    for (const auto& call : agents->Named("combo")) reported.push_back(call.value);
    EXPECT_EQ(reported, (std::vector<int>{2, 3, 4, 4, 5, 5}))
        << "each step from 2, and each new longest again";
    EXPECT_EQ(progress->MaxCombo(), 5);
}

TEST_F(ComboTest, ChainWaitsWhileGameTimeStands) {
    Build();
    Chain(2, 1.0);
    engine::Time::SetTimeScale(0);
    Run(5.0f);
    EXPECT_EQ(Combo::CurrentCombo(), 1);
    EXPECT_TRUE(agents->Named("interstitial").empty()) << "not ended while paused";
    engine::Time::SetTimeScale(1);
    Run(Combo::DeltaCombo() + Combo::kInterstitialAfterEnd + 0.1f);
    EXPECT_EQ(agents->Named("interstitial").size(), 1u);
}

TEST_F(ComboTest, ChainEndingAfterTheSceneIsGoneSkipsWhatIsGone) {
    Build();
    Chain(11, 1.0);  // a bonus of one is due
    world.Destroy(progress->Owner());
    world.Destroy(*world.Find("HUD"));
    Run(0.1f);
    ASSERT_EQ(GameProgress::Agent(), nullptr);
    ASSERT_EQ(PopUpEnablerLink::Instance(), nullptr);
    Run(3.0f);
    EXPECT_EQ(CountEvent("combo_bonus_1"), 1);
    EXPECT_EQ(agents->Named("interstitial").size(), 1u)
        << "the advertising component is still there";
}

}  // namespace
}  // namespace progresstest
