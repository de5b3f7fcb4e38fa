#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace eng {

class Node;

// A node's tag: a string that tells its node when it changes, so that the world's tag
// queries can keep their answers between changes instead of walking the tree each call.
// Reads like a string (compare, print, convert); assigning a new value is the change.
class Tag {
  public:
    explicit Tag(Node* owner) : _owner(owner) {}
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag& other) { return *this = std::string_view(other._value); }
    Tag& operator=(std::string_view value);
    Tag& operator=(const std::string& value) { return *this = std::string_view(value); }
    Tag& operator=(const char* value) { return *this = std::string_view(value); }

    const std::string& str() const { return _value; }
    const char* c_str() const { return _value.c_str(); }
    bool empty() const { return _value.empty(); }
    operator const std::string&() const { return _value; }
    operator std::string_view() const { return _value; }

    friend bool operator==(const Tag& a, std::string_view b) { return a._value == b; }
    friend bool operator==(const Tag& a, const Tag& b) { return a._value == b._value; }
    friend std::ostream& operator<<(std::ostream& out, const Tag& t) { return out << t._value; }

  private:
    Node* _owner;
    std::string _value;
};

}  // namespace eng
