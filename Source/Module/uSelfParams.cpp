#include "Module/uSelfParams.h"

#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Module/uXMLManager.h"
#include "Platform/Text/Format.h"

namespace {

std::unique_ptr<TSelfParams>& SelfParamsSlot() {
    static std::unique_ptr<TSelfParams> slot;
    return slot;
}

} // namespace

TSelfBaseParams::TSelfBaseParams() {
    std::string common, user;
    if (ModuleHost) {
        ModuleHost->GetCommonDataPath(common);
        ModuleHost->GetUserDataPath(user);
    }
    Paths().StoreDataFolders(common, user);
    Paths().SetModuleName(ModuleName);
    CreateDictionaries();
}

// The tactics go before the parameters they belong to.
TSelfBaseParams::~TSelfBaseParams() {
    downOrderTactic_.reset();
    logsTactic_.reset();
    soundTactic_.reset();
    shortcutTactic_.reset();
    numTactic_.reset();
    priceNumTactic_.reset();
    config_.reset();
}

void TSelfBaseParams::CreateDictionaries() {
    try {
        TParams::CreateDictionaries();
    } catch (const EDictionaryError&) {
        // Already shown and logged; the tactics do not need the dictionary.
    }
    const TTacticFolders folders = TacticFolders();
    config_ = std::make_unique<tactics::TConfig>(
        folders, this, [](std::string_view s) { return WordReplace().Replace(s); });
    priceNumTactic_ = std::make_unique<TPriceNumTactic>(folders, this);
    numTactic_ = std::make_unique<TNumTactic>(folders, this);
    shortcutTactic_ = std::make_unique<TShortcutTactic>(folders, this);
    soundTactic_ = std::make_unique<TSoundTactic>(folders, this);
    logsTactic_ = std::make_unique<TLogsTactic>(folders, this);
    downOrderTactic_ = std::make_unique<TDownOrderTactic>(folders, this);
    Logs().LogFileName = Paths().GetLogFileName();
    // The keys of a settings file that cannot be read keep their defaults; the log says why.
    for (const auto& [file, reason] : config_->UnreadableFiles())
        Logs().WriteLog(text::FormatText("配置文件[%s]读取失败,原因:%s", {file, reason}));
}

TTacticFolders TSelfBaseParams::TacticFolders() const {
    // Without roots (the host gave no folders) the files lie where the dictionary is looked for.
    const TPathsBase* common = Paths().CommonRoot();
    const TPathsBase* user = Paths().UserRoot();
    const std::string fallback = Paths().FallbackFolder();
    return {common ? common->RootPath() : fallback, user ? user->RootPath() : fallback};
}

const TLoginRecord* TSelfBaseParams::GetLoginRecord() const {
    return ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
}

TSelfParams& SelfParams() {
    auto& slot = SelfParamsSlot();
    if (!slot)
        slot = std::make_unique<TSelfParams>();
    return *slot;
}

TSelfParams* ExistingSelfParams() {
    return SelfParamsSlot().get();
}

void FreeSelfParams() {
    SelfParamsSlot().reset();
}
