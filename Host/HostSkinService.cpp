/*
 * Holds skin settings as text in a map and converts them when they are asked for. LoadFile passes
 * the lines of the [Skin] section to SetValue, and the getters look keys up through Find, falling
 * back to the caller's default.
 */
#include "Host/HostSkinService.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <sstream>

com::HRESULT HostSkinService::QueryInterface(const com::TGUID& iid, void** obj) {
    if (!obj)
        return com::E_NOINTERFACE;
    if (iid == ISkinService::IID || iid == com::IInterface::IID) {
        *obj = static_cast<ISkinService*>(this);
        return com::S_OK;
    }
    *obj = nullptr;
    return com::E_NOINTERFACE;
}

bool HostSkinService::LoadFile(const std::string& fileName, std::string& error) {
    std::string bytes;
    if (!text::ReadRegularFile(fileName, bytes, error))
        return false;
    const std::string content = text::DecodeFileText(bytes).Text;
    std::istringstream lines(content);
    std::string line;
    // Lines before the first section header are ignored, as are those of other sections; a second
    // [Skin] header switches reading on again.
    bool inSkin = false;
    while (std::getline(lines, line)) {
        const std::string t = text::Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            inSkin =
                text::SameText(text::Trim(std::string_view(t).substr(1, t.size() - 2)), "Skin");
            continue;
        }
        // Only the first "=" splits the line, so "Font=a=b" stores "a=b" under "Font".
        const auto eq = t.find('=');
        if (!inSkin || eq == std::string::npos)
            continue;
        // Loading adds to the map: a repeated key takes the newer value, and keys from an earlier
        // file stay until Clear is called.
        SetValue(text::Trim(std::string_view(t).substr(0, eq)),
                 text::Trim(std::string_view(t).substr(eq + 1)));
    }
    return true;
}

void HostSkinService::SetValue(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
}

// The pointer leads into the map, so it must not be kept across a Clear.
const std::string* HostSkinService::Find(std::string_view key) const {
    const auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &it->second;
}

void HostSkinService::RegisterControl(QWidget* control, std::int32_t) {
    registered_.push_back(control);
}

vcl::TColor HostSkinService::GetColor(std::string_view key, vcl::TColor defaultColor) {
    const std::string* v = Find(key);
    if (!v)
        return defaultColor;
    // A value that is no colour is treated like a missing key.
    return vcl::TryStringToColor(*v).value_or(defaultColor);
}

std::int32_t HostSkinService::GetInteger(std::string_view key, std::int32_t defaultValue) {
    const std::string* v = Find(key);
    std::int32_t n = 0;
    return v && text::TryStrToInt(*v, n) ? n : defaultValue;
}

void HostSkinService::GetString(std::string_view key, std::string_view defaultText,
                                std::string& text) {
    const std::string* v = Find(key);
    // A key held with an empty value answers empty text, not the default.
    text = v ? *v : std::string(defaultText);
}
