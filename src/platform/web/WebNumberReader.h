#pragma once

namespace platform {

// C's strtod and strtof, exactly: the browser build supplies those two functions from here
// (WebLibcNumbers.cpp) in place of its C library's, whose decimal reading computes in
// software long doubles and is a large share of the download for the few numbers the game
// reads from text. Correctly rounded (to nearest, ties to even) like the desktop's C
// library, so a text gives the same bits on both. Plain C++, so native tests compare it with
// the desktop's functions.
//
// The text that C reads: leading white space, a sign, then "inf" or "infinity", "nan" or
// "nan(letters, digits, _)" (case ignored), a hexadecimal "0x" number with a binary "p"
// exponent, or decimal digits with an optional point and "e" exponent. `end` is the first
// character not read (the start of the text when no number begins there); `outOfRange` is
// what C reports with ERANGE: a finite text too large (read as an infinity), or one whose
// result is not its exact value and which is tiny: below the smallest normal number even
// when rounded to T's precision with an exponent of any size (glibc's judgement).
class WebNumberReader {
  public:
    template <typename T>
    struct Result {
        T value = 0;
        const char* end = nullptr;
        bool outOfRange = false;
    };

    static Result<double> ReadDouble(const char* text);
    static Result<float> ReadFloat(const char* text);
};

}  // namespace platform
