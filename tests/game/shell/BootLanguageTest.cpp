// The language the boot starts in: the player's stored choice, else the system's locale,
// else English; the menu is built in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ShellTestKit.h"
#include "engine/core/Prefs.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/shell/Settings.h"

namespace {

// Sets the locale variables for one case and puts the old values back after it.
class LocaleEnvironment {
public:
    // Clears all four variables before setting LANG, so that a locale on the machine running the
    // tests cannot decide the result. A null `lang` leaves LANG unset too.
    explicit LocaleEnvironment(const char* lang) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            // The value is copied because later setenv and unsetenv calls may invalidate getenv's
            // pointer. nullopt keeps "was not set" apart from "was set to an empty string".
            _saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(name);
        }
        if (lang) setenv("LANG", lang, 1);
    }
    ~LocaleEnvironment() {
        // _saved has one entry per name, in the order of kNames.
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (_saved[i])
                setenv(kNames[i], _saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> _saved;
};

// One boot: what is stored, what the system says and the language expected. A stored "tlh" is not
// accepted, so de_AT decides and gives "de"; fr_FR gives "en".
struct BootCase {
    const char* name;
    const char* stored;  // Prefs "Language"; null for none
    const char* lang;    // LANG; null for unset
    const char* started;
};
const BootCase kBoots[] = {
    {"StoredChoiceOverTheSystem", "de", "en_US.UTF-8", "de"},
    {"StoredEnglishOverAGermanSystem", "en", "de_DE.UTF-8", "en"},
    {"SystemWithoutAChoice", nullptr, "de_DE.UTF-8", "de"},
    {"UnknownChoiceFollowsTheSystem", "tlh", "de_AT.UTF-8", "de"},
    {"NeitherGivesEnglish", nullptr, "fr_FR.UTF-8", "en"},
    {"CLocaleGivesEnglish", nullptr, "C", "en"},
};

class BootLanguage : public shelltest::ShellFixture,
                     public ::testing::WithParamInterface<BootCase> {
protected:
    // The localization object is shared between tests, so it goes back to English for whichever
    // runs next.
    ~BootLanguage() override { engine::Localization::Current().SetLanguage("en"); }
};

TEST_P(BootLanguage, StartsInTheChosenThenTheSystemsLanguage) {
    const BootCase& c = GetParam();
    // Must be set before the services and the world start, and it lives until the checks are done.
    LocaleEnvironment environment(c.lang);
    // Starting from English means a German result can only come from the boot.
    engine::Localization::Current().SetLanguage("en");
    if (c.stored) engine::Prefs::SetString(Settings::kLanguageKey, c.stored);
    ConfigureServices();
    StartWorld();
    ASSERT_TRUE(BootToMenu());
    EXPECT_EQ(engine::Localization::Current().Language(), c.started);
    // Compares with the table's own text, so rewording the tagline does not break the test.
    EXPECT_EQ(View("Tagline").GetComponent<engine::Text>()->GetText(),
              engine::Localization::Current().TextIn(c.started, "Menu.Tagline"));
}

INSTANTIATE_TEST_SUITE_P(Boots, BootLanguage, ::testing::ValuesIn(kBoots),
                         [](const ::testing::TestParamInfo<BootCase>& boot) {
                             return std::string(boot.param.name);
                         });

}  // namespace
