// Sets a variable for the length of a scope and gives it back the value it had
// on every way out, an exception included: report flags, modes and marks that
// must not stay set when a call inside throws.
#pragma once

#include <utility>

template <class T>
class ScopedValue {
 public:
  template <class V>
  ScopedValue(T& variable, V&& value) : variable_(variable), saved_(variable) {
    variable_ = static_cast<T>(std::forward<V>(value));
  }
  ~ScopedValue() { variable_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& variable_;
  T saved_;
};

template <class T, class V>
ScopedValue(T&, V&&) -> ScopedValue<T>;
