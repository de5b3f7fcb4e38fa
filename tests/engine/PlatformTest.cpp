/*
 * Exercises the static Platform interface: which platform is current, opening URLs, quitting, the
 * clipboard, PNG coding and loading images by name. All of this state belongs to the process, so
 * each test starts from a reset and installs the handlers it needs. Refused input is judged twice,
 * by its empty result and by the number of log entries a scoped capture counts. The image tests
 * share one generated pattern, which is encoded, then read back directly, from a resource folder
 * or as a texture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "engine/render/Texture.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"

namespace fs = std::filesystem;
using eng::LogLevel;
using eng::Platform;
using eng::RuntimePlatform;

namespace {

// Resetting on both sides keeps handlers, which capture a test's locals by reference, from staying
// installed once those locals are gone.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }
};

TEST_F(PlatformTest, NamesRoundTripAndFamilies) {
    struct Case {
        RuntimePlatform p;
        const char* name;
        bool mobile, editor;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, "Android", true, false},
        {RuntimePlatform::IOS, "IOS", true, false},
        {RuntimePlatform::MacEditor, "MacEditor", false, true},
        {RuntimePlatform::WindowsEditor, "WindowsEditor", false, true},
        {RuntimePlatform::LinuxEditor, "LinuxEditor", false, true},
        {RuntimePlatform::Desktop, "Desktop", false, false},
        {RuntimePlatform::Web, "Web", false, false},
        {RuntimePlatform::Headless, "Headless", false, false},
    };
    // Holds only straight after a reset; the loop below leaves another platform current until
    // TearDown.
    EXPECT_EQ(Platform::Current(), RuntimePlatform::Headless);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(eng::RuntimePlatformName(c.p), c.name);
        EXPECT_EQ(eng::ParseRuntimePlatform(c.name), c.p);
        Platform::SetCurrent(c.p);
        EXPECT_EQ(Platform::IsAndroidOrIOS(), c.mobile);
        EXPECT_EQ(Platform::IsEditor(), c.editor);
    }
    // Parsing is exact: a different case, a trailing space or an empty name gives no value rather
    // than a default.
    for (const char* bad : {"android", "", "Android ", "iOS"})
        EXPECT_FALSE(eng::ParseRuntimePlatform(bad).has_value()) << bad;
}

TEST_F(PlatformTest, OpenURLReachesOpenerAndEvent) {
    std::vector<std::string> opened, announced;
    Platform::UrlOpened.Add([&](const std::string& u) { announced.push_back(u); });
    {
        LogCapture log;
        // The event is raised even without an opener, which is why this address appears in
        // announced but not in opened.
        Platform::OpenURL("https://example.org/privacy");
        EXPECT_EQ(log.Count(LogLevel::Message), 1u);  // no opener: only logged
    }
    Platform::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
    Platform::OpenURL("https://example.org/store/apps/details?id=a.b");
    {
        LogCapture log;
        // An empty address, a line break and the control character 0x7f are each refused with one
        // warning, before either the event or the opener sees them.
        for (const char* bad : {"", "https://x.org/\nrm -rf /", "https://x.org/\x7f"})
            Platform::OpenURL(bad);
        EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    }
    EXPECT_EQ(announced,
              (std::vector<std::string>{"https://example.org/privacy",
                                        "https://example.org/store/apps/details?id=a.b"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/store/apps/details?id=a.b"}));
}

TEST_F(PlatformTest, QuitSetsTheFlagAndCallsTheHandler) {
    EXPECT_FALSE(Platform::QuitRequested());
    Platform::Quit();
    EXPECT_TRUE(Platform::QuitRequested());
    // Clears the flag, so the last check proves that Quit sets it with a handler installed too.
    Platform::Reset();
    int calls = 0;
    Platform::SetQuitHandler([&] { ++calls; });
    Platform::Quit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Platform::QuitRequested());
}

TEST_F(PlatformTest, ClipboardInMemoryOrThroughBackend) {
    Platform::SetClipboardText("score 42 #Zindle");
    EXPECT_EQ(Platform::ClipboardText(), "score 42 #Zindle");
    std::string system = "from the system";
    Platform::SetClipboardBackend([&] { return system; },
                                  [&](const std::string& t) { system = t; });
    EXPECT_EQ(Platform::ClipboardText(), "from the system");
    Platform::SetClipboardText("copied");
    EXPECT_EQ(system, "copied");
    // Without a backend the in-memory text counts again. It is still the first one, because
    // "copied" went only to the backend.
    Platform::SetClipboardBackend(nullptr, nullptr);
    EXPECT_EQ(Platform::ClipboardText(), "score 42 #Zindle");
}

// Red and green together identify a pixel's column and row, so swapped or shifted rows show up.
// Pixel (1, 3) is 40, 180, 4, 252. Sizes must stay small enough for each product to fit a byte;
// the largest used here is 180.
eng::ImageData Pattern(int w, int h) {
    eng::ImageData img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(), {uint8_t(x * 40), uint8_t(y * 60), uint8_t(x + y),
                                             uint8_t(255 - x * y)});
    return img;
}

TEST_F(PlatformTest, PngEncodesAndDecodesPixelsExactly) {
    const auto img = Pattern(5, 3);  // odd width: no row padding may creep in
    const auto png = Platform::EncodePNG(img);
    // Must stop the test on failure, since the next line reads eight bytes.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
    auto back = Platform::DecodeImage(png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, img.rgba);  // top row first both ways
}

TEST_F(PlatformTest, PngRefusesPixelsThatDoNotMatchTheSize) {
    LogCapture log;
    // Four pixels need 16 bytes, so 15 is one short. In the third case -1 * -4 * 4 does equal 16,
    // so the signs themselves must be checked. The fourth needs 2^34 bytes, more than 32 bits can
    // count.
    EXPECT_TRUE(Platform::EncodePNG(2, 2, std::vector<uint8_t>(15)).empty());
    EXPECT_TRUE(Platform::EncodePNG(0, 0, {}).empty());
    EXPECT_TRUE(Platform::EncodePNG(-1, -4, std::vector<uint8_t>(16)).empty());
    EXPECT_TRUE(Platform::EncodePNG(1 << 30, 4, std::vector<uint8_t>(16)).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
}

TEST_F(PlatformTest, ResourceImagesLoadByNameAndStayInTheirFolder) {
    std::string pattern = (fs::temp_directory_path() / "zindle-res-XXXXXX").string();
    // mkdtemp writes the final name into the buffer it is given, hence a modifiable string.
    const fs::path root = mkdtemp(pattern.data());
    fs::create_directories(root / "res" / "icons");
    const auto img = Pattern(4, 4);
    const auto png = Platform::EncodePNG(img);
    std::ofstream(root / "res" / "icons" / "sharing_image.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // A valid image just outside the resource folder: refusing it below must come from its path,
    // not from its contents.
    std::ofstream(root / "secret.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(root / "res" / "broken.png") << "not an image";
    Platform::SetResourceFolder((root / "res").string());

    auto loaded = Platform::LoadResourceImage("icons/sharing_image");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->rgba, img.rgba);

    // As a texture the bottom row comes first; encoding it again gives the file's pixels.
    auto texture = Platform::LoadResourceTexture("icons/sharing_image");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, "icons/sharing_image");
    // Row 0 of the texture is row 3 of the file: 3 * 60 = 180, 1 + 3 = 4 and 255 - 1 * 3 = 252.
    EXPECT_EQ(texture->GetPixel(1, 0), glm::u8vec4(40, 180, 4, 252));  // top row in the file: y 3
    EXPECT_EQ(texture->GetPixel(1, 3), glm::u8vec4(40, 0, 1, 255));
    EXPECT_EQ(Platform::DecodeImage(Platform::EncodePNG(*texture))->rgba, img.rgba);

    // Starts after the successful loads, so the six errors belong to the six bad names: three
    // leading outside the folder, one empty, one without a file and one whose file does not
    // decode.
    LogCapture log;
    const std::string absolute = (root / "secret").string();
    for (const std::string bad :
         {"../secret", "icons/../../secret", absolute.c_str(), "", "missing", "broken"})
        EXPECT_FALSE(Platform::LoadResourceImage(bad).has_value()) << bad;
    EXPECT_EQ(log.Count(LogLevel::Error), 6u);
    fs::remove_all(root);
}

}  // namespace
