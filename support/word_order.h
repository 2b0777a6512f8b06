// The one ordering of names that sorted lists and chains follow: word order,
// as a person sorts identifiers. Letters compare without regard to case first
// (symbols before digits before letters); on a tie lower case comes before
// upper case; texts equal in both are told apart by their bytes, so only equal
// texts compare equal.
#pragma once

// Negative, zero or positive as a sorts before, with or after b.
int CompareWordOrder(const char* a, const char* b);
