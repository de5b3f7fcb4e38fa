#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/scene/Node.h"

namespace eng {

// The values a piece of work read the last time it ran, kept as bytes: work whose result
// is a function of what it reads adds each value it reads, in the order it reads them, and
// when the record comes out as it was, the result kept from last time is the one the work
// would give again. Values compare bit for bit (a zero's sign change counts as a change);
// give only types without padding. The values must spell out their own layout (a list's
// length, an end mark), so that equal bytes mean equal reads. A record longer than N bytes
// counts as changed every time. A copy (a cloned component's) has nothing kept.
template <size_t N>
class InputRecord {
  public:
    // This time's values, as they are added (kept in registers while it lives on the stack).
    class Reads {
      public:
        template <class T>
        void Add(const T& value) {
            static_assert(std::is_trivially_copyable_v<T>);
            if (sizeof(T) > size_t(_end - _at)) {
                _full = true;
                return;
            }
            std::memcpy(_at, &value, sizeof(T));
            _at += sizeof(T);
        }
        // The node's local pose and that of every node above it, up to its root, then an
        // end mark: what its world matrix, position and rotation are worked out from.
        void AddPoseChain(const Node* node) {
            for (const Node* n = node; n; n = n->Parent())
                Add(Pose{n, n->localPosition, n->localRotation, n->localScale});
            Add(static_cast<const Node*>(nullptr));
        }

      private:
        friend class InputRecord;
        struct Pose {
            const Node* node;
            glm::vec3 position;
            glm::quat rotation;
            glm::vec3 scale;
        };
        Reads(unsigned char* begin, unsigned char* end) : _begin(begin), _at(begin), _end(end) {}
        unsigned char* _begin;
        unsigned char* _at;
        unsigned char* _end;
        bool _full = false;
    };

    InputRecord() = default;
    InputRecord(const InputRecord&) {}
    InputRecord& operator=(const InputRecord&) {
        _kept = false;
        return *this;
    }

    Reads Begin() {
        unsigned char* now = _bytes.data() + (_which ^ 1) * N;
        return Reads(now, now + N);
    }
    // Whether what was read so far begins the record kept: when not, the work can be done
    // at once, without reading the rest.
    bool SameSoFar(const Reads& reads) const {
        const size_t size = size_t(reads._at - reads._begin);
        return _kept && !reads._full && size <= _keptSize &&
               std::memcmp(reads._begin, _bytes.data() + _which * N, size) == 0;
    }
    // Whether anything read differs from the record kept (or none is kept); keeps this one.
    bool End(const Reads& reads) {
        const size_t size = size_t(reads._at - reads._begin);
        const bool changed = !_kept || reads._full || size != _keptSize ||
                             std::memcmp(reads._begin, _bytes.data() + _which * N, size) != 0;
        if (changed) {
            _which ^= 1;
            _keptSize = size;
            _kept = !reads._full;
        }
        return changed;
    }

  private:
    std::array<unsigned char, 2 * N> _bytes{};  // two records: the one kept and this time's
    size_t _which = 0;                          // which half is the kept one
    size_t _keptSize = 0;
    bool _kept = false;
};

}  // namespace eng
