#pragma once
// The user's sound alert settings (section "Sound" of the user's Config.ini) and trial playing.

#include "Platform/Media/SoundPlayer.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TPlaySound {
public:
    static constexpr std::string_view SectionName = "Sound";
    static constexpr std::string_view FileFilter = "声音文件(*.wav)|*.wav|MID文件(*.mid)|*.mid";
    static constexpr std::string_view DefaultExt = "wav";

    // Shows an open-file dialog (filter, default extension); the chosen name or nothing. The
    // platform's dialog unless replaced.
    using TFileChooser =
        std::function<std::optional<std::string>(std::string_view filter, std::string_view ext)>;

    explicit TPlaySound(media::ISoundPlayer& player = media::SystemSoundPlayer());
    // With a remembered file, saves the settings to it first (unless the file holds them already).
    ~TPlaySound();
    TPlaySound(const TPlaySound&) = delete;
    TPlaySound& operator=(const TPlaySound&) = delete;

    bool Enabled = true;
    bool UsePCSpeaker = true;
    // The ini file the settings were loaded from; empty until a load found one.
    const std::string& FileName() const { return FileName_; }

    const std::string& HintSoundFile() const { return Files_[0]; }
    const std::string& ErrorSoundFile() const { return Files_[1]; }
    const std::string& WarningSoundFile() const { return Files_[2]; }
    const std::string& OrderSucceedSoundFile() const { return Files_[3]; }
    const std::string& OrderUnSucceedSoundFile() const { return Files_[4]; }
    const std::string& RemoveSucceedSoundFile() const { return Files_[5]; }
    const std::string& RemoveUnSucceedSoundFile() const { return Files_[6]; }
    const std::string& DataChangingSoundFile() const { return Files_[7]; }
    void SetHintSoundFile(std::string_view f) { Files_[0] = f; }
    void SetErrorSoundFile(std::string_view f) { Files_[1] = f; }
    void SetWarningSoundFile(std::string_view f) { Files_[2] = f; }
    void SetOrderSucceedSoundFile(std::string_view f) { Files_[3] = f; }
    void SetOrderUnSucceedSoundFile(std::string_view f) { Files_[4] = f; }
    void SetRemoveSucceedSoundFile(std::string_view f) { Files_[5] = f; }
    void SetRemoveUnSucceedSoundFile(std::string_view f) { Files_[6] = f; }
    void SetDataChangingSoundFile(std::string_view f) { Files_[7] = f; }

    // Reads the section when the file exists and remembers its name; a missing file changes
    // nothing. Reading again drops changes not saved.
    void Load(const std::string& fileName);
    void Save(const std::string& fileName);

    // The chosen file, or nothing when cancelled.
    std::optional<std::string> SelectSoundFile();
    // Starts playing an existing file and returns at once; anything else plays nothing.
    void PlayFile(const std::string& fileName);

    TFileChooser FileChooser;

private:
    static constexpr std::array<std::string_view, 8> FileKeys = {"HintSoundFile",
                                                                 "ErrorSoundFile",
                                                                 "WarningSoundFile",
                                                                 "OrderSucceedSoundFile",
                                                                 "OrderUnSucceedSoundFile",
                                                                 "RemoveSucceedSoundFile",
                                                                 "RemoveUnSucceedSoundFile",
                                                                 "DataChangingSoundFile"};
    struct TValues {
        bool Enabled = true;
        bool UsePCSpeaker = true;
        std::array<std::string, 8> Files;
        bool operator==(const TValues&) const = default;
    };
    TValues Current() const;
    void Write(const std::string& fileName, const TValues& values) const;

    media::ISoundPlayer& Player_;
    std::string FileName_;
    std::array<std::string, 8> Files_;
    TValues Stored_; // what the remembered file holds, as far as this object knows
};
