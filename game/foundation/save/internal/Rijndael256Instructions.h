#pragma once
#include <cstddef>
#include <cstdint>

// The wide-block cipher on the processor's AES instructions. Each instruction does one
// round on four columns; a byte shuffle before it turns the four-column row shifts into
// the eight-column ones, and the other steps work column by column anyway.
namespace save::internal {

bool HasAesInstructions();

// Both on whole 32-byte blocks with the key schedules of Rijndael256 (15 round keys of
// eight words each). `chain` holds the vector before and the last cipher block after.
void EncryptCbcWithInstructions(const uint32_t* roundKeys, uint8_t* data, size_t blocks,
                                uint8_t* chain);
// `out` may be `in`.
void DecryptCbcWithInstructions(const uint32_t* inverseKeys, const uint8_t* in, uint8_t* out,
                                size_t blocks, uint8_t* chain);

}  // namespace save::internal
