#pragma once
#include <string>

namespace platform {

// Sharing through the Web Share API: the text with the picture as a PNG file where the
// browser can share files, the text alone where it can share only that, and the text on
// the clipboard where it has no share sheet at all (most desktop browsers). The browser
// only opens its sheet right after a touch or click, which is when the game shares.
class WebShare {
  public:
    // `imagePath` is a file in the page's file system; "" or a missing file shares the text.
    static void Share(const std::string& text, const std::string& imagePath);
    // What the last call handed over: "files", "text", "clipboard" or "" before any.
    static std::string LastMethod();
};

}  // namespace platform
