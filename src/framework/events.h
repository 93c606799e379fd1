// Event slots of the framework: a handler is an object and one of its
// methods, bound by name at compile time. Slots compare by the method they
// hold, so a test can ask which handler an event is bound to. Calling an
// empty slot does nothing; nothing is allocated.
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
class TEvent {
 public:
  template <auto Method>
  void Bind(typename detail::MethodClass<decltype(Method)>::type* object) {
    object_ = object;
    thunk_ = &Thunk<Method>;
  }
  void Clear() {
    object_ = nullptr;
    thunk_ = nullptr;
  }
  template <auto Method>
  bool BoundTo(const void* object) const {
    return thunk_ == &Thunk<Method> && object_ == object;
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
