// What the library index reads from the application: the program folder, the
// library directory file's name, the BIOS compile modes, and whether an editor
// holds unsaved changes of a file. The application's settings answer
// (AppLibraryHost, driver/library_compiler_hooks.h) unless another host is
// installed; DefaultLibraryHost has settable fields for tests and tools.
#pragma once

#include <string>

class LibraryHost {
 public:
  virtual ~LibraryHost() = default;
  virtual std::string ProgramDir() const = 0;
  virtual std::string LibDirFile() const = 0;
  virtual bool CompilingBios() const = 0;
  virtual bool CompileBiosFirst() const = 0;
  virtual bool EditorHasUnsavedChanges(const std::string& path) const = 0;
};

class DefaultLibraryHost : public LibraryHost {
 public:
  std::string ProgramDir() const override { return programDir; }
  std::string LibDirFile() const override { return libDirFile; }
  bool CompilingBios() const override { return compilingBios; }
  bool CompileBiosFirst() const override { return compileBiosFirst; }
  bool EditorHasUnsavedChanges(const std::string&) const override { return false; }

  std::string programDir;
  std::string libDirFile = "lib.dir";
  bool compilingBios = false;
  bool compileBiosFirst = false;
};

// The implementation in force; never null.
LibraryHost& LibHost();
// Installs an implementation (not owned); null restores the application's.
void SetLibraryHost(LibraryHost* host);
// The application's own (defined with the compile driver), set on first use;
// in force unless a test installs another.
void SetStandardLibraryHost(LibraryHost* host);
