/*
 * Keeps the sound alert settings in memory, moves them to and from one ini section, and starts
 * sound files. Load remembers the file's name and takes a snapshot in Stored_. The destructor
 * compares the current values with that snapshot and writes only when they differ.
 */
#include "Module/uSound.h"

#include "Platform/Vcl/FileDialogs.h"
#include "Platform/Vcl/IniFiles.h"

#include <sys/stat.h>

TPlaySound::TPlaySound(media::ISoundPlayer& player)
    : FileChooser(vcl::PromptForOpenFileName), Player_(player) {}

TPlaySound::~TPlaySound() {
    if (FileName_.empty() || Current() == Stored_)
        return;
    try {
        Write(FileName_, Current());
    } catch (const std::exception&) {
        // Freeing never fails; the file keeps its old settings.
    }
}

TPlaySound::TValues TPlaySound::Current() const {
    return TValues{Enabled, UsePCSpeaker, Files_};
}

void TPlaySound::Load(const std::string& fileName) {
    vcl::TIniFile ini(fileName);
    if (!ini.Exists())
        return;
    FileName_ = fileName;
    // Both keys hold the opposite of their member: OFF true gives Enabled false. A missing key
    // reads as false, so the setting is then on.
    Enabled = !ini.ReadBool(SectionName, "OFF", false);
    UsePCSpeaker = !ini.ReadBool(SectionName, "Box", false);
    for (std::size_t i = 0; i < FileKeys.size(); ++i)
        Files_[i] = ini.ReadString(SectionName, FileKeys[i], "");
    // Taken after all the reads; otherwise the destructor would see the loaded values as unsaved
    // changes.
    Stored_ = Current();
}

void TPlaySound::Write(const std::string& fileName, const TValues& values) const {
    vcl::TIniFile ini(fileName);
    ini.BeginUpdate(); // one save for the whole section
    ini.WriteBool(SectionName, "OFF", !values.Enabled);
    ini.WriteBool(SectionName, "Box", !values.UsePCSpeaker);
    for (std::size_t i = 0; i < FileKeys.size(); ++i)
        ini.WriteString(SectionName, FileKeys[i], values.Files[i]);
    ini.EndUpdate();
}

void TPlaySound::Save(const std::string& fileName) {
    const TValues values = Current();
    Write(fileName, values);
    // Saving to another file leaves the snapshot alone, so the remembered file still gets its
    // changes at destruction.
    if (fileName == FileName_)
        Stored_ = values;
}

std::optional<std::string> TPlaySound::SelectSoundFile() {
    if (!FileChooser)
        return std::nullopt;
    return FileChooser(FileFilter, DefaultExt);
}

void TPlaySound::PlayFile(const std::string& fileName) {
    struct stat st {};
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    try {
        Player_.Play(fileName);
    } catch (const std::exception&) {
        // A sound that cannot start is no reason to disturb anything else.
    }
}
