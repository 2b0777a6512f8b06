// Numbered texts of the language resource module.
#pragma once

// Loads text id into buffer (at most size - 1 characters); returns the
// characters loaded, 0 (and an empty buffer) when the text does not exist.
int LoadResStringInto(int id, char* buffer, int size);

// Loads text id into the shared 1024-byte buffer and returns it; empty when the
// text does not exist. Each call overwrites the previous result.
char* LoadResString(int id);

inline constexpr int kResStringSize = 1024;
