#include "Platform/Text/TextStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Texts of every size, small ones filling several blocks and large ones between them: each view
// still reads its own text after all the others were added.
TEST(TextStore, EveryTextKeptWhileMoreAreAdded) {
    text::TTextStore store;
    std::vector<std::string> texts;
    std::vector<std::string_view> kept;
    for (int i = 0; i < 5000; ++i) {
        const std::size_t size = i % 500 == 0 ? 40000 + i : static_cast<std::size_t>(i % 200);
        texts.push_back(std::string(size, static_cast<char>('a' + i % 26)) + std::to_string(i));
        kept.push_back(store.Add(texts.back()));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(kept[i], texts[i]) << i;
}

TEST(TextStore, EmptyTextsAndClear) {
    text::TTextStore store;
    EXPECT_TRUE(store.Add("").empty());
    EXPECT_EQ(store.Add("字段"), "字段");
    store.Clear();
    EXPECT_EQ(store.Add("again"), "again");
}

} // namespace
