/*
 * Builds a description by running the parser on the new object, and gives bounds-checked access to
 * its parameters: past the end a pointer is null and a copy is an empty Parameter.
 */
#include "compcore/funcdesc/func_description.h"

#include "compcore/funcdesc/desc_parser.h"

Parameter::Parameter(std::string_view type, std::string_view name) {
  SetType(type);
  SetName(name);
}

FuncDescription::FuncDescription(std::string_view text) { ParseFuncDesc(*this, text); }

const Parameter* FuncDescription::ParameterAt(std::size_t index) const {
  return index < parameters_.size() ? &parameters_[index] : nullptr;
}

Parameter* FuncDescription::ParameterAt(std::size_t index) {
  return index < parameters_.size() ? &parameters_[index] : nullptr;
}

Parameter FuncDescription::CopyParameter(std::size_t index) const {
  const Parameter* p = ParameterAt(index);
  return p != nullptr ? *p : Parameter();
}
