#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/system/FilePath.h"

namespace fs = std::filesystem;
using eng::FilePath;

namespace {

// Every path of up to four names drawn from a few awkward ones, with one or two slashes
// between them, with and without a leading and a trailing slash.
std::vector<std::string> AwkwardPaths() {
    const std::vector<std::string> names = {"a", "bc", ".", "..", ".x"};
    std::vector<std::string> paths = {"", "/", "//", "///"};
    std::vector<std::string> bodies = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& body : bodies)
            for (const std::string& name : names) {
                if (body.empty()) {
                    longer.push_back(name);
                    continue;
                }
                longer.push_back(body + "/" + name);
                if (length == 2) longer.push_back(body + "//" + name);
            }
        for (const std::string& body : longer)
            for (const char* before : {"", "/"})
                for (const char* after : {"", "/", "//"}) paths.push_back(before + body + after);
        bodies = std::move(longer);
    }
    return paths;
}

// The path rules are those of the standard library's paths, case for case.
TEST(FilePathTest, PathsAsTheStandardLibraryMakesThem) {
    const std::vector<std::string> paths = AwkwardPaths();
    ASSERT_GT(paths.size(), 4000u);
    for (const std::string& p : paths) {
        SCOPED_TRACE("path \"" + p + "\"");
        EXPECT_EQ(FilePath::Parent(p), fs::path(p).parent_path().string());
        EXPECT_EQ(FilePath::LexicallyNormal(p), fs::path(p).lexically_normal().string());
        EXPECT_EQ(FilePath::IsAbsolute(p), fs::path(p).is_absolute());
    }
    const std::vector<std::string> sides = {"", "a", "a/", "/", "/a/b", "a//", "..", "b/c"};
    for (const std::string& base : sides)
        for (const std::string& name : sides) {
            SCOPED_TRACE("\"" + base + "\" / \"" + name + "\"");
            EXPECT_EQ(FilePath::Join(base, name), (fs::path(base) / name).string());
        }
    EXPECT_EQ(FilePath::Absolute("/x/y"), "/x/y");
    EXPECT_EQ(FilePath::Absolute("x/../y"), fs::absolute("x/../y").string());
}

class FilePathFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zindle-paths-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
};

TEST_F(FilePathFolderTest, QueriesAndFolderMaking) {
    const std::string file = root + "/file";
    std::ofstream(file) << "x";
    ASSERT_EQ(::symlink(root.c_str(), (root + "/link").c_str()), 0);

    EXPECT_TRUE(FilePath::Exists(file));
    EXPECT_TRUE(FilePath::IsRegularFile(file));
    EXPECT_FALSE(FilePath::IsDirectory(file));
    EXPECT_TRUE(FilePath::IsDirectory(root + "/link"));  // links are followed
    EXPECT_FALSE(FilePath::Exists(root + "/none"));
    EXPECT_FALSE(FilePath::Exists(""));
    EXPECT_FALSE(FilePath::IsRegularFile(root));

    // Several levels at once, through a link, with doubled and trailing slashes; again
    // when they are there already.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(FilePath::CreateDirectories(root + "/link//p/q/r/"));
        EXPECT_TRUE(fs::is_directory(root + "/p/q/r"));
    }
    EXPECT_TRUE(FilePath::CreateDirectories(root + "/p/./s/../t"));
    EXPECT_TRUE(fs::is_directory(root + "/p/s"));
    EXPECT_TRUE(fs::is_directory(root + "/p/t"));

    // A file in the way, above or at the folder, and a folder that may not be written to.
    EXPECT_FALSE(FilePath::CreateDirectories(file + "/sub"));
    EXPECT_FALSE(FilePath::CreateDirectories(file));
    EXPECT_FALSE(FilePath::CreateDirectories(""));
    if (::geteuid() != 0) {  // root writes anywhere
        ASSERT_EQ(::chmod((root + "/p").c_str(), 0555), 0);
        EXPECT_FALSE(FilePath::CreateDirectories(root + "/p/u/v"));
        ::chmod((root + "/p").c_str(), 0755);
    }
}

}  // namespace
