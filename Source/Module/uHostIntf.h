#pragma once
// What the module and its host say to each other: the host interface and its services, the
// connection services and their receivers, the login record and the parameter block of named
// host calls. The module and the host stand-in both include this header.

#include "Module/uPacketClass.h"
#include "Platform/Com/Interface.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/Graphics.h"
#include "Platform/Win/Messages.h"

#include <algorithm>
#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class QObject;
class QWidget;
namespace data {
class TDataSet;
}

// Frees a form the way its class frees it, so the form's own destruction runs in full.
struct TFormDeleter {
    void (*Free)(QWidget* form) = nullptr;
    void operator()(QWidget* form) const {
        if (form && Free)
            Free(form);
    }
};
using TFormPtr = std::unique_ptr<QWidget, TFormDeleter>;

// A class reference from which the host makes a form. The form must be freed while the module
// that made it is loaded.
class TFormClass {
public:
    virtual ~TFormClass() = default;
    virtual std::string_view ClassName() const = 0;
    // A form without an owner; with a parent it shows inside that widget.
    virtual TFormPtr CreateForm(QWidget* parent) const = 0;
};

// Kinds of a TDataInfo: what goes in, and the flags the host adds on return.
enum : std::uint8_t {
    dikText = 2,
    dikStrings = 16,
    dikHasDataSet = 8,
    dikHasForm = 16,
};

// The parameter block of named host calls.
struct TDataInfo {
    std::string Name;
    std::uint8_t Kind = 0;
    std::string Text; // the text argument, or the host's error text after a failed call
    std::span<const std::uint8_t> Buffer; // a raw block owned by the host, with its size
    std::shared_ptr<data::TDataSet> DataSet;
    // A string list going in; a form coming back, as a std::shared_ptr<QWidget> whose deleter
    // is the host's TFormDeleter.
    std::any Obj;
    com::ComPtr<com::IInterface> Intf;
};

// The login record the host keeps for the logged-in user. Only the fields below are read;
// texts are in the system code page, NUL-padded within their width.
struct TLoginRecord {
    static constexpr std::size_t Size = 180;

    static constexpr std::size_t BigScreenFlagAt = 9;
    static constexpr std::size_t QuotePaneHiddenAt = 10;
    static constexpr std::size_t QueryGridFlagAt = 28;
    static constexpr std::size_t FirmTextAt = 80, FirmTextWidth = 24;
    static constexpr std::size_t TraderIDAt = 104, TraderIDWidth = 8;
    static constexpr std::size_t AccountTypeAt = 112, AccountTypeWidth = 8;
    static constexpr std::size_t ScrollIntervalAt = 120;
    static constexpr std::size_t TitleBarFlagAt = 141;
    static constexpr std::size_t ModuleCaptionAt = 148, ModuleCaptionWidth = 32;

    std::array<std::uint8_t, Size> Bytes{};

    std::uint8_t ByteAt(std::size_t offset) const { return offset < Size ? Bytes[offset] : 0; }
    std::int32_t IntegerAt(std::size_t offset) const;                // little-endian
    std::string TextAt(std::size_t offset, std::size_t width) const; // UTF-8
    void SetByte(std::size_t offset, std::uint8_t value);
    void SetInteger(std::size_t offset, std::int32_t value);
    void SetText(std::size_t offset, std::size_t width, std::string_view utf8);

    std::uint8_t BigScreenFlag() const { return ByteAt(BigScreenFlagAt); }
    std::uint8_t QuotePaneHidden() const { return ByteAt(QuotePaneHiddenAt); }
    std::uint8_t QueryGridFlag() const { return ByteAt(QueryGridFlagAt); }
    std::string FirmText() const { return TextAt(FirmTextAt, FirmTextWidth); }
    std::string TraderID() const { return TextAt(TraderIDAt, TraderIDWidth); }
    std::string AccountType() const { return TextAt(AccountTypeAt, AccountTypeWidth); }
    std::int32_t ScrollInterval() const { return IntegerAt(ScrollIntervalAt); }
    std::uint8_t TitleBarFlag() const { return ByteAt(TitleBarFlagAt); }
    std::string ModuleCaption() const { return TextAt(ModuleCaptionAt, ModuleCaptionWidth); }
};

inline std::int32_t TLoginRecord::IntegerAt(std::size_t offset) const {
    if (offset + 4 > Size)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bytes[offset]) |
                                     static_cast<std::uint32_t>(Bytes[offset + 1]) << 8 |
                                     static_cast<std::uint32_t>(Bytes[offset + 2]) << 16 |
                                     static_cast<std::uint32_t>(Bytes[offset + 3]) << 24);
}

inline std::string TLoginRecord::TextAt(std::size_t offset, std::size_t width) const {
    if (offset >= Size)
        return {};
    width = std::min(width, Size - offset);
    std::size_t n = 0;
    while (n < width && Bytes[offset + n] != 0)
        ++n;
    return text::FromCodePage(
        std::string_view(reinterpret_cast<const char*>(Bytes.data() + offset), n));
}

inline void TLoginRecord::SetByte(std::size_t offset, std::uint8_t value) {
    if (offset < Size)
        Bytes[offset] = value;
}

inline void TLoginRecord::SetInteger(std::size_t offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        SetByte(offset + i, static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes the text in the code page, cut to the width on a whole character.
inline void TLoginRecord::SetText(std::size_t offset, std::size_t width, std::string_view utf8) {
    if (offset >= Size)
        return;
    width = std::min(width, Size - offset);
    std::string bytes = text::ToCodePage(utf8);
    while (bytes.size() > width) {
        // drop the last character of the UTF-8 text and convert again
        std::size_t cut = utf8.size();
        do
            --cut;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80);
        utf8 = utf8.substr(0, cut);
        bytes = text::ToCodePage(utf8);
    }
    std::fill_n(Bytes.begin() + static_cast<std::ptrdiff_t>(offset), width, std::uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The host value that holds the host application's version text ("1.2.3.4"): Linux executables
// carry no version resource.
inline constexpr std::string_view HostVersionKey = "Host.Version";

// Identifiers the host publishes.
inline constexpr com::TGUID IID_IDataReceiver =
    com::MakeGUID("{022E95F5-A130-4E18-9B70-213727B1FF2B}");
inline constexpr com::TGUID IID_ITCPService =
    com::MakeGUID("{A8416CDF-AD6F-4AB1-9C84-98941E732B21}");
inline constexpr com::TGUID IID_IModuleFrame =
    com::MakeGUID("{03C2AA86-1C26-4F46-A69E-EB422DD46648}");
inline constexpr com::TGUID IID_IModuleInfo =
    com::MakeGUID("{2919B7D3-5AC3-426D-A4CE-41458AC41071}");
inline constexpr com::TGUID IID_IKAVROPluginService =
    com::MakeGUID("{973EC64B-D27A-46B1-A2B0-F644FF2DCA23}");
// The host's own interfaces publish no identifier; these are the stand-in's.
inline constexpr com::TGUID IID_ISkinService =
    com::MakeGUID("{6E0A2C61-4B8E-4F0C-9A51-3C1D2E7B9F10}");
inline constexpr com::TGUID IID_IMessageCenter =
    com::MakeGUID("{B3F1D7A2-5C4E-4A9B-8E21-7D6C5B4A3F20}");
inline constexpr com::TGUID IID_IModuleHost =
    com::MakeGUID("{4D2C8B1E-9F3A-4E6D-B7C5-1A2B3C4D5E30}");

// Implemented by every data object: the connection service hands over pushed packets here.
class IDataReceiver : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_IDataReceiver;
    // The packet stays the caller's: whatever is kept is copied before returning.
    virtual void ReceivePacket(TSocketPacket& packet) = 0;

protected:
    ~IDataReceiver() = default;
};

// One named connection channel of the host ("Trade", "Market", "FTP", "Operation").
class ITCPService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_ITCPService;
    virtual void RegisterCommands(com::IInterface* receiver,
                                  std::span<const std::uint16_t> commands) = 0;
    virtual void RegisterCommand(com::IInterface* receiver, std::uint16_t command) = 0;
    virtual void UnregisterCommands(com::IInterface* receiver) = 0;
    virtual void AttachReceiver(com::IInterface* receiver) = 0;
    virtual void DetachReceiver(com::IInterface* receiver) = 0;
    virtual bool Connected() = 0;
    virtual bool SendAndWait(TSocketPacket& request, TSocketPacket& answer) = 0;
    virtual void GetLastError(std::string& text) = 0;

protected:
    ~ITCPService() = default;
};

// Declared beside the module-wide interfaces; the module never calls it.
class IKAVROPluginService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_IKAVROPluginService;

protected:
    ~IKAVROPluginService() = default;
};

class ISkinService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_ISkinService;
    virtual void RegisterControl(QWidget* control, std::int32_t value) = 0;
    virtual vcl::TColor GetColor(std::string_view key, vcl::TColor defaultColor) = 0;
    virtual std::int32_t GetInteger(std::string_view key, std::int32_t defaultValue) = 0;
    virtual void GetString(std::string_view key, std::string_view defaultText,
                           std::string& text) = 0;

protected:
    ~ISkinService() = default;
};

class IMessageCenter : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_IMessageCenter;
    // The host then sends each listed broadcast to `wnd`.
    virtual void Subscribe(win::HWND wnd, std::span<const win::UINT> messages) = 0;
    virtual void Broadcast(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) = 0;

protected:
    ~IMessageCenter() = default;
};

class IModuleHost : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_IModuleHost;
    virtual void RegisterModule(com::IInterface* module) = 0;
    virtual void RegisterFormClass(std::string_view name, const TFormClass* formClass) = 0;
    virtual void GetService(std::string_view name, com::ComPtr<ITCPService>& service) = 0;
    virtual bool CallFunction(std::string_view name, std::string_view text, TDataInfo& info) = 0;
    virtual void GetData(std::string_view name, TDataInfo& info) = 0;
    virtual void GetValue(std::string_view key, std::string& value) = 0;
    virtual void ShowInfo(std::string_view text) = 0;
    virtual void ShowError(std::string_view text) = 0;
    virtual std::int32_t Ask(std::string_view text, std::int32_t kind) = 0;
    virtual void ShowStatus(std::string_view text, std::int32_t level) = 0;
    virtual void GridNotify(std::string_view notice) = 0;
    virtual void QueryNotify(std::int32_t a, std::int32_t b) = 0;
    virtual void GetAppPath(std::string& path) = 0;
    virtual void GetCommonDataPath(std::string& path) = 0;
    virtual void GetUserDataPath(std::string& path) = 0;
    virtual void GetResourcePath(std::string& path) = 0;
    virtual QObject* GetApplication() = 0;
    virtual QObject* GetScreen() = 0;
    virtual void GetSkinService(com::ComPtr<ISkinService>& service) = 0;
    virtual void GetMessageCenter(com::ComPtr<IMessageCenter>& center) = 0;
    virtual text::TDateTime GetSysDate() = 0;
    virtual void GetCountDate(std::string& date) = 0;
    virtual const TLoginRecord* GetLoginRecord() = 0;
    virtual void OrderTreeNotify(std::string_view text) = 0;
    virtual void EnterFullScreen() = 0;
    virtual void LeaveFullScreen() = 0;
    virtual void MarketSettingsNotify(std::int32_t a, std::int32_t b, std::int32_t c) = 0;

protected:
    ~IModuleHost() = default;
};

// The module object's face towards the host.
class IModuleFrame : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_IModuleFrame;
    virtual const TFormClass* GetMainFormClass() = 0;
    virtual void MainFormResized() = 0;
    virtual void Reserved() = 0;
    virtual void RelayoutMainForm() = 0;
    virtual void RefreshStatusText(std::string& text) = 0;
    virtual void GetTradeTimeText(std::string& text) = 0;
    virtual void GetModuleCaption(std::string& text) = 0;
    virtual bool QueryFlagA() = 0;
    virtual bool QueryFlagB() = 0;
    virtual void GetModuleCode(std::string& text) = 0;

protected:
    ~IModuleFrame() = default;
};

class IModuleInfo : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_IModuleInfo;
    virtual void GetModuleID(std::string& text) = 0;

protected:
    ~IModuleInfo() = default;
};

// The library's exports.
extern "C" {
using TInterfaceVersionProc = const char* (*)();
using TInitModuleProc = void (*)(IModuleHost* host, std::int32_t value);
}
