// Event slots of the framework: a handler is an object and one of its
// methods, bound at compile time. Calling an empty slot does nothing;
// nothing is allocated.
#pragma once

namespace framework {

namespace detail {
template <class M>
struct MethodClass;
template <class C, class R, class... A>
struct MethodClass<R (C::*)(A...)> {
  using type = C;
};
}  // namespace detail

template <class... Args>
class Event {
 public:
  template <auto Method>
  void Bind(typename detail::MethodClass<decltype(Method)>::type* object) {
    object_ = object;
    thunk_ = &Thunk<Method>;
  }
  explicit operator bool() const { return thunk_ != nullptr; }
  void operator()(Args... args) const {
    if (thunk_ != nullptr) thunk_(object_, args...);
  }

 private:
  template <auto Method>
  static void Thunk(void* object, Args... args) {
    using C = typename detail::MethodClass<decltype(Method)>::type;
    (static_cast<C*>(object)->*Method)(args...);
  }

  void* object_ = nullptr;
  void (*thunk_)(void*, Args...) = nullptr;
};

}  // namespace framework
