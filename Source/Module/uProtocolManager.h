#pragma once
// Request bodies and command codes from the dictionary's protocol entries: each usable field
// takes the caller's value, a placeholder's value, a default text or a formula's result.

#include "Module/uXMLManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TProtocolManager : public TProtocolXML {
public:
    static constexpr int ModePairs = 0;      // NAME=value items joined by byte 1
    static constexpr int ModeFixedWidth = 1; // right-aligned fields of FieldSize bytes

    explicit TProtocolManager(std::string_view fileName);
    TProtocolManager(std::shared_ptr<xml::TXmlDocument> document, std::string fileName);

    // Command = (MainType & 0xFF) << 8 | (SubType & 0xFF), and the body. A protocol not in the
    // dictionary, or a field whose formula does not evaluate, gives false, an empty body and
    // command 0, with the reason in `error`.
    bool GetRequest(std::string_view protocolID, std::string_view params, std::string& body,
                    std::uint16_t& command, std::string& error) const;
    bool BuildRequest(std::string_view protocolID, std::string_view params, std::string& body,
                      std::string& error) const;
    // The body, or empty when it cannot be built (query frames take a protocol's default body).
    std::string BuildRequest(std::string_view protocolID, std::string_view params = {}) const;
    // The value to send for a field with a non-empty expression.
    bool EvaluateField(std::string_view expression, std::string_view value, std::string& result,
                       std::string& error) const;
    // The formula's value as a decimal text with "." (up to 15 significant digits).
    static bool CalcFormula(std::string_view formula, std::string& result, std::string& error);
    // The placeholder inside `text`: from the last `open` character to the next `close`,
    // without blanks or control characters; empty without an `open` character.
    static std::string ExtractTag(std::string_view text, char open, char close);

    int Mode = ModePairs;
    bool SkipEmptyOptional = true;

    enum class TPlaceholder : std::uint8_t {
        None,
        TraderID,
        FirmID,
        FirmName,
        TradePwd,
        IP,
        MAC,
        SubNo,
        Ver,
        SysDate,
        CountDate,
        AppPath,
        PackDate,
        PackTime,
        FormatDate,
        FormatTime
    };
    // The placeholder an expression names, None for a formula or a default text.
    static TPlaceholder PlaceholderOf(std::string_view expression);

private:
    bool EvaluateField(std::string_view expression, TPlaceholder placeholder,
                       std::string_view value, std::string& result, std::string& error) const;
    bool PlaceholderValue(TPlaceholder placeholder, std::string_view value,
                          std::string& result) const;
    void ClassifyFields();

    // The placeholder of every item of every entry, found once: entries do not change.
    std::vector<std::vector<TPlaceholder>> placeholders_;
};
