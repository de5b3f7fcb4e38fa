/*
 * Checks a key-value store that keeps its entries in the browser's localStorage as text with a
 * type tag, such as "i:42", under keys starting with "zindle/". Tests write through one store and
 * open another to see what really got there, or read and plant raw entries directly. The fixture
 * empties localStorage around each test and gathers logged warnings. RefuseWrites changes the
 * page's shared Storage prototype, so it has to be undone before other code writes.
 */
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/system/Log.h"
#include "platform/web/WebStore.h"

namespace {

using eng::StoreValue;
using platform::WebStore;

// clang-format off
EM_JS(char*, test_local_item, (const char* key), {
    const v = localStorage.getItem(UTF8ToString(key));
    return allocateUTF8(v === null ? "<none>" : v);
});
// clang-format on

std::string LocalItem(const std::string& key) {
    char* raw = test_local_item(key.c_str());
    std::string value = raw;
    std::free(raw);
    return value;
}

void SetLocalItem(const std::string& key, const std::string& value) {
    // clang-format off
    EM_ASM({ localStorage.setItem(UTF8ToString($0), UTF8ToString($1)); }, key.c_str(),
           value.c_str());
    // clang-format on
}

// Local storage refuses every write, as it does when the site's quota is used up.
void RefuseWrites(bool refuse) {
    // clang-format off
    EM_ASM(
        {
            const proto = Storage.prototype;
            if (!proto.zindleSetItem) proto.zindleSetItem = proto.setItem;
            proto.setItem = $0 ? function() {
                throw new DOMException("full", "QuotaExceededError");
            }
                               : proto.zindleSetItem;
        },
        refuse);
    // clang-format on
}

class WebStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // clang-format off
        EM_ASM({ localStorage.clear(); });
        // clang-format on
        _sink = eng::Log::AddSink([this](eng::LogLevel level, const std::string& text) {
            if (level == eng::LogLevel::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        // Done here as well as in the test, since the replaced setItem would outlast a test that
        // stopped early. With nothing replaced it just assigns the browser's own function back.
        RefuseWrites(false);
        // The sink holds a pointer to this fixture, so it must go before the fixture does.
        eng::Log::RemoveSink(_sink);
        // clang-format off
        EM_ASM({ localStorage.clear(); });
        // clang-format on
    }
    std::vector<std::string> warnings;

  private:
    int _sink = 0;
};

TEST_F(WebStoreTest, ValuesComeBackWithTheirTypeInANewStore) {
    // The ends of the int and float ranges, plus strings that could be mistaken for the stored
    // format: "i:5" saved as text must come back as text, not as the int 5.
    const std::vector<std::pair<std::string, StoreValue>> cases = {
        {"zero", 0},
        {"negative", -1},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"tenth", 0.1f},
        {"tiny", -2.5e-7f},
        {"largest", std::numeric_limits<float>::max()},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"whole float", 3.0f},
        {"empty", std::string()},
        {"text", std::string("普通 Hard")},
        {"separators", std::string("a:b\nc\"d")},
        {"looks like an entry", std::string("i:5")},
    };
    {
        // The inner scope ends this store before the next one opens, so the values read back can
        // only come from localStorage.
        auto store = WebStore::Open();
        ASSERT_TRUE(store->Persistent());
        for (const auto& [key, value] : cases) store->Set(key, value);
    }
    auto reopened = WebStore::Open();
    for (const auto& [key, value] : cases) {
        auto read = reopened->Get(key);
        ASSERT_TRUE(read.has_value()) << key;
        // The index is the type held. Comparing it first shows a changed type as such, not just as
        // unequal values.
        EXPECT_EQ(read->index(), value.index()) << key;
        EXPECT_EQ(*read, value) << key;
    }
    // A whole-number float stays a float, not an int.
    EXPECT_EQ(reopened->GetInt("whole float", -7), -7);
    EXPECT_EQ(LocalItem("zindle/max"), "i:2147483647");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(WebStoreTest, UnreadableEntriesAreSkippedWithAWarningAndTheRestLoads) {
    // Among them are a number past INT_MAX (99999999999), one past the largest float (1e99),
    // trailing characters (12x), a space before the digits and an unknown tag.
    const std::vector<std::string> bad = {
        "", "i", "i:", "i:12x", "i:99999999999", "f:", "f:1.5.2", "x:1", "plain", "i: 3", "f:1e99"};
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(WebStore::Decode(bad[i]).has_value()) << bad[i];
        SetLocalItem("zindle/bad" + std::to_string(i), bad[i]);
    }
    SetLocalItem("zindle/good", "i:42");
    // Well formed, but without the "zindle/" prefix, so it must be neither loaded nor counted
    // among the bad keys.
    SetLocalItem("unrelated", "i:1");
    auto store = WebStore::Open();
    EXPECT_EQ(store->GetInt("good"), 42);
    EXPECT_FALSE(store->HasKey("unrelated"));
    EXPECT_FALSE(store->HasKey("bad0"));
    // One line for all of them, naming them.
    ASSERT_EQ(warnings.size(), 1u);
    // 11 is the length of the bad list; change both together.
    EXPECT_NE(warnings[0].find("11 keys"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("'bad0'"), std::string::npos) << warnings[0];
}

TEST_F(WebStoreTest, DeletesReachLocalStorageAndLeaveOtherPagesEntries) {
    // Pages of one origin share localStorage, so DeleteAll has to keep to the store's own prefix.
    SetLocalItem("other-page", "keep");
    auto store = WebStore::Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->DeleteKey("a");
    EXPECT_EQ(LocalItem("zindle/a"), "<none>");
    EXPECT_EQ(LocalItem("zindle/b"), "i:2");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(LocalItem("zindle/b"), "<none>");
    EXPECT_EQ(LocalItem("other-page"), "keep");
    // A fresh store shows that the key is gone from storage, not just from the first store's
    // memory.
    EXPECT_FALSE(WebStore::Open()->HasKey("b"));
}

TEST_F(WebStoreTest, RefusedWritesHoldForTheSessionAndWarnOnce) {
    auto store = WebStore::Open();
    store->SetInt("kept", 1);
    RefuseWrites(true);
    store->SetInt("level", 5);
    store->SetString("name", "x");
    // Writes work again from here, yet the two refused values are not retried: the first store
    // still answers with them, while the reopened one has only "kept".
    RefuseWrites(false);
    EXPECT_EQ(store->GetInt("level"), 5);
    EXPECT_EQ(store->GetString("name"), "x");
    // Both failures are counted, though just the first is logged.
    EXPECT_EQ(store->FailedWrites(), 2);
    EXPECT_EQ(warnings.size(), 1u);
    auto reopened = WebStore::Open();
    EXPECT_EQ(reopened->GetInt("kept"), 1);
    EXPECT_FALSE(reopened->HasKey("level"));
}

}  // namespace
