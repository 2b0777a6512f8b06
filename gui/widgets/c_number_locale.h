// Qt hands the user's locale to the C library when its application starts.
// The compiler, the watch formats and every file format of the system read and
// write numbers with a decimal point whatever the locale: numbers stay in the
// C form, the rest of the user's locale (texts, collation) is kept.
#pragma once

#include <clocale>

// Called right after the application object is made.
inline void KeepCNumberFormat() { std::setlocale(LC_NUMERIC, "C"); }
