// The host's login record and login answer block of any bytes (the first 180 bytes are the
// record, the rest the block): every field reads as whole characters within its width, and the
// login takes the block's firm id, firm name and IP as the fields read.

#include "FuzzSupport.h"
#include "Module/uJXLoginData.h"
#include "Module/uParamsBase.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

void CheckText(const std::string& text, std::size_t width) {
    fuzz::Check(text::IsValidUtf8(text));
    fuzz::Check(text::ToCodePage(text).size() <= width);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TLoginRecord record;
    const std::size_t recordBytes = std::min(size, TLoginRecord::Size);
    std::memcpy(record.Bytes.data(), data, recordBytes);
    CheckText(record.FirmText(), TLoginRecord::FirmTextWidth);
    CheckText(record.TraderID(), TLoginRecord::TraderIDWidth);
    CheckText(record.AccountType(), TLoginRecord::AccountTypeWidth);
    CheckText(record.ModuleCaption(), TLoginRecord::ModuleCaptionWidth);
    (void)record.ScrollInterval();
    (void)record.BigScreenFlag();
    (void)record.TitleBarFlag();
    // A text written into a field reads back as its whole characters that fit (in the code page:
    // a character it lacks is written as its stand-in).
    TLoginRecord written;
    const std::string caption = record.ModuleCaption() + record.FirmText();
    written.SetText(TLoginRecord::ModuleCaptionAt, TLoginRecord::ModuleCaptionWidth, caption);
    const std::string back = written.ModuleCaption();
    CheckText(back, TLoginRecord::ModuleCaptionWidth);
    fuzz::Check(text::ToCodePage(caption).starts_with(text::ToCodePage(back)));

    const std::span<const std::uint8_t> block(data + recordBytes, size - recordBytes);
    for (const TLoginAnswerField field : {LoginFirmID, LoginFirmName, LoginIP}) {
        const std::string value = LoginAnswerText(block, field);
        fuzz::Check(text::IsValidUtf8(value));
        fuzz::Check(value == text::Trim(value));
    }

    HostStandIn& host = fuzz::Host();
    static const bool folders = [&host] {
        const auto root = fuzz::Folder() / "Login";
        host.commonDataPath = (root / "Common").string() + "/";
        host.userDataPath = (root / "User").string() + "/";
        host.resourcePath = (root / "Resource").string() + "/";
        std::filesystem::create_directories(root / "Common/JXModule");
        std::filesystem::copy_file(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml",
                                   root / "Common/JXModule/JXModule.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        return true;
    }();
    (void)folders;
    host.loginRecord = record;
    host.loginAnswer.assign(block.begin(), block.end());
    host.values["Trade.TraderID"] = record.TraderID();
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    BeginLogin();
    if (!block.empty()) {
        const TUserClass& user = Params().User();
        fuzz::Check(user.FirmID == LoginAnswerText(block, LoginFirmID));
        fuzz::Check(user.FirmName == LoginAnswerText(block, LoginFirmName));
        fuzz::Check(user.IP == LoginAnswerText(block, LoginIP));
        fuzz::Check(user.TraderID == record.TraderID());
    }
    EndLogin();
    ReleaseShareInterfaces();
    return 0;
}
