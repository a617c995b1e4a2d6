/*
 * Checks how an observable value announces its assignments and how a logger turns those
 * announcements into log lines. An assignment raises the changed event with the value, a plain
 * type name and a text form; the logger subscribes to that event and writes one line for each
 * announcement. The first tests look at the event directly, and the later ones read the captured
 * log. They also fix the lifetime rules: logger and observable may be destroyed in either order,
 * and a disposed logger stays silent.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/observable/ObservableLogger.h"
#include "game/foundation/observable/ObservableVariable.h"

namespace {

// Assigns `next` to a fresh observable holding `initial` and returns what it announced.
template <class T>
std::vector<ObservedValue> Announced(T initial, T next) {
    // The initial value is set by the constructor, before anyone has subscribed, so it never
    // appears in the result.
    ObservableVariable<T> variable(std::move(initial));
    std::vector<ObservedValue> seen;
    // The subscription has to be held in a variable to stay alive during the assignment. Being
    // declared last, it is also destroyed first, before the vector its handler writes to.
    auto sub =
        variable.ChangedEvent().Subscribe([&](const ObservedValue& v) { seen.push_back(v); });
    variable.SetValue(std::move(next));
    return seen;
}

// The function hides the value type, which lets a single table hold rows for int, float, string
// and the rest. The type name "null" also marks the row whose announced value must be empty.
struct TypeCase {
    const char* name;
    std::function<std::vector<ObservedValue>()> assign;
    const char* typeName;
    const char* text;
};

// The test framework calls this to describe a parameter in its messages; without it the struct
// would be printed as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const TypeCase kTypeCases[] = {
    // name                  assignment                                                    type       text
    {"int",                  [] { return Announced<int32_t>(5, -7); },                     "Int32",   "-7"},
    {"long",                 [] { return Announced<int64_t>(0, 5000000000); },             "Int64",   "5000000000"},
    {"float shortest",       [] { return Announced<float>(0, 0.1f); },                     "Single",  "0.1"},
    {"float whole",          [] { return Announced<float>(0, 3.0f); },                     "Single",  "3"},
    {"float not a number",   [] { return Announced<float>(0, std::nanf("")); },            "Single",  "NaN"},
    {"float infinite",       [] { return Announced<float>(0, -std::numeric_limits<float>::infinity()); }, "Single", "-Infinity"},
    {"double shortest",      [] { return Announced<double>(0, 0.1); },                     "Double",  "0.1"},
    {"bool",                 [] { return Announced<bool>(false, true); },                  "Boolean", "True"},
    {"string",               [] { return Announced<std::string>("", "abc"); },             "String",  "abc"},
    {"optional with value",  [] { return Announced<std::optional<std::string>>({}, "x"); }, "String", "x"},
    {"null",                 [] { return Announced<std::optional<std::string>>("x", std::nullopt); }, "null", "null"},
};
// clang-format on

class ObservableTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ObservableTypes, AnnounceThePlainTypeNameAndLocaleFreeText) {
    const auto& c = GetParam();
    const auto seen = c.assign();
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].typeName, c.typeName) << c.name;
    EXPECT_EQ(seen[0].text, c.text) << c.name;
    // Only the row that assigns nullopt expects an empty value. An optional that holds "x" is
    // announced as a plain String with a value. Wrapping the name in std::string makes this
    // compare characters, not pointers.
    EXPECT_EQ(seen[0].value.has_value(), std::string(c.typeName) != "null") << c.name;
}

// With no name generator the cases are numbered, 0 for "int" to 10 for "null", which is why the
// assertions print the row's name.
INSTANTIATE_TEST_SUITE_P(Cases, ObservableTypes, ::testing::ValuesIn(kTypeCases));

TEST(ObservableVariableTest, EveryAssignmentIsAnnouncedAlsoAnUnchangedOne) {
    ObservableVariable<int32_t> variable(5);
    std::vector<int> seen;
    // The cast throws unless the announced value holds exactly an int32_t, so it checks the stored
    // type as well.
    auto sub = variable.ChangedEvent().Subscribe(
        [&](const ObservedValue& v) { seen.push_back(std::any_cast<int32_t>(v.value)); });
    // The variable already holds 5, so the first two calls change nothing and still have to be
    // announced, giving 5, 5, 6.
    variable.SetValue(5);
    variable.SetValue(5);
    variable.SetValue(6);
    EXPECT_EQ(seen, (std::vector<int>{5, 5, 6}));
    EXPECT_EQ(variable.Value(), 6);
}

// A variable built without a value holds its type's default: 0 for the integer, no value for the
// optional.
TEST(ObservableVariableTest, TextFormOfTheHeldValue) {
    EXPECT_EQ(ObservableVariable<int32_t>().ToString(), "0");
    EXPECT_EQ(ObservableVariable<float>(2.5f).ToString(), "2.5");
    EXPECT_EQ(ObservableVariable<bool>(false).ToString(), "False");
    EXPECT_EQ(ObservableVariable<std::optional<std::string>>().ToString(), "null");
}

// Each test creates its logger in its own body, so the logger is destroyed before these members
// and the observables outlive it.
struct LoggerFixture : ::testing::Test {
    engine::LogCapture log;
    ObservableVariable<int32_t> count{1};
    ObservableVariable<std::string> name{"a"};

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) out.push_back(line.text);
        return out;
    }
};

// Lines follow the order of the assignments, not the order of the list, and the second assignment
// of 2 is logged again.
TEST_F(LoggerFixture, WritesOneLinePerChangeOfEachWatchedObservable) {
    ObservableLogger logger({&count, &name});
    count.SetValue(2);
    name.SetValue("b");
    count.SetValue(2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Type-Int32; Changed = 2;",
                           "Type-String; Changed = b;",
                           "Type-Int32; Changed = 2;",
                       }));
    EXPECT_EQ(logger.Observables(), (std::vector<IObservable*>{&count, &name}));
}

TEST_F(LoggerFixture, NullValueIsLoggedAsNull) {
    ObservableVariable<std::optional<std::string>> maybe{"x"};
    ObservableLogger logger(maybe);
    maybe.SetValue(std::nullopt);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Type-null; Changed = null;"});
}

// Here count is added by the constructor and once more by hand, and name twice by hand. A second
// subscription would show up as a repeated line and a listener count of 2.
TEST_F(LoggerFixture, AddingAWatchedObservableAgainNeitherDuplicatesNorSubscribesTwice) {
    ObservableLogger logger(count);
    logger.AddObservable(count);
    logger.AddObservable(name);
    logger.AddObservable(name);
    count.SetValue(3);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Type-Int32; Changed = 3;"});
    EXPECT_EQ(logger.Observables().size(), 2u);
    EXPECT_EQ(count.ChangedEvent().ListenerCount(), 1u);
}

// Dispose ends the subscriptions but keeps the list, and the list is what decides whether an
// observable is new. Adding count again therefore does not bring its logging back.
TEST_F(LoggerFixture, AfterDisposeNothingIsLoggedAndTheListIsKept) {
    ObservableLogger logger({&count, &name});
    logger.Dispose();
    count.SetValue(9);
    name.SetValue("z");
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(logger.Observables().size(), 2u);
    logger.AddObservable(count);  // still listed, so not subscribed again
    count.SetValue(10);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LoggerFixture, ADestroyedLoggerLeavesNoHandlerBehind) {
    { ObservableLogger logger({&count, &name}); }
    // The logger's scope has already closed. A handler left on the event would now run against a
    // destroyed object, so the listener count must be back to 0.
    count.SetValue(4);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(count.ChangedEvent().ListenerCount(), 0u);
}

// The flag is destroyed at the end of the inner block while the logger still watches it. Dispose,
// and then the logger's destructor, must cope with a subscription whose event no longer exists.
TEST_F(LoggerFixture, AnObservableMayDieBeforeItsLogger) {
    ObservableLogger logger;
    {
        ObservableVariable<bool> flag;
        logger.AddObservable(flag);
        flag.SetValue(true);
    }
    logger.Dispose();
    EXPECT_EQ(Lines(), std::vector<std::string>{"Type-Boolean; Changed = True;"});
}

}  // namespace
