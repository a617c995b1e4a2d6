/*
 * Pins the text form in which values are stored and the rules for reading it back. Text() runs a
 * value through ToJsonText, while Read() parses JSON and hands it to FromJson with a fresh
 * ReadContext. That context reports two things: Error() explains why a value as a whole was
 * refused, and Skipped() lists elements dropped from a list that still loaded. The float tests
 * call FormatRecordFloat directly, first against fixed texts and then against the standard
 * library's rounding.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/ItemData.h"
#include "game/foundation/save/SaveJson.h"

namespace {
// A refused value becomes a visible "<refused>", so a comparison fails with readable text instead
// of dereferencing an empty optional.
template <class T>
std::string Text(const T& value) {
    return save::ToJsonText(value).value_or("<refused>");
}

// The JSON must be well formed: parse is called with its default arguments and throws on a syntax
// error. The error is copied out because the context ends with the call.
template <class T>
bool Read(std::string_view json, T& out, std::string* error = nullptr) {
    save::ReadContext ctx;
    const bool ok = save::FromJson(save::Json::parse(json), out, ctx);
    if (error) *error = ctx.Error();
    return ok;
}
}  // namespace

TEST(JsonFormTest, FloatsAreSevenSignificantDigitsWithoutExponent) {
    // Worked ties: 16777205 has eight digits, and dropping the final 5 leaves 1677720, already
    // even, so the result is 16777200. 16777215 leaves the odd 1677721, which goes up and gives
    // 16777220. 123456789.0f is no tie: the float holds 123456792, which rounds to 123456800.
    struct Case {
        float value;
        const char* text;
    };
    // value                      stored text
    const Case cases[] = {
        {1.0f, "1.0"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {0.30000004f, "0.3"},
        {1e10f, "10000000000.0"},
        {-0.0f, "0.0"},
        {0.0f, "0.0"},
        {-2.5f, "-2.5"},
        {100.0f, "100.0"},
        {123456789.0f, "123456800.0"},
        {1.2345678f, "1.234568"},
        {-7.654321f, "-7.654321"},
        {1e-7f, "0.0000001"},
        {0.00012345678f, "0.0001234568"},
        {16777205.0f, "16777200.0"},  // exact tie: rounds to even
        {16777215.0f, "16777220.0"},
        {3.4028235e38f, "340282300000000000000000000000000000000.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(save::FormatRecordFloat(c.value), c.text) << c.value;
}

namespace {
// Significant digits and decimal exponent of a number's text: "-0.00120" -> {"12", -3}.
std::pair<std::string, int> Significant(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    int exponent = 0;
    if (const size_t e = text.find('e'); e != std::string_view::npos) {
        // from_chars does not accept a leading plus, so the start moves past it: "e+02" is read
        // from the "0".
        const char* from = text.data() + e + 1 + (text[e + 1] == '+');
        std::from_chars(from, text.data() + text.size(), exponent);
        text = text.substr(0, e);
    }
    const size_t point = text.find('.');
    std::string all(text.substr(0, point));
    // The exponent belongs to the first significant digit, wherever the point stands. For
    // "-0.00120" the whole part "0" gives 0, the joined digits are "000120", and the three leading
    // zeros subtracted at the end make it -3.
    exponent += static_cast<int>(all.size()) - 1;
    if (point != std::string_view::npos) all += text.substr(point + 1);
    const size_t lead = all.find_first_not_of('0');
    // Zero has no significant digit to start from, and going on would pass npos to substr, which
    // throws.
    if (lead == std::string::npos) return {"0", 0};
    all.erase(all.find_last_not_of('0') + 1);
    return {all.substr(lead), exponent - static_cast<int>(lead)};
}
}  // namespace

// Against the library's exact rounding of the float's value to 7 digits, over a spread
// of every magnitude and over values that sit exactly on a rounding tie.
TEST(JsonFormTest, FloatsRoundTheirExactValueToSevenDigits) {
    std::vector<float> values;
    // The counter has 64 bits because a 32-bit one would wrap before reaching the bound. The step
    // yields about 250,000 bit patterns of both signs, NaNs among them, which the checking loop
    // passes over.
    for (uint64_t bits = 1; bits < (1ull << 32); bits += 17'159)
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    // These have eight digits, end in 5 and stay below 2^24, where a float holds every integer, so
    // dropping one digit is a true tie. A step of 970 adds 97 to the seven digits that remain, so
    // they alternate between odd and even and the ties go both ways.
    for (int i = 10'000'005; i < (1 << 24); i += 970) values.push_back(static_cast<float>(i));
    // Seven digits and a half: below 2^23 a float still holds .5 exactly, so these are ties too,
    // now at the decimal point.
    for (int i = 1'000'000; i < (1 << 23); i += 9'700) values.push_back(i + 0.5f);
    for (const float v : {1e-21f, 1e-20f, 9.999999e-22f, 1.17549435e-38f, 1.4e-45f, 3.4028235e38f})
        values.push_back(v);
    for (const float v : values) {
        if (!std::isfinite(v)) continue;
        const auto text = save::FormatRecordFloat(v);
        ASSERT_TRUE(text);
        char sci[32];
        // Widening to double is exact, and six digits after the leading one make seven. to_chars
        // writes no terminator, so r.ptr marks the end of the text.
        const auto r = std::to_chars(sci, sci + sizeof sci, static_cast<double>(v),
                                     std::chars_format::scientific, 6);
        ASSERT_EQ(Significant(*text), Significant({sci, r.ptr})) << *text << " for " << sci;
        EXPECT_EQ(text->find('e'), std::string::npos) << *text;
        EXPECT_EQ(text->starts_with('-'), v < 0) << *text;
    }
}

TEST(JsonFormTest, NonFiniteFloatsRefuseTheWholeValue) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const float f : bad) {
        EXPECT_FALSE(save::FormatRecordFloat(f));
        EXPECT_FALSE(save::ToJsonText(f));
        // The bad float sits in the second block, after a good one, so the writer has to give up a
        // list it has already begun instead of leaving that block out.
        const std::vector<BlockData> board = {BlockData({1, 2, 3}, 0), BlockData({f, 0, 0}, 1)};
        EXPECT_FALSE(save::ToJsonText(board));
    }
}

TEST(JsonFormTest, ScalarsVectorsAndRotations) {
    EXPECT_EQ(Text(0), "0");
    EXPECT_EQ(Text(-17), "-17");
    EXPECT_EQ(Text(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(Text(true), "true");
    EXPECT_EQ(Text(false), "false");
    EXPECT_EQ(Text(engine::Vec3(1.0f, -0.5f, 0.1f)), R"({"x":1.0,"y":-0.5,"z":0.1})");
    // Constructor order is (w, x, y, z); the stored order is x, y, z, w.
    EXPECT_EQ(Text(engine::Quat(0.25f, 1.0f, 2.0f, 3.0f)), R"({"x":1.0,"y":2.0,"z":3.0,"w":0.25})");
    // The second 5 is dropped and the order of first insertion stays; the set is not sorted.
    EXPECT_EQ(Text(IntSet{5, 3, 5, 9}), "[5,3,9]");
    EXPECT_EQ(Text(std::vector<BlockData>{}), "[]");
}

TEST(JsonFormTest, WriterEscapesStringsAndNames) {
    // The calls pass no commas or colons; the writer places them, inside the nested array as well.
    // Control characters without a short escape become four-digit hex escapes, while the slash and
    // the two UTF-8 bytes pass unchanged.
    save::JsonWriter w;
    w.BeginObject();
    w.Key("plain");
    w.String("a\"b\\c\n\r\t\x01\x1f/\xc3\xa9");
    w.Key("qu\"ote");
    w.BeginArray();
    w.Int(-1);
    w.Bool(false);
    w.Float(2.5f);
    w.EndArray();
    w.EndObject();
    ASSERT_TRUE(w.Ok());
    const std::string expected =
        "{\"plain\":\"a\\\"b\\\\c\\n\\r\\t\\u0001\\u001f/\xc3\xa9\","
        "\"qu\\\"ote\":[-1,false,2.5]}";
    EXPECT_EQ(w.Text(), expected);
    EXPECT_EQ(w.Take(), expected);
}

TEST(JsonFormTest, DatesUseSevenFractionDigitsAndZ) {
    struct Case {
        DateTimeUtc date;
        const char* text;
    };
    // The last argument of FromParts counts ten-millionths of a second, so 1234567 is stored as
    // .1234567, and the shorter fraction ".5" read further down equals 5000000.
    const Case cases[] = {
        {DateTimeUtc{}, "0001-01-01T00:00:00.0000000Z"},
        {*DateTimeUtc::FromParts(2024, 5, 1, 12, 34, 56, 1234567), "2024-05-01T12:34:56.1234567Z"},
        {*DateTimeUtc::FromParts(2000, 2, 29, 23, 59, 59, 9999999), "2000-02-29T23:59:59.9999999Z"},
        {*DateTimeUtc::FromParts(1970, 1, 1), "1970-01-01T00:00:00.0000000Z"},
        {*DateTimeUtc::FromParts(9999, 12, 31, 23, 59, 59, 9999999),
         "9999-12-31T23:59:59.9999999Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.date), std::string("\"") + c.text + "\"");
        EXPECT_EQ(DateTimeUtc::ParseIso(c.text), c.date) << c.text;
    }
    EXPECT_EQ(DateTimeUtc{}.Ticks, 0);
    EXPECT_EQ(DateTimeUtc::FromParts(1970, 1, 1)->ToSystemClock().time_since_epoch().count(), 0);
    // Shorter fractions and a missing 'Z' are read as UTC too.
    EXPECT_EQ(DateTimeUtc::ParseIso("2024-05-01T12:34:56.5"),
              DateTimeUtc::FromParts(2024, 5, 1, 12, 34, 56, 5000000));
    EXPECT_EQ(DateTimeUtc::ParseIso("2024-05-01T12:34:56"),
              DateTimeUtc::FromParts(2024, 5, 1, 12, 34, 56));
    // The texts break different rules: among them 29 February in a year without one, hour 24, a
    // point with no digits after it, eight fraction digits, an offset in place of Z, and a
    // one-digit month.
    for (const char* bad :
         {"", "2024-05-01", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2024-05-01T24:00:00Z",
          "2024-05-01T12:34:56.Z", "2024-05-01T12:34:56.12345678Z", "2024-05-01T12:34:56+02:00",
          "0000-01-01T00:00:00Z", "2024-5-01T12:34:56Z"})
        EXPECT_FALSE(DateTimeUtc::ParseIso(bad)) << bad;
}

TEST(JsonFormTest, NowRoundTripsThroughTheSystemClock) {
    const auto now = std::chrono::system_clock::now();
    const DateTimeUtc d = DateTimeUtc::FromSystemClock(now);
    EXPECT_GT(d, *DateTimeUtc::FromParts(2020, 1, 1));
    // A tick is 100 ns and the system clock may be finer, so the way back can lose part of a tick,
    // which is well under a microsecond.
    EXPECT_LT(std::chrono::abs(d.ToSystemClock() - now), std::chrono::microseconds(1));
    EXPECT_EQ(DateTimeUtc::ParseIso(d.ToIsoText()), d);
}

TEST(JsonFormTest, ItemTypesByNameAndReadFromNumbers) {
    const std::pair<ItemType, const char*> names[] = {{ItemType::Cube, "Cube"},
                                                      {ItemType::Triangle, "Triangle"},
                                                      {ItemType::Cylinder, "Cylinder"},
                                                      {ItemType::PickupableBall, "PickupableBall"},
                                                      {ItemType::Bomb, "Bomb"}};
    // The order of the list carries the stored numbers: Cube is read from 0 and Bomb from 4, so
    // reordering the pairs breaks the number check.
    int number = 0;
    for (const auto& [type, name] : names) {
        EXPECT_EQ(Text(type), std::string("\"") + name + "\"");
        ItemType fromName{}, fromNumber{};
        EXPECT_TRUE(Read(std::string("\"") + name + "\"", fromName));
        EXPECT_TRUE(Read(std::to_string(number++), fromNumber));
        EXPECT_EQ(fromName, type);
        EXPECT_EQ(fromNumber, type);
    }
    EXPECT_EQ(Text(ItemData(ItemType::Bomb, {1, 2, 3}, -1)),
              R"({"Type":"Bomb","Position":{"x":1.0,"y":2.0,"z":3.0},"Health":-1})");
}

// Reading accepts any JSON number for floats and refuses what the value cannot hold.
TEST(JsonFormTest, ReadingChecksTypesAndRanges) {
    float f = 0;
    EXPECT_TRUE(Read("3", f));
    EXPECT_EQ(f, 3.0f);
    EXPECT_TRUE(Read("2.5e-1", f));
    EXPECT_EQ(f, 0.25f);
    EXPECT_TRUE(Read("340282300000000000000000000000000000000.0", f));
    struct Case {
        const char* json;
        const char* kind;
    };
    // An integer must be written as one: 5.0 is refused although it is whole. 2147483648 and
    // -2147483649 lie one step outside the int range.
    const Case intCases[] = {
        {"2147483648", "int"}, {"-2147483649", "int"}, {"18446744073709551616", "int"},
        {"1.5", "int"},        {"5.0", "int"},         {"\"5\"", "int"},
        {"true", "int"},       {"null", "int"}};
    for (const auto& c : intCases) {
        int i = 0;
        EXPECT_FALSE(Read(c.json, i)) << c.json;
    }
    int edge = 0;
    EXPECT_TRUE(Read("-2147483648", edge));
    EXPECT_EQ(edge, std::numeric_limits<int>::min());
    for (const char* json : {"1e39", "-1e39", "\"1\"", "null", "[]"})
        EXPECT_FALSE(Read(json, f)) << json;
    bool b = false;
    for (const char* json : {"1", "0", "\"true\"", "null"}) EXPECT_FALSE(Read(json, b)) << json;
    engine::Vec3 v;
    for (const char* json : {"[1,2,3]", R"({"x":"1"})", "1"}) EXPECT_FALSE(Read(json, v)) << json;
    EXPECT_TRUE(Read(R"({"y":2,"extra":[1]})", v));
    EXPECT_EQ(v, engine::Vec3(0, 2, 0));
    engine::Quat q;
    EXPECT_TRUE(Read(R"({"w":1})", q));
    // The constructor takes w first, so the stored w is the leading 1 and the absent x, y and z
    // are 0.
    EXPECT_EQ(q, engine::Quat(1, 0, 0, 0));
}

// A bad element drops itself alone; the message names its member path.
TEST(JsonFormTest, BadElementsSkipThemselvesNamingTheMemberPath) {
    struct Case {
        const char* json;
        size_t kept;
        const char* skipped;
    };
    const Case cases[] = {
        // json                                         kept  skipped
        {R"([{"Index":1},{"Index":"two"},{"Index":3}])", 2, "[1].Index: expected an integer"},
        {R"([{"Position":{"x":1e40}},{"Index":2}])", 1,
         "[0].Position.x: number out of float range"},
        {R"([7,{"Index":2},null])", 1, "[0]: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<BlockData> board;
        save::ReadContext ctx;
        ASSERT_TRUE(save::FromJson(save::Json::parse(c.json), board, ctx));
        EXPECT_EQ(board.size(), c.kept);
        // Guards the [0] below. The third text drops both 7 and null, and the first note is the
        // one compared.
        ASSERT_FALSE(ctx.Skipped().empty());
        EXPECT_EQ(ctx.Skipped()[0], c.skipped);
        EXPECT_EQ(ctx.Error(), "");
    }
}

// Board lists are read up to their limit; the rest is one skip note, not one per element.
TEST(JsonFormTest, BoardListsStopAtTheirLimit) {
    const size_t limit = BlockData::kMaxStored;
    std::string json = "[";
    // The elements are small but valid, so the limit is the sole reason for a drop: of limit + 40
    // elements, limit must end up in the list and 40 in the note.
    for (size_t i = 0; i < limit + 40; ++i) {
        if (i) json += ',';
        json += "{\"Index\":";
        json += std::to_string(i % 13);
        json += '}';
    }
    json += "]";
    std::vector<BlockData> board;
    save::ReadContext ctx;
    ASSERT_TRUE(save::FromJson(save::Json::parse(json), board, ctx));
    EXPECT_EQ(board.size(), limit);
    ASSERT_EQ(ctx.Skipped().size(), 1u);
    EXPECT_NE(ctx.Skipped()[0].find("40 element(s) beyond the limit"), std::string::npos);
    std::vector<ItemData> items;
    save::ReadContext itemCtx;
    std::string itemsJson = "[";
    for (size_t i = 0; i < ItemData::kMaxStored + 1; ++i) itemsJson += (i ? ",{}" : "{}");
    itemsJson += "]";
    ASSERT_TRUE(save::FromJson(save::Json::parse(itemsJson), items, itemCtx));
    EXPECT_EQ(items.size(), ItemData::kMaxStored);
}

// An unknown item kind drops that element only; the rest of the set loads.
TEST(JsonFormTest, UnknownItemTypeSkipsOnlyThatElement) {
    std::vector<ItemData> items;
    save::ReadContext ctx;
    ASSERT_TRUE(save::FromJson(
        save::Json::parse(
            R"([{"Type":"Cube","Health":3},{"Type":"Laser","Health":9},{"Type":7},{"Type":4,"Health":-1}])"),
        items, ctx));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Type(), ItemType::Cube);
    EXPECT_EQ(items[0].Health(), 3);
    EXPECT_EQ(items[1].Type(), ItemType::Bomb);
    EXPECT_EQ(ctx.Skipped().size(), 2u);
    EXPECT_NE(ctx.Skipped()[0].find("Laser"), std::string::npos);
    // On its own, an item of unknown kind is unreadable.
    ItemData one;
    EXPECT_FALSE(Read(R"({"Type":"Laser"})", one));
    // A wrong type drops its element alone as well.
    EXPECT_TRUE(Read(R"([{"Type":"Cube"},{"Type":true}])", items));
    // The vector still held two elements from the earlier read, so a size of 1 shows that reading
    // replaces the list rather than adding to it.
    EXPECT_EQ(items.size(), 1u);
}

TEST(JsonFormTest, IntSetsKeepFirstOccurrenceOrder) {
    IntSet set;
    ASSERT_TRUE(Read("[40,10,40,30,10]", set));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(set.Values(), (std::vector<int>{40, 10, 30}));
    EXPECT_FALSE(set.Insert(30));
    EXPECT_TRUE(set.Insert(5));
    EXPECT_EQ(Text(set), "[40,10,30,5]");
}
