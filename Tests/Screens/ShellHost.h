#pragma once
// The host the navigation and shell tests run against: the stand-in host, the module's data
// beside the test program (the sample guide and its include in the host's folder, the sample
// table files), a fresh common folder with the packed dictionary and a fresh user folder, the
// sample trader's firm, and the skin of the stand-in.

#include "Controls/uUIColors.h"
#include "Host/HostStandIn.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uParamsBase.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Module/uWareInfoFileClass.h"
#include "Platform/Text/CodePage.h"
#include "Screens/uInitTreeView.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <filesystem>
#include <memory>
#include <string>

struct ShellHost {
    TempFolder dir;
    HostStandIn host;

    ShellHost() {
        vcltest::App();
        const std::string bin = std::string(JX_BIN_DIR) + "/";
        host.appPath = bin;
        host.resourcePath = bin + "Resource/";
        host.commonDataPath = dir.Dir() + "common/";
        host.userDataPath = dir.Dir() + "user/";
        std::filesystem::create_directories(host.commonDataPath + "JXModule");
        std::filesystem::copy_file(bin + "Data/JXModule/JXModule.dat",
                                   host.commonDataPath + "JXModule/JXModule.dat");
        host.values["Trade.FirmCtl"] = "0";
        host.values["Trade.TraderID"] = "T0001";
        host.loginRecord.SetText(TLoginRecord::FirmTextAt, TLoginRecord::FirmTextWidth, "华东钢贸");
        host.Skin().LoadFile(std::string(JX_SOURCE_DIR) + "/Data/Skin.ini");
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        SkinService = com::ComPtr<ISkinService>(&host.Skin());
        DataResourceManager = std::make_unique<TDataResourceManager>();
        DataResourceManager->LoadFromFolder(host.resourcePath);
    }
    ~ShellHost() {
        DataResourceManager.reset();
        FreeGuideLoaders();
        FreeSelfParams();
        FreeParams();
        LogManager().Flush();
        ReleaseShareInterfaces();
        UIColors = TUIColorSettings{};
        DownOrderFrameHandle = 0;
    }
    // A user Config.ini, read when the settings object is made.
    void UserConfig(std::string_view lines) const {
        dir.Write("user/JXModule/Config.ini", "[Config]\n" + std::string(lines) + "\n");
    }
    // The general log of the module so far.
    std::string GeneralLog() const {
        LogManager().Flush();
        return text::DecodeFileText(ReadFileBytes(SelfParams().Paths().GetLogFileName())).Text;
    }
};
