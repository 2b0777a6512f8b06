// A save stopped part way, as a kill leaves it: the file (one with a second
// hard link, so that the save writes it in place from a journal) holds the
// first bytes of its new text and the rest of its old one, and the journal
// lies beside it for the next reader to finish.
#pragma once

#include <cstddef>
#include <string>

// Saves text over path in a child process that is killed when its writes of
// the text over the file begin the one after the count (the file grown to its
// new length first, its pieces written whole). True when the child ended so.
bool StopSaveInPlace(const std::string& path, const std::string& text, std::size_t writes);
