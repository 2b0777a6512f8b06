// The numbered message of each link code.
#pragma once

#include <string>

#include "platform/types.h"

// The message number that reports code.
int LinkErrorMessage(int code);
// True for the codes that are only shown, never raised as an error.
bool LinkCodeIsNotice(int code);
// The message text of code, from the language module.
std::string LinkErrorText(int code);

// "8 s", or "250 ms" below a second.
std::string DurationText(i64 ms);
// "no answer within 8 s" (or "within 250 ms" below a second): the reason of a
// wait that ran out.
std::string NoAnswerWithin(i64 ms);
