// What the library index reads from the application: the program folder, the
// library directory file's name, the BIOS compile modes, and whether an editor
// holds unsaved changes of a file. The shell installs its own implementation;
// until then a stand-in with settable fields is in force.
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
// Installs an implementation (not owned); null restores the stand-in.
void SetLibraryHost(LibraryHost* host);
