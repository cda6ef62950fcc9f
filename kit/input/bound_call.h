// BoundCall: a procedure bound to the one object it runs on, which the caller keeps alive.
// Two pointers, no allocation, copied freely: the key table holds 151 of them, and the input
// calls one without knowing the door's parts it works on. Empty, it is false.
#pragma once

#include <cstddef>
#include <functional>

namespace quiv {

template <class Signature>
class BoundCall;

template <class R, class... Args>
class BoundCall<R(Args...)> {
 public:
  BoundCall() = default;
  BoundCall(std::nullptr_t) {}  // empty, as a null function pointer is

  // F(target, args...): a function or a member function of T.
  template <auto F, class T>
  static BoundCall To(T& target) {
    BoundCall b;
    b.target_ = &target;
    b.call_ = [](void* t, Args... args) -> R { return std::invoke(F, *static_cast<T*>(t), args...); };
    return b;
  }
  // A callable object kept by the caller (a lambda with its captures), called as it is.
  template <class F>
  static BoundCall Calling(F& f) {
    BoundCall b;
    b.target_ = &f;
    b.call_ = [](void* t, Args... args) -> R { return (*static_cast<F*>(t))(args...); };
    return b;
  }

  explicit operator bool() const { return call_ != nullptr; }
  R operator()(Args... args) const { return call_(target_, args...); }
  // The same procedure on the same object.
  bool operator==(const BoundCall&) const = default;

 private:
  void* target_ = nullptr;
  R (*call_)(void*, Args...) = nullptr;
};

}  // namespace quiv
