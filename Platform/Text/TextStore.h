#pragma once
// Many texts kept for as long as their owner lives, copied into large blocks: one allocation for
// hundreds of texts instead of one each. The views it hands out stay valid until Clear.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace text {

class TTextStore {
public:
    // A copy of the text, kept until Clear.
    std::string_view Add(std::string_view text);
    void Clear();

private:
    static constexpr std::size_t BlockSize = 64 * 1024;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

} // namespace text
