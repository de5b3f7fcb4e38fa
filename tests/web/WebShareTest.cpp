/*
 * Puts recorders in place of the browser's navigator.share and navigator.canShare, then checks
 * which route WebShare::Share takes: text with the picture, text alone, or the clipboard. Each
 * test sets up its sheet first, shares, then reads LastMethod and the calls kept in
 * window.testShares. Setting up a sheet again empties that record.
 */
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/system/Platform.h"
#include "platform/web/WebShare.h"

namespace {

using platform::WebShare;

// A share sheet that records what it was given; `files` says whether canShare accepts
// files. Without `present` the browser has no share sheet at all.
// clang-format off
EM_JS(void, test_share_sheet, (int present, int files), {
    window.testShares = [];
    const share = present ? function(data) {
        window.testShares.push({
            text : data.text,
            files : data.files ? data.files.map(function(f) {
                // Copied field by field because a File turns into an empty object under
                // JSON.stringify.
                return {name : f.name, type : f.type, size : f.size};
            })
                               : null
        });
        return Promise.resolve();
    }
                          : undefined;
    Object.defineProperty(navigator, "share", {configurable : true, writable : true, value : share});
    Object.defineProperty(navigator, "canShare", {
        configurable : true,
        writable : true,
        value : function(data) { return !!files || !data.files; }
    });
});
// clang-format on

// clang-format off
EM_JS(char*, test_shares, (), { return allocateUTF8(JSON.stringify(window.testShares)); });
// clang-format on

std::string Shares() {
    // allocateUTF8 hands over a heap block, so it is freed here once the text is copied.
    char* raw = test_shares();
    std::string text = raw;
    std::free(raw);
    return text;
}

class WebShareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories("/data");
        // Only the name, type and size are checked, so 300 filler bytes will do. The temporary
        // stream closes at the end of the statement, which completes the file before a test shares
        // it.
        std::ofstream("/data/tmp.png", std::ios::binary) << std::string(300, 'p');
    }
    void TearDown() override {
        test_share_sheet(0, 0);
        eng::Platform::Reset();
    }
};

TEST_F(WebShareTest, ThePictureGoesAlongWhereTheBrowserSharesFiles) {
    test_share_sheet(1, 1);
    WebShare::Share("I solved it", "/data/tmp.png");
    // Read without waiting for the promise, so the method has to be set within the call.
    EXPECT_EQ(WebShare::LastMethod(), "files");
    EXPECT_EQ(
        Shares(),
        R"([{"text":"I solved it","files":[{"name":"tmp.png","type":"image/png","size":300}]}])");
}

TEST_F(WebShareTest, TheTextAloneWhereFilesCannotGoOrThePictureIsMissing) {
    test_share_sheet(1, 0);
    WebShare::Share("one", "/data/tmp.png");
    EXPECT_EQ(WebShare::LastMethod(), "text");
    test_share_sheet(1, 1);
    WebShare::Share("two", "/data/missing.png");
    EXPECT_EQ(WebShare::LastMethod(), "text");
    WebShare::Share("three", "");
    // "one" is absent because the second test_share_sheet call started a new record.
    EXPECT_EQ(Shares(), R"([{"text":"two","files":null},{"text":"three","files":null}])");
}

TEST_F(WebShareTest, WithoutAShareSheetTheTextGoesToTheClipboard) {
    test_share_sheet(0, 0);
    WebShare::Share("copied", "/data/tmp.png");
    EXPECT_EQ(WebShare::LastMethod(), "clipboard");
    EXPECT_EQ(eng::Platform::ClipboardText(), "copied");
}

}  // namespace
