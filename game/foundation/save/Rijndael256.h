#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace save {

// Rijndael with a 256-bit block and a 256-bit key (14 rounds). This is not AES: AES fixes
// the block at 128 bits, and the stored record format needs the wide block. Tables only:
// records are at most some 20 kB, which the cipher takes a fraction of a millisecond for.
class Rijndael256 {
public:
    static constexpr size_t kBlockBytes = 32;
    static constexpr size_t kKeyBytes = 32;

    explicit Rijndael256(std::string_view key);  // exactly kKeyBytes bytes

    void EncryptBlock(const uint8_t* in, uint8_t* out) const;  // kBlockBytes each
    void DecryptBlock(const uint8_t* in, uint8_t* out) const;

    // CBC over whole blocks: `chain` holds the vector before and the last cipher block
    // after. Decryption may write over its input.
    void EncryptCbc(uint8_t* data, size_t blocks, uint8_t* chain) const;
    void DecryptCbc(const uint8_t* in, uint8_t* out, size_t blocks, uint8_t* chain) const;

private:
    static constexpr int kRounds = 14;
    static constexpr int kWords = 8 * (kRounds + 1);
    std::array<uint32_t, kWords> _encryptKeys{};
    std::array<uint32_t, kWords> _decryptKeys{};
};

// CBC with PKCS#7 padding (1..32 bytes, each holding the pad length). Bytes in, bytes out.
std::string CbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain);

enum class CbcError { None, Length, Padding };
struct CbcResult {
    std::string plain;
    CbcError error = CbcError::None;
};
// Rejects a cipher text that is empty or not whole blocks, and any padding other than
// 1..32 equal bytes holding their count.
CbcResult CbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);

}  // namespace save
