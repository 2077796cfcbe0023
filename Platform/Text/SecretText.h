#pragma once
// Texts that hold a secret (a password, or a request body with one): their memory is wiped
// before it goes back to the allocator, so no copy of the secret is left in freed memory.

#include <string>

namespace text {

// Zeros all the room of the text, not only its characters, and empties it.
void WipeText(std::string& text);

// Makes room for `size` characters; when the text must move to a larger block, the block it
// leaves is wiped first.
void ReserveWiping(std::string& text, std::size_t size);

// Wipes the text when the scope ends, however it ends.
class TWipeOnExit {
public:
    explicit TWipeOnExit(std::string& text) : text_(text) {}
    ~TWipeOnExit() { WipeText(text_); }
    TWipeOnExit(const TWipeOnExit&) = delete;
    TWipeOnExit& operator=(const TWipeOnExit&) = delete;

private:
    std::string& text_;
};

} // namespace text
