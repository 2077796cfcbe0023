#pragma once
// The user's trading preferences in Config.ini. Each tactic reads its section from the common
// root's copy and lets the user root's copy override it key by key; it writes to the user's copy
// only.

#include "Module/uSound.h"
#include "Platform/Media/SoundPlayer.h"
#include "Platform/Text/StringList.h"
#include "Platform/Vcl/IniFiles.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TParamsBase;
class TLogsClass;

// The folders whose Config.ini files a tactic reads: each ends in "/".
struct TTacticFolders {
    std::string CommonRoot;
    std::string UserRoot;
};

class TTacticClass {
public:
    static constexpr std::string_view IniFileName = "Config.ini";

    TTacticClass(const TTacticFolders& folders, TParamsBase* owner, std::string sectionName);
    virtual ~TTacticClass() = default;
    TTacticClass(const TTacticClass&) = delete;
    TTacticClass& operator=(const TTacticClass&) = delete;

    // Re-reads the section.
    virtual void Load() = 0;
    // Writes the saved keys to the user file, in one save.
    virtual void Save() = 0;

    // The user file's value, else the common file's value, else the default. An empty or
    // malformed number counts as absent; an empty text in the user file is a value.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue);
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue);
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue);
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue);
    // Into the user file.
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteFloat(std::string_view section, std::string_view key, double value);
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Both lists cleared and filled with the trimmed names and values of the section's lines in
    // the common file.
    void ReadCommonSection(std::string_view section, text::TStringList& names,
                           text::TStringList& values);
    // The trimmed values of the section's lines in the user file.
    void ReadUserSectionValues(std::string_view section, text::TStringList& list);
    // Replaces the section in the user file by the list's lines as "Values0", "Values1" ...
    void WriteValueList(std::string_view section, const text::TStringList& list);

    // Each of the two files whose keys cannot be read, with the reason (a missing file can be).
    std::vector<std::pair<std::string, std::string>> UnreadableFiles();

    // Runs the writes (this tactic's, its Save among them) as one save of the user file; nothing
    // is saved when one fails, and the failure goes on to the caller.
    void SaveUserFile(const std::function<void()>& writes);

    const std::string& SectionName() const { return SectionName_; }
    const std::string& CommonFileName() const { return Common_.FileName(); }
    const std::string& UserFileName() const { return User_.FileName(); }
    TParamsBase* Owner() const { return Owner_; }

protected:
    using TField = std::variant<bool*, int*, double*, std::string*>;
    using TDefault = std::variant<bool, int, double, std::string_view>;
    struct TKey {
        std::string_view Name;
        TField Field;
        TDefault Default;
    };
    // Reads the keys in their order, each from its built-in default.
    void ReadKeys(std::string_view section, const std::vector<TKey>& keys);
    // Writes the named keys in the order given.
    void WriteKeys(std::string_view section, const std::vector<TKey>& keys,
                   const std::vector<std::string_view>& order);

    std::string SectionName_;

private:
    TParamsBase* Owner_;
    vcl::TIniFile Common_;
    vcl::TIniFile User_;
};

namespace tactics {

// Section "Config". (Namespaced: the dictionary's section reader of the same name is another
// class.)
class TConfig final : public TTacticClass {
public:
    // Captions pass through the word replacement.
    using TWordReplace = std::function<std::string(std::string_view)>;

    TConfig(const TTacticFolders& folders, TParamsBase* owner, TWordReplace replace = {});
    void Load() override;
    void Save() override;

    int FirstShowFrameID = 0;
    int AutoQueryWareIDLen = 6;
    bool AutoQuery = true;
    bool QueryToolFlag = false;
    bool QueryTotalFlag = true;
    bool CheckBankLogin = false;
    int BankWindowsMode = 0;
    int DefaultDecimalDigits = 0;
    bool MarketLinkageFlag = true;
    bool MarketIndexFlag = false;
    bool ClickMarketToOrderFlag = true;
    bool ClickHoldToOrderFlag = true;
    int RollTextSpeed = 10;
    std::string DefaultMarketPage;
    std::string ModuleID = "JXModule.Main";
    std::string ModuleCaption = "Zelqora";
    std::string TradeTCPManagerMask = "Trade";
    std::string MarketTCPManagerMask = "Market";
    std::string FTPTCPManagerMask = "FTP";
    std::string OperationTCPManagerMask = "Operation";
    bool ThreeMarketFlag = true;
    int SplitterPercent = 0;
    bool MarketScrollHint = true;
    bool FlatFlag = true;
    bool DispAutoBack = true;
    int QYMoneyType = 0;
    bool FlatMarketFilter = false;
    // Not in the file: replaced at login from the system tables.
    int DaysOfYear = 360;

private:
    std::vector<TKey> Keys_;
    TWordReplace Replace_;
};

} // namespace tactics

class TPriceNumTactic final : public TTacticClass {
public:
    TPriceNumTactic(const TTacticFolders& folders, TParamsBase* owner);
    void Load() override;
    void Save() override;

    bool PriceTactic = false;
    bool NumTactic = false;
    double BuyPriceUp = 5.0;
    double SalePriceDown = 5.0;
    int NumUp = 100000;
    bool BuyMinNumFlag = false;
    bool SaleMinNumFlag = false;
    int BuyMinNum = 100;
    int SaleMinNum = 100;

private:
    std::vector<TKey> Keys_;
};

class TNumTactic final : public TTacticClass {
public:
    TNumTactic(const TTacticFolders& folders, TParamsBase* owner);
    void Load() override;
    void Save() override;

    // 0 filled in by the user, 1 whole position, 2 fixed quantity, 3 fixed money.
    int BuyNumTacticKind = 0;
    int SaleNumTacticKind = 0;
    int BuyNum = 100;
    int SaleNum = 100;
    double BuyOfMoney = 100000.0;

private:
    std::vector<TKey> Keys_;
};

class TShortcutTactic final : public TTacticClass {
public:
    static constexpr int FlagCount = 20;
    static constexpr int CustomKind = 3;
    // The flags the screens read, by index.
    static constexpr int OrderOverMsgBoxFlag = 1, OrderErrorOverMsgBoxFlag = 2,
                         CancelMsgBoxFlag = 7, CancelMsgBox2Flag = 8, CancelOverMsgBoxFlag = 9,
                         CancelErrorOverMsgBoxFlag = 10, NoProcessBarFlag = 16;
    static constexpr std::array<std::string_view, 4> BehaviourSections = {
        "ShortcutNormallyTactic", "ShortCutFastTactic", "ShortcutBestTactic",
        "ShortcutCustomTactic"};

    TShortcutTactic(const TTacticFolders& folders, TParamsBase* owner);
    void Load() override;
    void Save() override;

    int ShortCutKind() const { return ShortCutKind_; }
    // A different kind is stored and its behaviour section read.
    void SetShortCutKind(int kind);
    // The section the behaviour was last read from.
    const std::string& BehaviourSection() const { return BehaviourSection_; }
    // Reads the cursor kind and the flags from the section the kind selects; a kind outside 0
    // to 3 keeps the section chosen before.
    void ReadBehaviour();

    // Index 0 to 19; any other reads false and writes nothing.
    bool GetFlag(int index) const;
    void SetFlag(int index, bool value);
    static std::string_view FlagName(int index);

    int OrderSucceedCursorKind = 0;

private:
    int ShortCutKind_ = 0;
    std::string BehaviourSection_;
    std::array<bool, FlagCount> Flags_{};
    std::vector<TKey> BehaviourKeys_;
};

class TLogsTactic final : public TTacticClass {
public:
    static constexpr int FlagCount = 11;
    // The flags the screens read, by index, and the logs they write.
    static constexpr int OrderLogFlag = 0, CancelLogFlag = 1;
    static constexpr int OrderLogKind = 0, CancelLogKind = 1;

    TLogsTactic(const TTacticFolders& folders, TParamsBase* owner);
    void Load() override;
    void Save() override;

    // Index 0 to 10; any other reads false and writes nothing. Read for every pushed quote.
    bool GetFlag(int index) const {
        return index >= 0 && index < FlagCount && Flags_[static_cast<std::size_t>(index)];
    }
    void SetFlag(int index, bool value);
    static std::string_view FlagName(int index);

    // The file of a log kind 0 to 10 in the user root's "Logs/" folder; empty for another kind.
    std::string GetLogFileName(int kind) const;
    // Into the kind's log; the callers test the kind's flag first.
    void WriteErrorLog(std::string_view text, int kind) const;
    void WriteInfoLog(std::string_view text, int kind) const;

private:
    const TLogsClass& Logs() const;

    std::string UserRoot_;
    std::array<bool, FlagCount> Flags_{};
    std::vector<TKey> Keys_;
};

// Owns the sound alert settings, kept in section "Sound" of the user file only.
class TSoundTactic final : public TTacticClass {
public:
    TSoundTactic(const TTacticFolders& folders, TParamsBase* owner,
                 media::ISoundPlayer& player = media::SystemSoundPlayer());
    void Load() override;
    void Save() override;

    TPlaySound& PlaySound() { return PlaySound_; }

private:
    TPlaySound PlaySound_;
};

class TDownOrderTactic final : public TTacticClass {
public:
    TDownOrderTactic(const TTacticFolders& folders, TParamsBase* owner);
    void Load() override;
    void Save() override;

    bool SystemAutoBack = true;
    bool DisplayHoldQuery = false;
    bool DisplayContQuery = false;
    bool DisplayOrderQuery = true;
    bool DisplayNoContQuery = true;
    bool DisplayHoldTotalQuery = true;
    bool DisplayContTotalQuery = true;
    bool DisplayUnduePactQuery = true;
    bool DisplayPactQuery = true;
    // 0 horizontal, 1 vertical order entry.
    int OrderWayKind = 0;

private:
    std::vector<TKey> Keys_;
};
