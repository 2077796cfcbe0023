// The tactics over a common and a user Config.ini of any bytes (the input's two parts): every
// tactic loads, its indexed flags stay in range, and what it saves into the user file reads back
// as the same values (a second load saves the same bytes).

#include "FuzzSupport.h"
#include "Module/uParamsBase.h"
#include "Module/uTacticClass.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/IniFiles.h"

#include <algorithm>

namespace {

class SilentPlayer final : public media::ISoundPlayer {
public:
    void Play(const std::string&) override {}
};

std::string UserFileBytes(const TTacticFolders& folders) {
    std::string bytes, error;
    text::ReadRegularFile(folders.UserRoot + "Config.ini", bytes, error);
    return bytes;
}

// Loads the tactic from the files, saves it, and answers the user file's bytes then.
template <class Tactic, class... Extra>
std::string SavedBytes(const TTacticFolders& folders, TParamsBase* owner, Extra&... extra) {
    Tactic tactic(folders, owner, extra...);
    try {
        tactic.Save();
    } catch (const vcl::EIniFileException&) {
        // a value that cannot stand in an ini line: nothing is saved
    }
    return UserFileBytes(folders);
}

template <class Tactic, class... Extra>
void CheckRoundTrip(const TTacticFolders& folders, TParamsBase* owner, std::string_view user,
                    Extra&... extra) {
    fuzz::WriteFile(folders.UserRoot + "Config.ini", user);
    const std::string once = SavedBytes<Tactic>(folders, owner, extra...);
    fuzz::Check(SavedBytes<Tactic>(folders, owner, extra...) == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TParams owner;
    static SilentPlayer player;
    if (size < 1)
        return 0;
    // The first byte picks the tactic; the rest are the two files.
    const auto parts = fuzz::Parts(data + 1, size - 1, 2);
    const TTacticFolders folders{(fuzz::Folder() / "Common").string() + "/",
                                 (fuzz::Folder() / "User").string() + "/"};
    fuzz::WriteFile(folders.CommonRoot + "Config.ini", parts[0]);
    fuzz::WriteFile(folders.UserRoot + "Config.ini", parts[1]);

    switch (data[0] % 7) {
    case 0: {
        TShortcutTactic shortcut(folders, &owner);
        const auto& sections = TShortcutTactic::BehaviourSections;
        fuzz::Check(shortcut.BehaviourSection() == "ShortcutTactic" ||
                    std::find(sections.begin(), sections.end(), shortcut.BehaviourSection()) !=
                        sections.end());
        fuzz::Check(!shortcut.GetFlag(-1) && !shortcut.GetFlag(TShortcutTactic::FlagCount));
        for (int kind = -1; kind <= 4; ++kind)
            shortcut.SetShortCutKind(kind);
        CheckRoundTrip<TShortcutTactic>(folders, &owner, parts[1]);
        break;
    }
    case 1: {
        TLogsTactic logs(folders, &owner);
        fuzz::Check(!logs.GetFlag(-1) && !logs.GetFlag(TLogsTactic::FlagCount));
        fuzz::Check(logs.GetLogFileName(TLogsTactic::FlagCount).empty());
        CheckRoundTrip<TLogsTactic>(folders, &owner, parts[1]);
        break;
    }
    case 2:
        CheckRoundTrip<tactics::TConfig>(folders, &owner, parts[1]);
        break;
    case 3:
        CheckRoundTrip<TPriceNumTactic>(folders, &owner, parts[1]);
        break;
    case 4:
        CheckRoundTrip<TNumTactic>(folders, &owner, parts[1]);
        break;
    case 5:
        CheckRoundTrip<TDownOrderTactic>(folders, &owner, parts[1]);
        break;
    default: {
        media::ISoundPlayer& sound = player;
        CheckRoundTrip<TSoundTactic>(folders, &owner, parts[1], sound);
        break;
    }
    }
    return 0;
}
