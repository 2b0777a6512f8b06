// The numbered message of each link code.
#pragma once

#include <string>

// The message number that reports code.
int LinkErrorMessage(int code);
// True for the codes that are only shown, never raised as an error.
bool LinkCodeIsNotice(int code);
// The message text of code, from the language module.
std::string LinkErrorText(int code);
