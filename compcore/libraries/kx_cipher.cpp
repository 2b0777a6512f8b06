/*
 * Turns a key block into a byte permutation with its inverse, then ciphers one byte per call.
 * Nothing is remembered between calls: the caller passes the file offset and the enciphered byte
 * before it.
 */
#include "compcore/libraries/kx_cipher.h"

void MakeKeyCheckBytes(const u8 random[8], u8 check[8]) {
  for (int i = 0; i < 8; ++i) {
    unsigned mixed = random[i] * 167u + random[(i + 5) % 8] * 29u + static_cast<unsigned>(i) * 101u;
    check[i] = static_cast<u8>((mixed & 0xFFu) ^ 0xA5u);
  }
}

bool BuildKxCipherTable(const u8 keyBlock[kKxKeyBlockSize], int version, KxCipherTable* table) {
  if (version != kKxCipherVersion) return false;
  u32 seed = 2166136261u;
  for (int i = 0; i < 8; ++i) seed = (seed ^ keyBlock[i]) * 16777619u;
  seed ^= static_cast<u32>(version) * 0x9E3779B9u;
  // Xorshift maps zero to zero, so a zero seed would make every j below 0.
  if (seed == 0) seed = 1;
  for (int i = 0; i < 256; ++i) table->forward[i] = static_cast<u8>(i);
  for (int i = 255; i > 0; --i) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    int j = static_cast<int>(seed % static_cast<u32>(i + 1));
    u8 swap = table->forward[i];
    table->forward[i] = table->forward[j];
    table->forward[j] = swap;
  }
  for (int i = 0; i < 256; ++i) table->inverse[table->forward[i]] = static_cast<u8>(i);
  table->startChain = table->forward[0x5A];
  return true;
}

u8 KxDecipher(const KxCipherTable& table, u8 enciphered, u8 chain, u32 offset) {
  // The cast takes the difference mod 256: an inverse of 5, chain 10 and offset 300 give 5 - 10 -
  // 44 = -49, stored as 207.
  return static_cast<u8>(table.inverse[enciphered] - chain - (offset & 0xFFu));
}

u8 KxEncipher(const KxCipherTable& table, u8 plain, u8 chain, u32 offset) {
  return table.forward[static_cast<u8>(plain + chain + (offset & 0xFFu))];
}
