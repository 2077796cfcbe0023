#pragma once
// The module's settings object: the parameters with the folders under the host's data folders,
// the dictionaries and the Config.ini tactics.

#include "Module/uParamsBase.h"
#include "Module/uTacticClass.h"

#include <memory>
#include <string_view>

class TSelfBaseParams : public TParams {
public:
    static constexpr std::string_view ModuleName = "JXModule";

    // Takes the data folders from the host, builds the roots under the module name, then loads
    // the dictionaries and the tactics.
    TSelfBaseParams();
    ~TSelfBaseParams() override;

    // The dictionaries, then the tactics, then the general log's file name. A dictionary that
    // cannot be loaded has been shown and logged; the settings are made all the same.
    void CreateDictionaries() override;

    // The folders of the two Config.ini files: the common and the user root.
    TTacticFolders TacticFolders() const;

    tactics::TConfig& Config() const { return *config_; }
    TPriceNumTactic& PriceNumTactic() const { return *priceNumTactic_; }
    TNumTactic& NumTactic() const { return *numTactic_; }
    TShortcutTactic& ShortcutTactic() const { return *shortcutTactic_; }
    TSoundTactic& SoundTactic() const { return *soundTactic_; }
    TLogsTactic& LogsTactic() const { return *logsTactic_; }
    TDownOrderTactic& DownOrderTactic() const { return *downOrderTactic_; }

    // The host's login record; null without a host.
    const TLoginRecord* GetLoginRecord() const;

private:
    std::unique_ptr<tactics::TConfig> config_;
    std::unique_ptr<TPriceNumTactic> priceNumTactic_;
    std::unique_ptr<TNumTactic> numTactic_;
    std::unique_ptr<TShortcutTactic> shortcutTactic_;
    std::unique_ptr<TSoundTactic> soundTactic_;
    std::unique_ptr<TLogsTactic> logsTactic_;
    std::unique_ptr<TDownOrderTactic> downOrderTactic_;
};

class TSelfParams final : public TSelfBaseParams {};

// The settings, made on first use.
TSelfParams& SelfParams();
// The settings when they are made; null otherwise (never makes them).
TSelfParams* ExistingSelfParams();
// Frees them (at logout, before Params); the next use makes new ones.
void FreeSelfParams();
