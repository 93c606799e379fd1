// A variable given back its value at the end of a scope. Every layer may use
// it.
#pragma once

#include <utility>

namespace base {

// Keeps the value that a variable has now and gives it back when the scope
// ends, also when an exception leaves it.
template <typename T>
class RestoreOnExit {
 public:
  explicit RestoreOnExit(T& variable) : variable_(variable), saved_(variable) {}
  ~RestoreOnExit() { variable_ = std::move(saved_); }
  RestoreOnExit(const RestoreOnExit&) = delete;
  RestoreOnExit& operator=(const RestoreOnExit&) = delete;

 private:
  T& variable_;
  T saved_;
};

}  // namespace base
