// Error boxes under the system's error caption.
#pragma once

#include <string>

// Shows the text in a box captioned with text 5000, OK button and error icon.
int ShowErrorBox(const std::string& text);
// Numbered text msgNo, formatted with one string argument (a file name, say),
// in an error box; the format grows with the argument, nothing is cut.
int ShowNumberedErrorBox(int msgNo, const std::string& argument);
// An information box with a numbered text that takes no arguments.
int ShowNumberedInfoBox(int msgNo);
