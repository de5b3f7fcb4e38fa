/*
 * Turns queued platform events into the input state of one frame. BeginFrame clears what lasts a
 * single frame, replays the queue in arrival order and empties it, so later events wait for the
 * next call. The held flag, pointer position and hover carry over between frames.
 */
#include "engine/system/Input.h"

#include <algorithm>

namespace eng {

void Input::BeginFrame() {
    _down = _up = _back = false;
    _keys.clear();
    _pads.clear();
    // Touches that ended last frame are gone; the rest become stationary until moved.
    std::erase_if(_touches, [](const Touch& t) {
        // Removal waits until the next frame so that readers see the final phase for one whole
        // frame.
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    for (const Ev& e : _queue) {
        switch (e.kind) {
            case Kind::Down:
                _down = true;
                // A press and release queued together leave both the down and up flags set and
                // held false, so a quick tap is not lost.
                _held = true;
                _position = e.pos;
                break;
            case Kind::Move:
                _position = e.pos;
                break;
            case Kind::MouseMove:
                _position = e.pos;
                _hover = true;
                break;
            case Kind::MouseLeave:
                _hover = false;
                break;
            case Kind::Up:
                // A release counts only after a press, but it moves the pointer either way.
                if (_held) _up = true;
                _held = false;
                _position = e.pos;
                break;
            case Kind::Back:
                _back = true;
                break;
            case Kind::KeyEv:
                _keys.push_back(e.key);
                _hover = false;
                break;
            case Kind::PadEv:
                _pads.push_back(e.pad);
                _hover = false;
                if (e.pad == PadButton::B) _back = true;
                break;
            case Kind::TouchEv: {
                _hover = false;
                auto it = std::find_if(_touches.begin(), _touches.end(),
                                       [&](const Touch& t) { return t.fingerId == e.id; });
                if (it == _touches.end()) {
                    if (e.phase != TouchPhase::Began) break;  // unknown finger
                    _touches.push_back({e.id, TouchPhase::Began, e.pos, {0, 0}});
                } else {
                    // Several moves in one frame add up: x going 10, 14, 20 gives a delta of 10.
                    it->deltaPosition += e.pos - it->position;
                    it->position = e.pos;
                    // A touch that began this frame keeps Began unless it already ended.
                    if (!(it->phase == TouchPhase::Began && e.phase == TouchPhase::Moved))
                        it->phase = e.phase;
                }
                break;
            }
        }
    }
    _queue.clear();
}

// The pointer position is kept. Since held is cleared, a release arriving later without a new
// press is not reported.
void Input::Reset() {
    _queue.clear();
    _touches.clear();
    _keys.clear();
    _pads.clear();
    _down = _up = _held = _back = _hover = false;
}

}  // namespace eng
