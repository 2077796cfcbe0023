#include "Platform/Text/SecretText.h"

#include <algorithm>
#include <string.h>

namespace text {

void WipeText(std::string& text) {
    // within its size every character of the room may be written
    text.resize(text.capacity());
    ::explicit_bzero(text.data(), text.size());
    text.clear();
}

void ReserveWiping(std::string& text, std::size_t size) {
    if (size <= text.capacity())
        return;
    std::string larger;
    larger.reserve(std::max(size, text.capacity() * 2));
    larger.assign(text);
    WipeText(text);
    text.swap(larger);
}

} // namespace text
