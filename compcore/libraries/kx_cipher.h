// The byte cipher of encrypted library and source files.
//
// This is obfuscation, not security: the 8 key bytes travel in the clear in
// the file's key block and the rules below are fixed in the program, so any
// copy of the program deciphers any such file. It keeps casual readers out of
// a library's text and nothing more.
//
// Key block: 8 bytes drawn at random, then 8 check bytes,
//   check[i] = ((key[i] * 167 + key[(i + 5) % 8] * 29 + i * 101) mod 256) XOR 0xA5.
// Table (format version 1): a permutation of 0..255 made by a Fisher-Yates
// shuffle driven by a 32-bit xorshift generator seeded with the 8 key bytes
// (FNV-1a over them, then mixed with the version); the start value of the
// chain byte is the table's entry 0x5A.
// Transform of the byte at file offset p, with c the enciphered byte before it:
//   enciphered = table[(plain + c + (p mod 256)) mod 256]
//   plain      = (inverse[enciphered] - c - (p mod 256)) mod 256
// Every byte keeps its place, so line ends stay where they were.
#pragma once

#include "platform/types.h"

inline constexpr int kKxKeyBlockSize = 16;
inline constexpr int kKxCipherVersion = 1;

struct KxCipherTable {
  u8 forward[256];
  u8 inverse[256];
  u8 startChain;
};

// The 8 check bytes of 8 random key bytes.
void MakeKeyCheckBytes(const u8 random[8], u8 check[8]);

// Fills the table from a key block; false for a version other than 1.
bool BuildKxCipherTable(const u8 keyBlock[kKxKeyBlockSize], int version, KxCipherTable* table);

u8 KxDecipher(const KxCipherTable& table, u8 enciphered, u8 chain, u32 offset);
u8 KxEncipher(const KxCipherTable& table, u8 plain, u8 chain, u32 offset);
