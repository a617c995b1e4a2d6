/*
 * Reads the same text twice, once through FromJsonText and once through the full parser alone, and
 * requires both runs to give the same Outcome. Each run starts from EmptyValue with its own
 * ReadContext, so nothing carries over between them. The Exact overloads turn whatever was read
 * into a string, which lets one comparison serve records, lists and scalars. FlatTakes asks
 * separately whether the flat document accepted a text, because equal outcomes alone would not
 * show which route produced them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <random>

#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/RecordText.h"

// Text reading goes through the flat document first and the full parser for whatever the
// flat one declines. These tests hold the two to the same outcome, bit for bit.
namespace {

// Every stored bit of a value as text: floats as their bit patterns, so that a reading
// that differs in the last bit shows.
void Exact(std::string& out, int v) {
    // The comma ends the number, so that neighbours cannot run together: 1 and 23 give "1,23,",
    // while 12 and 3 give "12,3,".
    out += std::to_string(v) + ',';
}
void Exact(std::string& out, bool v) {
    out += v ? "T," : "F,";
}
void Exact(std::string& out, float v) {
    // Comparing by value would miss a lost sign: 0.0f and -0.0f are equal, but their patterns
    // print as 0 and 2147483648.
    out += std::to_string(std::bit_cast<uint32_t>(v)) + ',';
}
void Exact(std::string& out, const engine::Vec3& v) {
    for (int i = 0; i < 3; ++i) Exact(out, v[i]);
}
void Exact(std::string& out, const engine::Quat& q) {
    for (const float f : {q.x, q.y, q.z, q.w}) Exact(out, f);
}
void Exact(std::string& out, const DateTimeUtc& d) {
    out += std::to_string(d.Ticks) + ',';
}
void Exact(std::string& out, ItemType t) {
    Exact(out, static_cast<int>(t));
}
// Declared ahead of the record overload, whose lambda calls Exact on list members.
// Argument-dependent lookup does not reach into this unnamed namespace for a std::vector, so a
// later definition alone would not be found.
template <class T>
void Exact(std::string& out, const std::vector<T>& v);
template <class T>
void Exact(std::string& out, const OrderedSet<T>& v);
template <save::SaveRecord T>
void Exact(std::string& out, const T& r) {
    out += '{';
    T::Visit(r, [&out](std::string_view, const auto& member) { Exact(out, member); });
    out += '}';
}
template <class T>
void Exact(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (const auto& e : v) Exact(out, e);
    out += ']';
}
template <class T>
void Exact(std::string& out, const OrderedSet<T>& v) {
    Exact(out, v.Values());
}

struct Outcome {
    save::TextStatus status;
    std::string value;  // Exact() of what was read
    std::string error;
    std::vector<std::string> skipped;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};
// GoogleTest prints a failed comparison through this operator. It gives the number of skip notes,
// while equality compares their texts.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "status " << int(o.status) << " value " << o.value << " error '" << o.error
              << "' skipped " << o.skipped.size();
}

// The value is written out whatever the status, so a failed read must also leave the same partial
// value on both routes. The context's error is taken for Unreadable alone; for any other status it
// is compared as empty.
template <class T>
Outcome Finish(save::TextStatus status, const T& value, const save::ReadContext& ctx) {
    std::string exact;
    Exact(exact, value);
    return {status, exact, status == save::TextStatus::Unreadable ? ctx.Error() : "",
            ctx.Skipped()};
}

template <class T>
Outcome ThroughText(std::string_view text) {
    T value = save::EmptyValue<T>();
    save::ReadContext ctx;
    const save::TextStatus status = save::FromJsonText(text, value, ctx);
    return Finish(status, value, ctx);
}

// The reference: the full parser's document alone.
template <class T>
Outcome ThroughFullParser(std::string_view text) {
    T value = save::EmptyValue<T>();
    save::ReadContext ctx;
    const save::Json j = save::Json::parse(text, nullptr, false);
    // Unreadable stands when the text parses and passes the shape check but FromJson returns
    // false. The shape comes first, so a value that fails it ends as WrongShape without FromJson
    // being called.
    save::TextStatus status = save::TextStatus::Unreadable;
    if (j.is_discarded())
        status = text.empty() ? save::TextStatus::Empty : save::TextStatus::NotJson;
    else if (save::RecordShapeError<T>(save::DomValue(j)))
        status = save::TextStatus::WrongShape;
    else if (save::FromJson(j, value, ctx))
        status = save::TextStatus::Ok;
    return Finish(status, value, ctx);
}

template <class T>
void ExpectSameOutcome(std::string_view text) {
    EXPECT_EQ(ThroughText<T>(text), ThroughFullParser<T>(text)) << text;
}

bool FlatTakes(std::string_view text) {
    save::FlatJson flat;
    return flat.Parse(text);
}

// Board(3) has indexes 0, 1 and 2, with the first flag set on block 0 and the second on block 1,
// so neighbouring blocks differ in more than position.
std::vector<BlockData> Board(int blocks) {
    std::vector<BlockData> board;
    for (int i = 0; i < blocks; ++i)
        board.emplace_back(engine::Vec3(0.37f * i - 1.1f, 0.5f, -1.3f * i + 0.123456f),
                           engine::QuatFromEuler({0.0f, 7.5f * i, 0.0f}), i % 12, i % 3 == 0,
                           i == 1);
    return board;
}

// Mixes a negative number, a list of records, a list of integers and a date, so that damage in the
// last test can land in different kinds of value.
ProgressData Progress() {
    ProgressData p;
    p.Score = 1480;
    p.HighScore = -20512;
    p.IsRated = true;
    p.BlocksData = Board(3);
    p.SentHighscores2 = {1000, 5000};
    p.RegistrationDay = *DateTimeUtc::FromParts(2023, 11, 5, 8, 0, 1, 42);
    return p;
}
}  // namespace

// The quick path must really carry our own records, or none of this is measured.
TEST(FlatJsonTest, TakesEveryRecordOurWriterProduces) {
    const std::vector<ItemData> items = {ItemData(ItemType::Bomb, {1, 2, 3}, -1),
                                         ItemData(ItemType::Cube, {0.1f, 0, 7}, 4)};
    AnalyticsData analytics;
    analytics.RegistrationDay = *DateTimeUtc::FromParts(2024, 5, 1, 12, 34, 56, 1234567);
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int: the plain
    // literal would have a wider type and pick another instantiation of the writer.
    const std::string texts[] = {
        *save::ToJsonText(Progress()),      *save::ToJsonText(Board(5)),
        *save::ToJsonText(items),           *save::ToJsonText(analytics),
        *save::ToJsonText(IntSet{3, 1}),    *save::ToJsonText(engine::Vec3(1, -2, 0.5f)),
        *save::ToJsonText(-2147483647 - 1), *save::ToJsonText(true),
    };
    for (const auto& text : texts) EXPECT_TRUE(FlatTakes(text)) << text;
    ExpectSameOutcome<ProgressData>(texts[0]);
    ExpectSameOutcome<std::vector<BlockData>>(texts[1]);
    ExpectSameOutcome<std::vector<ItemData>>(texts[2]);
    ExpectSameOutcome<AnalyticsData>(texts[3]);
}

// What the flat document declines, and what it takes that looks unusual; either way the
// outcome is the full parser's.
TEST(FlatJsonTest, EdgesOfTheSubsetReadAsTheFullParserReadsThem) {
    // A false flag does not mean that the text is bad JSON. The name spelled with an escape is
    // declined yet valid, so the outcome comparison has to run for declined texts as well.
    struct Case {
        const char* text;
        bool flat;  // the flat document takes it
    };
    // text                                                     flat
    const Case cases[] = {
        {R"({"Round":3})", true},
        {" \t\r\n{ \"Round\" : 3 , \"Score\":-0 }\n", true},
        {R"({"Round":1,"Round":2})", true},    // the last one counts
        {R"({"Round":"x","Round":4})", true},  // even when the first is bad
        {R"({"Round":4,"Round":"x"})", true},  // and when the last is bad
        {R"({"Round":2,"Extra":{"a":[1,{"b":null}]},"":1})", true},
        {R"({"Round":2.0})", true},
        {R"({"Round":1e2})", true},
        {R"({"Round":9223372036854775807})", true},
        {R"({"Round":9223372036854775808})", false},  // beyond 64 bits: the full parser's float
        {R"({"Round":-9223372036854775809})", false},
        {R"({"Round":1e400})", false},  // refused by the full parser
        {R"({"Round":1e-400})", false},
        {R"({"Round":01})", false},
        {R"({"Round":1.})", false},
        {R"({"Round":.5})", false},
        {R"({"Round":+1})", false},
        {R"({"Round":-})", false},
        {R"({"Round":1e})", false},
        {R"({"Round":1e+})", false},
        {R"({"Round":tru})", false},
        {R"({"Round":3,})", false},
        {R"({"Round" 3})", false},
        {R"({"Round":3}x)", false},
        {R"({"Round":3}})", false},
        {R"({"Round":3)", false},
        {R"({Round:3})", false},
        {R"({"Ro\u0075nd":3})", false},  // escapes are the full parser's
        {"{\"Round\":3,\"\xc3\xa9\":1}", false},
        {"{\"Round\":3,\"\xff\":1}", false},
        {"{\"Round\":3,\"a\tb\":1}", false},
        {"\xEF\xBB\xBF{\"Round\":3}", false},
        {"", false},
        {"   ", false},
        {"[1,2]", true},
        {"null", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FlatTakes(c.text), c.flat);
        // The rule runs one way: a text the flat document takes must be valid for the full parser,
        // while a valid text may still be declined.
        if (c.flat) {
            EXPECT_TRUE(save::Json::accept(c.text));
        }
        ExpectSameOutcome<GameDataBricksBreaker>(c.text);
        ExpectSameOutcome<int>(c.text);
    }
}

TEST(FlatJsonTest, NumbersReadToTheSameBits) {
    // The two long texts sit on either side of the point halfway between 1.0f and the next float.
    // Rounded to double first, the upper one becomes exactly that midpoint and then ties to even,
    // giving 1.0; rounded straight to float it gives about 1.0000001. Both routes must settle such
    // a text alike.
    const char* numbers[] = {
        "0",
        "-0",
        "-0.0",
        "0.1",
        "1.0000001",
        "1.00000005960464477539062500001",  // just above a float midpoint
        "1.00000005960464477539062499999",  // just below it
        "16777217",
        "3.4028234663852886e38",
        "3.4028235677973366e38",  // rounds past the float range
        "1.4e-45",
        "7e-46",
        "123456789012345678",
        "-9223372036854775808",
        "2.5E-1",
        "1e+2",
    };
    for (const char* n : numbers) {
        ExpectSameOutcome<float>(n);
        ExpectSameOutcome<int>(n);
        // As a member, for example {"x":0.1}, the number also passes through the record reader;
        // the absent y and z must match too.
        std::string vector = R"({"x":)";
        vector += n;
        vector += '}';
        ExpectSameOutcome<engine::Vec3>(vector);
    }
}

TEST(FlatJsonTest, FailuresAndSkipsCarryTheFullParsersMessages) {
    const char* texts[] = {
        R"([{"Index":1},{"Index":"two"}])",
        R"([{"Position":{"x":1e40}}])",
        R"([{"Index":1.5}])",
        R"([{"Rotation":[1,2,3,4]}])",
        R"({"Index":3})",
    };
    for (const char* text : texts) ExpectSameOutcome<std::vector<BlockData>>(text);
    const char* items =
        R"([{"Type":"Cube","Health":3},{"Type":"Laser","Health":9},{"Type":7},{"Type":4}])";
    EXPECT_TRUE(FlatTakes(items));
    ExpectSameOutcome<std::vector<ItemData>>(items);
    const Outcome read = ThroughText<std::vector<ItemData>>(items);
    EXPECT_EQ(read.status, save::TextStatus::Ok);
    // "Laser" and 7 name no item kind, while 4 is read as one, so two of the four elements are
    // dropped.
    EXPECT_EQ(read.skipped.size(), 2u);
    ExpectSameOutcome<AnalyticsData>(R"({"RegistrationDay":"2024-13-01T00:00:00Z"})");
}

// Damaged copies of a real record: whatever the flat document takes, the full parser
// takes too, and both read it the same.
TEST(FlatJsonTest, DamagedRecordsReadAsTheFullParserReadsThem) {
    const std::string good = *save::ToJsonText(Progress());
    const std::string alphabet = "{}[]:,\"0123456789.-+eE \ntrfalsenu\\xyz";
    // The fixed seed damages the record the same way on each run. The generator's sequence is set
    // by the standard, and plain remainders keep the edits portable, where a library distribution
    // could differ between platforms.
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        for (int edits = 1 + random() % 3; edits > 0; --edits) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text.erase(at, 1 + random() % 3);
                    break;
                case 1:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
                default:
                    text[at] = alphabet[random() % alphabet.size()];
            }
            // The next edit takes a remainder by text.size(), which must not be zero.
            if (text.empty()) text.push_back('{');
        }
        if (FlatTakes(text)) {
            ASSERT_TRUE(save::Json::accept(text)) << text;
        }
        ExpectSameOutcome<ProgressData>(text);
    }
}
