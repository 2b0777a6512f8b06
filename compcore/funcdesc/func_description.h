// What a library function's description block says: the prototype's return
// type and name, the parameters with their types, names and descriptions,
// whether the argument list is variable, and the texts of the block's
// sections. Built from the block text by the description parser; never
// fails: whatever could be read stays.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

inline constexpr std::size_t kParamTextLimit = 32;
inline constexpr std::size_t kParamDescriptionLimit = 2048;

// One parameter; each text is cut to its limit.
class Parameter {
 public:
  Parameter() = default;
  Parameter(std::string_view type, std::string_view name);

  const std::string& type() const { return type_; }
  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  void SetType(std::string_view text) { type_.assign(text.substr(0, kParamTextLimit)); }
  void SetName(std::string_view text) { name_.assign(text.substr(0, kParamTextLimit)); }
  void SetDescription(std::string_view text) { description_.assign(text.substr(0, kParamDescriptionLimit)); }

 private:
  std::string type_;
  std::string name_;
  std::string description_;
};

class FuncDescription {
 public:
  // Parses the block text (see desc_parser.h).
  explicit FuncDescription(std::string_view text);
  FuncDescription() = default;

  // The index-th parameter (from 0), or null past the end.
  const Parameter* ParameterAt(std::size_t index) const;
  Parameter* ParameterAt(std::size_t index);
  // A copy of the index-th parameter; past the end one with three empty texts.
  Parameter CopyParameter(std::size_t index) const;
  void AppendParameter(const Parameter& parameter) { parameters_.push_back(parameter); }
  std::size_t ParameterCount() const { return parameters_.size(); }
  const std::vector<Parameter>& parameters() const { return parameters_; }

  // Set only by a prototype read in full.
  std::optional<std::string> returnType;
  std::optional<std::string> name;
  // Each set by its section; a later section of the same kind replaces it.
  std::optional<std::string> syntax;
  std::optional<std::string> description;
  std::optional<std::string> returnValue;
  std::optional<std::string> keyWords;
  bool variadic = false;
  // What the reading passed over: prototypes abandoned where they failed, and
  // PARAMETER sections that named no parameter read.
  unsigned abandonedPrototypes = 0;
  unsigned droppedParameterSections = 0;

 private:
  std::vector<Parameter> parameters_;
};
