/*
 * Stores a changed tag value, then notifies the owning node.
 */
#include "engine/scene/Tag.h"

#include "engine/scene/Node.h"

namespace eng {

Tag& Tag::operator=(std::string_view value) {
    // An equal value sends no notification.
    if (_value == value) return *this;
    _value.assign(value);
    _owner->TagChanged();
    return *this;
}

}  // namespace eng
