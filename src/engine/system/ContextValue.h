#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "engine/system/Context.h"

namespace eng {

// A piece of process-wide state that really lives in the current Context: declare it as a
// static (at namespace scope or as a class's static member) and every context has its own
// value, made on first use from the default given here and destroyed with that context.
//
//   namespace { eng::ContextValue<Settings> g_settings; }
//   g_settings.Get().volume = 0.5f;  // this context's Settings

template <class T>
class ContextValue {
  public:
    // Each context starts from a default-constructed T.
    ContextValue() : _make([] { return std::make_shared<T>(); }) {}
    // Each context starts from a copy of `initial`.
    explicit ContextValue(T initial)
        : _make([initial = std::move(initial)] { return std::make_shared<T>(initial); }) {}
    // Each context starts from what `make` returns (called once per context).
    explicit ContextValue(std::function<std::shared_ptr<T>()> make) : _make(std::move(make)) {}
    ContextValue(const ContextValue&) = delete;
    ContextValue& operator=(const ContextValue&) = delete;

    // The current context's value.
    T& Get() const {
        Context& context = Context::Current();
        if (void* value = context.Find(_slot)) return *static_cast<T*>(value);
        return *static_cast<T*>(context.Put(_slot, _make()));
    }
    // The current context's value, or null when none was made yet (nothing is made).
    T* Find() const { return static_cast<T*>(Context::Current().Find(_slot)); }
    T& operator*() const { return Get(); }
    T* operator->() const { return &Get(); }

  private:
    size_t _slot = Context::NewSlot();
    std::function<std::shared_ptr<T>()> _make;
};

}  // namespace eng
