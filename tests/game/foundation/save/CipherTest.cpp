/*
 * Checks save encryption from the bottom up: the 32-byte block cipher, CBC with padding, key
 * derivation, Base64, and the record file built on them. Fixture answers pin the exact bytes,
 * while random inputs come from fixed seeds, so a failure repeats on the next run. Bad input has
 * to come back as an error value or an empty optional, not as partial output. An encrypted file is
 * a UTF-8 byte order mark followed by Base64 text, which is why several tests skip three bytes
 * before decoding.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/Pbkdf2Sha1.h"
#include "game/foundation/save/RecordFormat.h"
#include "game/foundation/save/Rijndael256.h"
#include "game/foundation/save/SaveCrypto.h"
#include "game/foundation/save/SaveJson.h"
#include "tests/game/foundation/save/SaveTestSupport.h"

using savetest::FromHex;
using savetest::KnownAnswers;
using savetest::ToHex;

TEST(Rijndael256Test, BlockMatchesThePublishedVector) {
    const auto cases = KnownAnswers("ecb");
    ASSERT_EQ(cases.size(), 1u);
    const auto& v = cases[0].values;
    const save::Rijndael256 cipher(FromHex(v.at("key")));
    const std::string plain = FromHex(v.at("plain"));
    // Blocks are 32 bytes here, twice the 16 of AES, so an ordinary AES routine could not produce
    // these answers.
    uint8_t out[32], back[32];
    cipher.EncryptBlock(reinterpret_cast<const uint8_t*>(plain.data()), out);
    EXPECT_EQ(ToHex({reinterpret_cast<char*>(out), 32}), v.at("cipher"));
    cipher.DecryptBlock(out, back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 32), plain);
    // One block of CBC behind a zero vector is the bare block cipher.
    uint8_t block[32], chain[32] = {};
    std::memcpy(block, plain.data(), 32);
    // The middle argument counts blocks, not bytes, and the buffer is encrypted in place.
    cipher.EncryptCbc(block, 1, chain);
    EXPECT_EQ(ToHex({reinterpret_cast<char*>(block), 32}), v.at("cipher"));
    // Decryption must start from the same zero vector, so anything encryption left in the chain
    // buffer is cleared first.
    std::memset(chain, 0, sizeof chain);
    cipher.DecryptCbc(block, block, 1, chain);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 32), plain);
}

TEST(Rijndael256Test, CbcWithPaddingMatchesKnownAnswersBothWays) {
    const auto cases = KnownAnswers("cbc");
    // Without this a missing or shortened fixture would let the loop below pass with nothing
    // compared.
    ASSERT_GE(cases.size(), 5u);
    for (const auto& c : cases) {
        const auto& v = c.values;
        SCOPED_TRACE("plain = " + v.at("plain"));
        const std::string key = FromHex(v.at("key")), iv = FromHex(v.at("iv"));
        EXPECT_EQ(ToHex(save::CbcEncrypt(key, iv, FromHex(v.at("plain")))), v.at("cipher"));
        const save::CbcResult back = save::CbcDecrypt(key, iv, FromHex(v.at("cipher")));
        EXPECT_EQ(back.error, save::CbcError::None);
        EXPECT_EQ(ToHex(back.plain), v.at("plain"));
    }
}

// Random keys and texts of many lengths round-trip, and each cipher text is the text
// padded up to the next whole block (a whole pad block when it already is one).
TEST(Rijndael256Test, CbcRoundTripsEveryLength) {
    std::mt19937 random(99);
    const auto bytes = [&random](size_t n) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(random());
        return s;
    };
    // The step of 7 shares no factor with 32, so the 55 lengths from 0 to 378 cover every
    // remainder of a block. Lengths 0 and 224 are whole blocks and get a full block of padding.
    for (size_t length = 0; length < 12 * 32; length += 7) {
        SCOPED_TRACE("length " + std::to_string(length));
        const std::string key = bytes(32), iv = bytes(32), plain = bytes(length);
        const std::string cipher = save::CbcEncrypt(key, iv, plain);
        // Length 35 gives 35 / 32 + 1 = 2 blocks, 64 bytes. Length 224 gives 7 + 1 = 8 blocks, 256
        // bytes.
        EXPECT_EQ(cipher.size(), (length / 32 + 1) * 32);
        const save::CbcResult back = save::CbcDecrypt(key, iv, cipher);
        EXPECT_EQ(back.error, save::CbcError::None);
        EXPECT_EQ(back.plain, plain);
    }
}

// Cipher texts whose decryption must be refused, never read out of range.
TEST(Rijndael256Test, CbcDecryptRejectsBadLengthsAndPadding) {
    const std::string key(32, 'k'), iv(32, 'i');
    // Encrypt a raw final block so the padding byte is chosen by the test.
    const auto withLastBlock = [&](std::string last) {
        const std::string c = save::CbcEncrypt(key, iv, last);  // last + a whole pad block
        // The text is exactly 32 bytes, so its padding went into a second block. The first block
        // depends only on key, vector and text, and stands alone as a cipher text whose padding
        // was never added.
        return c.substr(0, 32);                                 // the block that decrypts to `last`
    };
    std::string inconsistent(32, 'x');
    // Bytes 28 to 31 are replaced. Looking at the last byte alone would accept this text, so every
    // byte of the padding has to be compared.
    inconsistent.replace(28, 4, "\x03\x04\x04\x04");  // claims 4, one byte says 3
    struct Case {
        const char* name;
        std::string cipher;
        save::CbcError error;
    };
    // Even an empty text encrypts to one block, so an empty cipher text is a length error. Valid
    // pad bytes run from 1 to 32, and 0 and 33 sit just outside both ends.
    const Case cases[] = {
        {"empty", "", save::CbcError::Length},
        {"one byte short of a block", std::string(31, 'a'), save::CbcError::Length},
        {"a block and a bit", std::string(40, 'a'), save::CbcError::Length},
        {"pad byte 0", withLastBlock(std::string(31, 'x') + '\0'), save::CbcError::Padding},
        {"pad byte 33", withLastBlock(std::string(31, 'x') + '\x21'), save::CbcError::Padding},
        {"pad byte 255", withLastBlock(std::string(31, 'x') + '\xff'), save::CbcError::Padding},
        {"inconsistent pad bytes", withLastBlock(inconsistent), save::CbcError::Padding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const save::CbcResult r = save::CbcDecrypt(key, iv, c.cipher);
        EXPECT_EQ(r.error, c.error);
        // A refused text must not hand back what was decrypted before the error was noticed.
        EXPECT_TRUE(r.plain.empty());
    }
    // A whole block of padding (32 bytes of 0x20) is valid and leaves nothing.
    const auto full = save::CbcDecrypt(key, iv, withLastBlock(std::string(32, '\x20')));
    // The upper end of the valid range: 32 is accepted here while 33 is refused above.
    EXPECT_EQ(full.error, save::CbcError::None);
    EXPECT_EQ(full.plain, "");
}

TEST(SaveCryptoTest, KeyDerivationMatchesKnownAnswers) {
    for (const auto& c : KnownAnswers("record")) {
        const auto& v = c.values;
        EXPECT_EQ(ToHex(v.at("passphrase")), v.at("passphrase_hex"));  // fixture read as UTF-8
        const auto key = save::DeriveRecordKey(v.at("passphrase"), FromHex(v.at("salt")));
        ASSERT_TRUE(key);
        EXPECT_EQ(ToHex(*key), v.at("key"));
    }
}

// The library reads a length of -1 as "up to the first NUL"; pass phrases and salts are
// byte strings, so every byte counts.
TEST(SaveCryptoTest, KeyDerivationTakesEveryByte) {
    const std::string salt(32, 's');
    const auto key = [&](std::string_view phrase, std::string_view s) {
        // A failed derivation is recorded and becomes an empty string, so the comparisons in the
        // test can still run.
        const auto k = save::Pbkdf2Sha1Key(phrase, s, 1000, 32);
        EXPECT_TRUE(k) << "phrase length " << phrase.size();
        return k.value_or("");
    };
    // The explicit length keeps the NUL in the view. If the phrase were cut there, both sides
    // would derive from "a" and the keys would be equal.
    EXPECT_NE(key(std::string_view("a\0b", 3), salt), key("a", salt));
    EXPECT_NE(key("a", std::string_view("s\0t", 3)), key("a", "s"));
    EXPECT_EQ(key("", salt).size(), 32u);
    // A phrase longer than the 64-byte block of SHA-1 is hashed first by HMAC, so this takes a
    // different path from the short ones. Its bytes are also not valid UTF-8.
    EXPECT_EQ(key(std::string(200, '\xc3'), salt).size(), 32u);
}

TEST(SaveCryptoTest, KeyDerivationRefusesWhatItCannotDo) {
    struct Case {
        const char* name;
        int iterations;
        size_t bytes;
    };
    // The last size is 2 to the power 32, which would become 0 in a 32-bit integer. It has to be
    // refused before any narrowing.
    const Case cases[] = {
        {"no iterations", 0, 32},
        {"negative iterations", -5, 32},
        {"no key bytes", 1000, 0},
        {"more key bytes than the library takes", 1000, size_t{1} << 32},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(save::Pbkdf2Sha1Key("p", "s", c.iterations, c.bytes)) << c.name;
}

TEST(SaveCryptoTest, Base64RoundTripsEveryLength) {
    std::string bytes;
    // One byte is added per pass, so lengths 0 to 69 go through all three group remainders.
    for (int n = 0; n < 70; ++n) {
        const std::string text = save::Base64Encode(bytes);
        // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 = 2
        // groups, so 8 characters.
        EXPECT_EQ(text.size(), 4 * ((bytes.size() + 2) / 3));
        const auto back = save::Base64Decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, bytes);
        bytes.push_back(static_cast<char>(n * 37 + 11));
    }
    // Three, two and one input bytes end in no, one and two '=' signs.
    EXPECT_EQ(save::Base64Encode("Man"), "TWFu");
    EXPECT_EQ(save::Base64Encode("Ma"), "TWE=");
    EXPECT_EQ(save::Base64Encode("M"), "TQ==");
}

TEST(SaveCryptoTest, Base64DecodeIsStrict) {
    // Many entries have a length divisible by four, so a length check alone lets them through and
    // the characters themselves must be refused.
    const char* bad[] = {
        "TWF",       // not a multiple of 4
        "TW=u",      // '=' inside
        "T===",      // three '='
        "TWFu\n",    // line break
        " TWFu",     // leading space
        "TW u",      // inner space
        "TWF-",      // URL-safe alphabet
        "TWE=TWFu",  // padding before the end
        "=TWF",
        "    TWFu",  // whitespace the library would skip, in whole groups of four
        "TWFu    ", "TWFu\r\n\r\n", "\t\t\t\tTWE=", "TWFu----",
    };
    for (const char* text : bad) EXPECT_FALSE(save::Base64Decode(text)) << text;
    // Empty text is valid and yields a present, empty string, not an empty optional.
    EXPECT_EQ(save::Base64Decode(""), std::string());
}

// Short random texts against a plain reading of the strict rules.
TEST(SaveCryptoTest, Base64DecodeAgreesWithAStrictReading) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto strict = [&](std::string_view text) -> std::optional<std::string> {
        if (text.size() % 4 != 0) return std::nullopt;
        size_t padding = 0;
        // Takes at most two '=' off the end. In "T===" the third stays in the body, where the
        // alphabet lookup refuses it.
        while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
            ++padding;
        std::string out;
        uint32_t bits = 0;
        int count = 0;
        for (size_t i = 0; i < text.size() - padding; ++i) {
            const size_t v = alphabet.find(text[i]);
            if (v == std::string_view::npos) return std::nullopt;
            bits = bits << 6 | static_cast<uint32_t>(v);
            // Each character adds 6 bits, and a byte is emitted once 8 are waiting. For "TWFu" the
            // count goes 6, 12 to 4, 10 to 2, 8 to 0, giving three bytes. Bits left over in a
            // padded group are ignored, so "TWF=" is accepted just as "TWE=" is.
            if ((count += 6) >= 8) out.push_back(static_cast<char>(bits >> (count -= 8)));
        }
        return out;
    };
    // A small set of letters, padding, blanks and foreign symbols, so that short texts often come
    // close to valid. Lengths of 0 to 12 allow up to three groups.
    const std::string chars = "TWFuQ+/09=  \n\t-.";
    std::mt19937 random(5);
    for (int i = 0; i < 20'000; ++i) {
        std::string text(random() % 13, ' ');
        for (char& c : text) c = chars[random() % chars.size()];
        EXPECT_EQ(save::Base64Decode(text), strict(text)) << "'" << text << "'";
    }
}

TEST(RecordFormatTest, EncryptedRecordsMatchKnownAnswers) {
    const auto cases = KnownAnswers("record");
    ASSERT_EQ(cases.size(), 2u);
    for (const auto& c : cases) {
        const auto& v = c.values;
        SCOPED_TRACE(v.at("json"));
        const std::string bom = "\xEF\xBB\xBF";
        // The JSON gets a byte order mark of its own before this inner Base64 step, separate from
        // the one at the start of the file.
        EXPECT_EQ(save::Base64Encode(bom + v.at("json")), v.at("inner"));
        // Salt and vector are passed in here, which makes the output repeatable and comparable
        // with the fixture.
        const save::TextResult file = save::EncryptRecordFile(
            v.at("json"), v.at("passphrase"), FromHex(v.at("salt")), FromHex(v.at("iv")));
        ASSERT_TRUE(file.Ok()) << file.error;
        EXPECT_EQ(file.text, bom + v.at("file"));
        const save::TextResult back =
            save::DecodeRecordFile(bom + v.at("file"), true, v.at("passphrase"));
        ASSERT_TRUE(back.Ok()) << back.error;
        EXPECT_EQ(back.text, v.at("json"));
    }
}

// The records inside the known answers are exactly what our writer produces.
TEST(RecordFormatTest, KnownAnswerRecordsAreOurOwnJson) {
    // These values have to match the fixture's JSON exactly. A change to a member's name, order or
    // number format shows up here as a text difference.
    GameDataZentak zentak;
    zentak.Playtime = 12;
    zentak.Score = 1480;
    zentak.HighScore = 20512;
    zentak.MaxCombo = 7;
    zentak.MaxFoundBlockIndex = 9;
    zentak.UsedDynamite = 3;
    zentak.IsFirstUseDynamite = false;
    AnalyticsData analytics;
    analytics.SessionCount = 123456;
    analytics.TotalPlaytime = 9876543;
    analytics.RegistrationDay = *DateTimeUtc::FromParts(2024, 5, 1, 12, 34, 56, 1234567);
    analytics.IsRated = true;
    analytics.NextTimeToAskRateUs = 9876553;
    const auto cases = KnownAnswers("record");
    ASSERT_EQ(cases.size(), 2u);
    // Relies on the fixture's order: the first record is this one, the second the analytics data.
    EXPECT_EQ(save::ToJsonText(zentak), cases[0].values.at("json"));
    EXPECT_EQ(save::ToJsonText(analytics), cases[1].values.at("json"));
}

TEST(RecordFormatTest, EncodingDrawsFreshSaltAndVector) {
    const auto a = save::EncodeRecordFile("{}", true, "p");
    // Same text and same phrase twice, so any difference between the files comes from the salt and
    // vector drawn inside the call.
    const auto b = save::EncodeRecordFile("{}", true, "p");
    ASSERT_TRUE(a.Ok() && b.Ok());
    EXPECT_NE(a.text, b.text);
    // Skips the three bytes of the byte order mark, which the strict decoder would refuse.
    const auto packedA = save::Base64Decode(a.text.substr(3));
    const auto packedB = save::Base64Decode(b.text.substr(3));
    ASSERT_TRUE(packedA && packedB);
    // The payload opens with two 32-byte fields, salt and vector. Each is compared separately,
    // because the whole files would already differ if only one of them were fresh.
    EXPECT_NE(packedA->substr(0, 32), packedB->substr(0, 32));
    EXPECT_NE(packedA->substr(32, 32), packedB->substr(32, 32));
    EXPECT_EQ(save::DecodeRecordFile(a.text, true, "p").text, "{}");
}

// Damaged encrypted files of every shape decode to an error or to some text, never
// read out of range (this runs under the address sanitizer too).
TEST(RecordFormatTest, DamagedEncryptedFilesNeverCrashTheDecoder) {
    GameDataZentak z;
    z.Score = 123;
    // Fixed salt and vector give the same starting file on every run, so the seed alone decides
    // the damage.
    const std::string good = save::EncryptRecordFile(*save::ToJsonText(z), "p",
                                                     std::string(32, 's'), std::string(32, 'v'))
                                 .text;
    std::mt19937 random(20240501);
    for (int i = 0; i < 400; ++i) {
        std::string file = good;
        switch (i % 4) {
            case 0:  // flip a byte of the Base64 text
                // The offset starts at 3 to leave the byte order mark intact. The mask is 1 to
                // 255, never 0, so the byte is sure to change.
                file[3 + random() % (file.size() - 3)] ^= static_cast<char>(1 + random() % 255);
                break;
            case 1:  // cut the file short
                // The new length is 0 to one less than the full size, so the cut may fall inside
                // the byte order mark or leave nothing.
                file.resize(random() % file.size());
                break;
            case 2: {  // valid Base64 of a mangled payload
                std::string packed = *save::Base64Decode(good.substr(3));
                // The payload may shrink to nothing or grow by up to 39 zero bytes, so its length
                // is usually not a whole number of blocks.
                packed.resize(random() % (packed.size() + 40));
                for (char& c : packed)
                    if (random() % 16 == 0) c = static_cast<char>(random());
                // Encoding the damage again gets it past the Base64 check, so that the steps
                // behind it see the bad bytes.
                file = "\xEF\xBB\xBF" + save::Base64Encode(packed);
                break;
            }
            default: {  // random bytes of random length
                std::string junk(random() % 300, '\0');
                for (char& c : junk) c = static_cast<char>(random());
                file = junk;
            }
        }
        const save::TextResult r = save::DecodeRecordFile(file, true, "p");
        // Success is allowed, since some damage may still decode. What must hold is that a failure
        // carries no text.
        EXPECT_TRUE(r.Ok() || r.text.empty());
    }
}
