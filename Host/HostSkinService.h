#pragma once
// The host's skin as the stand-in keeps it: key=value lines of a skin file. A key the skin does
// not hold answers the default it was asked with.

#include "Host/CountedObject.h"
#include "Module/uHostIntf.h"
#include "Platform/Text/SysUtils.h"

#include <string>
#include <unordered_map>
#include <vector>

class HostSkinService final : public ISkinService, public CountedObject {
public:
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override;
    std::int32_t _AddRef() override { return AddReference(); }
    std::int32_t _Release() override { return DropReference(); }

    // Reads the [Skin] section of the file (UTF-8 or the code page); false with the reason when
    // it cannot be read, keeping what was there.
    bool LoadFile(const std::string& fileName, std::string& error);
    bool LoadFile(const std::string& fileName) {
        std::string error;
        return LoadFile(fileName, error);
    }
    void SetValue(std::string_view key, std::string_view value);
    void Clear() { values_.clear(); }

    void RegisterControl(QWidget* control, std::int32_t value) override;
    vcl::TColor GetColor(std::string_view key, vcl::TColor defaultColor) override;
    std::int32_t GetInteger(std::string_view key, std::int32_t defaultValue) override;
    void GetString(std::string_view key, std::string_view defaultText, std::string& text) override;

    const std::vector<QWidget*>& RegisteredControls() const { return registered_; }

private:
    const std::string* Find(std::string_view key) const;

    std::unordered_map<std::string, std::string, text::TextHash, text::TextEqual> values_;
    std::vector<QWidget*> registered_;
};
