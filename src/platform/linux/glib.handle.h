#pragma once
// Ownership of GLib and GObject allocations: `Handle` owns one allocation
// and frees it with the given function; `RefPtr` holds one reference of a
// GObject. `connect` ties a signal to a callback whose first parameter must
// be the emitting object's type, and `keep_connected` to a C++ callable the
// object keeps, whose parameters are checked the same way, so that a
// mismatch fails to compile.

#include <glib-object.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace ulmix::platform {

template <typename T, auto release>
class Handle {
 public:
  Handle() = default;
  explicit Handle(T* owned) : value_(owned) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.value_, nullptr));
    return *this;
  }
  ~Handle() { reset(); }

  T* get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  // For out-parameters of the `T**` kind; whatever was held is freed first.
  T** out() {
    reset();
    return &value_;
  }
  T* release_ownership() { return std::exchange(value_, nullptr); }
  void reset(T* owned = nullptr) {
    if (value_) release(value_);
    value_ = owned;
  }

 private:
  T* value_ = nullptr;
};

inline void free_string_list(GSList* list) { g_slist_free_full(list, g_free); }

using GCharsHandle = Handle<gchar, g_free>;
using GErrorHandle = Handle<GError, g_error_free>;
using GStrvHandle = Handle<gchar*, g_strfreev>;
using GStringListHandle = Handle<GSList, free_string_list>;

template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" result).
  static RefPtr adopt(T* owned) { return RefPtr(owned); }
  // Adds a reference of its own (a "transfer none" result). A floating
  // reference is sunk, so a fresh widget is owned here too.
  static RefPtr retain(T* borrowed) {
    if (borrowed) g_object_ref_sink(borrowed);
    return RefPtr(borrowed);
  }

  RefPtr(const RefPtr& other) : value_(other.value_) {
    if (value_) g_object_ref(value_);
  }
  RefPtr& operator=(const RefPtr& other) {
    if (this != &other) {
      RefPtr copy(other);
      std::swap(value_, copy.value_);
    }
    return *this;
  }
  RefPtr(RefPtr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  RefPtr& operator=(RefPtr&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }
  ~RefPtr() { reset(); }

  T* get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  void reset() {
    if (value_) g_object_unref(std::exchange(value_, nullptr));
  }

 private:
  explicit RefPtr(T* value) : value_(value) {}
  T* value_ = nullptr;
};

// One signal connection; disconnected when this goes, unless the object is
// already gone (the connection went with it).
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong id) : instance_(instance), id_(id) {
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept { take(other); }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      take(other);
    }
    return *this;
  }
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (!instance_) return;
    g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
    g_signal_handler_disconnect(instance_, id_);
    instance_ = nullptr;
  }

 private:
  void take(SignalConnection& other) {
    if (!other.instance_) return;
    g_object_remove_weak_pointer(G_OBJECT(other.instance_), &other.instance_);
    instance_ = std::exchange(other.instance_, nullptr);
    id_ = other.id_;
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }

  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

template <typename Object, typename Result, typename... Arguments>
[[nodiscard]] SignalConnection connect(Object* instance, const char* signal,
                                       Result (*callback)(Object*, Arguments...), gpointer data) {
  gulong id = g_signal_connect(instance, signal, G_CALLBACK(callback), data);
  return SignalConnection(instance, id);
}

// The same, called after the object's own handler.
template <typename Object, typename Result, typename... Arguments>
[[nodiscard]] SignalConnection connect_after(Object* instance, const char* signal,
                                             Result (*callback)(Object*, Arguments...),
                                             gpointer data) {
  gulong id = g_signal_connect_after(instance, signal, G_CALLBACK(callback), data);
  return SignalConnection(instance, id);
}

// Ties `signal` to `callback` for as long as the object lives: the object
// keeps the callable and frees it when the connection goes with it. The
// callable takes the emitting object and `Arguments`, the signal's own
// parameters, and returns `Result`.
template <typename Result, typename... Arguments, typename Object, typename Callable>
void keep_connected(Object* instance, const char* signal, Callable callback) {
  static_assert(std::is_invocable_r_v<Result, Callable&, Object*, Arguments...>,
                "the callable does not take the signal's parameters");
  Result (*call)(Object*, Arguments..., gpointer) = [](Object* object, Arguments... arguments, gpointer kept) {
    return static_cast<Result>((*static_cast<Callable*>(kept))(object, arguments...));
  };
  GClosureNotify release = [](gpointer kept, GClosure*) { delete static_cast<Callable*>(kept); };
  g_signal_connect_data(instance, signal, G_CALLBACK(call), new Callable(std::move(callback)), release,
                        GConnectFlags{});
}

}  // namespace ulmix::platform
