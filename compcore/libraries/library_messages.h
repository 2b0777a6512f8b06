// Numbered texts of the library index (resources/english/libraries.msg).
#pragma once

enum : int {
  kMsgReadingLibDir = 137,            // -
  kMsgLinkingModule = 140,            // s,s: name (empty for an encrypted library), library
  kMsgIndexingLibrary = 145,          // s: library
  kMsgFileNotFound = 510,             // s: file
  kMsgLinkedButUndefined = 521,       // s,s: name, library
  kMsgNameRegisteredTwice = 527,      // s,s: name, library
  kMsgNoLibrary = 727,                // -
  kMsgCannotOpenLibrary = 728,        // s: file
  kMsgUnsavedEditor = 810,            // s: file
  kMsgLibraryChanged = 811,           // s: library
  kMsgBeginHeaderInHeader = 2122,     // -
  kMsgEndHeaderOutsideHeader = 2123,  // -
  kMsgEndOfFileInHeader = 2124,       // -
};
