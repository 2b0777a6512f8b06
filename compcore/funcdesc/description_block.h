// The text of a function's description block, read from its library file
// (deciphered when the library is encrypted) at the byte range the library
// index recorded: the lines shown to the user, and the text the description
// parser reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class KModEntry;

struct DescriptionBlock {
  // The block's lines as written, without their line ends and without the
  // line that closes the comment (shown when it is the only one).
  std::vector<std::string> lines;
  // The lines before the closing one, each followed by two line feeds.
  std::string text;
};

// Splits the bytes of a block (the library text from the block's start to its
// end) into its lines. Empty lines before the first are skipped; whatever line
// end a line has (LF, CR LF or none) is taken off whole.
DescriptionBlock SplitDescriptionBlock(std::string_view bytes);

// Reads the block of a description entry. Throws xFileOpen (5023) naming the
// library when there is no entry or its library cannot be read.
DescriptionBlock LoadDescriptionBlock(const KModEntry* entry);
