#pragma once
// Plays sound files asynchronously: the call returns at once and the sound goes on. A file that
// cannot be played, or a machine without sound, plays nothing and reports nothing.

#include <string>

namespace media {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts playing an existing file; a sound still playing is stopped first.
    virtual void Play(const std::string& fileName) = 0;
};

// The system's player (Qt Multimedia; WAV files). Needs the application object; without one it
// plays nothing.
ISoundPlayer& SystemSoundPlayer();

} // namespace media
