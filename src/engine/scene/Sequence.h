#pragma once
#include <exception>
#include <utility>

#include "engine/scene/Coro.h"
#include "engine/system/BlockPool.h"

namespace eng {

// A timed resumable sequence, written as a coroutine:
//
//   eng::Sequence Cube::Pop() {
//       Play("Flip");
//       co_await eng::Wait(0.15);   // resumes in the first frame where 0.15 s have passed
//       co_await eng::NextFrame();  // or Wait(0)
//       ...
//   }
//   StartSequence(Pop());
//
// The first step runs at once, inside StartSequence. Waiting sequences resume at step (4)
// of the frame, after Update. A sequence belongs to a component or node and is dropped
// silently, without running further, when its owner is removed.
// Write sequences as member functions or free functions taking arguments by value:
// a lambda's captures die with the lambda object, before the sequence resumes.
class Sequence {
  public:
    struct promise_type {
        double waitSeconds = 0;  // set by the last Wait
        bool waiting = false;
        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from the block pool: a tap or a match starts sequences in play.
        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            BlockPool::Free(frame, size);
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : _h(h) {}
    Sequence(Sequence&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (_h) _h.destroy();
    }
    Handle Release() { return std::exchange(_h, {}); }
    bool Valid() const { return bool(_h); }

  private:
    Handle _h;
};

struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().waitSeconds = seconds;
        h.promise().waiting = true;
    }
    void await_resume() const noexcept {}
};

struct NextFrame : Wait {
    NextFrame() : Wait(0) {}
};

}  // namespace eng
