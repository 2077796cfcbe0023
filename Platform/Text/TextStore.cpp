#include "Platform/Text/TextStore.h"

#include <cstring>

namespace text {

std::string_view TTextStore::Add(std::string_view text) {
    if (text.empty())
        return {};
    if (text.size() > left_) {
        // A text larger than a quarter block gets a block of its own, so that the current block
        // keeps its room for the small texts that follow.
        if (text.size() > BlockSize / 4) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::memcpy(blocks_.back().get(), text.data(), text.size());
            return {blocks_.back().get(), text.size()};
        }
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
        free_ = blocks_.back().get();
        left_ = BlockSize;
    }
    std::memcpy(free_, text.data(), text.size());
    const std::string_view kept(free_, text.size());
    free_ += text.size();
    left_ -= text.size();
    return kept;
}

void TTextStore::Clear() {
    blocks_.clear();
    free_ = nullptr;
    left_ = 0;
}

} // namespace text
