#include "Module/uProtocolManager.h"

#include "Host/HostStandIn.h"
#include "Module/uParamsBase.h"
#include "Module/uShare.h"
#include "Platform/Text/DateTime.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each protocol serves one rule: PL_ABC mixes required, optional and unusable fields and spells
// true in three ways, PL_OPT has no required field, PL_EXPR carries expressions and type numbers
// above one byte, PL_BAD divides by zero and PL_FIXED gives field widths.
constexpr std::string_view Protocols = R"(<Root><Protocol>
  <P Code="PL_ABC" MainType="40" SubType="49">
    <F EntityID="a" Usable="true" Need="true"/>
    <F EntityID="b" Usable="1" Need="1"/>
    <F EntityID="c" Usable="TRUE"/>
    <F EntityID="hidden" Usable="false" Need="true"/>
  </P>
  <P Code="PL_OPT"><F EntityID="x" Usable="true"/><F EntityID="y" Usable="true"/></P>
  <P Code="PL_EXPR" MainType="300" SubType="257">
    <F EntityID="PCODE" Usable="true" Need="true"/>
    <F EntityID="APPMONEY" Usable="true" Need="true" Expressions=":=*100"/>
    <F EntityID="DATE" Usable="true" Need="true" Expressions="&lt;yyyymmdd&gt;"/>
    <F EntityID="KIND" Usable="true" Need="true" Expressions="0"/>
  </P>
  <P Code="PL_BAD"><F EntityID="N" Usable="true" Need="true" Expressions=":=/0"/></P>
  <P Code="PL_FIXED"><F EntityID="a" Usable="true" FieldSize="5"/><F EntityID="b" Usable="true" FieldSize="2"/></P>
</Protocol></Root>)";

class ProtocolManager : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        FreeParams();
        file = dir.Write("JXModule.dat", Protocols);
        manager = std::make_unique<TProtocolManager>(file);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the manager first, then the parameters, then
        // the host they may have used.
        manager.reset();
        FreeParams();
        // The global pointer refers to a member of this fixture, so it must be cleared before that
        // member is destroyed.
        ModuleHost.Reset();
    }
    // A failed build is reported with the manager's own error text, but the test goes on, since
    // EXPECT does not return.
    std::string Body(std::string_view id, std::string_view params) {
        std::string body, error;
        EXPECT_TRUE(manager->BuildRequest(id, params, body, error)) << error;
        return body;
    }
    std::string Field(std::string_view expression, std::string_view value) {
        std::string result, error;
        EXPECT_TRUE(manager->EvaluateField(expression, value, result, error)) << error;
        return result;
    }

    HostStandIn host;
    TempFolder dir;
    std::string file;
    std::unique_ptr<TProtocolManager> manager;
};

TEST_F(ProtocolManager, RequiredThenOptionalParts) {
    struct Case {
        std::string_view id, params, body;
    };
    // Required fields come first, each as NAME=value closed by \x01; one more \x01 ends that
    // group, and the optional fields that have a value follow. The literals are split after \x01
    // because a hex escape swallows all hex digits behind it: "\x01B=2" would start with the
    // single byte 0x1B.
    const Case cases[] = {
        {"PL_ABC",
         "A=1\x01"
         "B=2\x01"
         "C=3",
         "A=1\x01"
         "B=2\x01\x01"
         "C=3\x01"},
        {"PL_ABC", "a=1,b=2",
         "A=1\x01"
         "B=2\x01\x01"}, // no optional field
        {"PL_ABC", "",
         "A=\x01"
         "B=\x01\x01"}, // required fields go even blank
        {"PL_ABC", "c=3,hidden=9",
         "A=\x01"
         "B=\x01\x01"
         "C=3\x01"},            // unusable never sent
        {"PL_OPT", "", "\x01"}, // all optional and blank
        {"PL_OPT", "\"X= a b \"",
         "\x01"
         "X=a b\x01"}, // a quoted item, trimmed value
        {"PL_OPT", "X=a b",
         "\x01"
         "X=a\x01"}, // a blank ends an item
        {"pl_opt", "y=2,Y=3",
         "\x01"
         "Y=2\x01"}, // first of a name, any case
        {"PL_ABC", "a,a=1,b",
         "A=1\x01"
         "B=\x01\x01"}, // an item without "=" has no name
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(c.id, c.params), c.body) << c.id << " " << c.params;
}

TEST_F(ProtocolManager, CommandAndUnknownProtocols) {
    std::string body, error;
    std::uint16_t command = 0;
    ASSERT_TRUE(manager->GetRequest("PL_ABC", "A=1", body, command, error));
    // MainType is the high byte and SubType the low one: 40 * 256 + 49 = 10289.
    EXPECT_EQ(command, 10289);
    ASSERT_TRUE(manager->GetRequest("PL_EXPR", "", body, command, error));
    // Each type is cut to its low byte first: 300 becomes 44 and 257 becomes 1, so the command is
    // 44 * 256 + 1 = 11265.
    EXPECT_EQ(command, (300 & 0xFF) << 8 | (257 & 0xFF));
    // The last of these shows that the identifier is not trimmed, although its case does not
    // matter.
    for (std::string_view id : {"PL_NONE", "", " PL_ABC"}) {
        // Old values are planted so that the checks below prove a failed call clears both outputs.
        body = "old";
        command = 7;
        EXPECT_FALSE(manager->GetRequest(id, "A=1", body, command, error)) << id;
        EXPECT_EQ(body, "");
        EXPECT_EQ(command, 0);
    }
    EXPECT_EQ(manager->BuildRequest("PL_NONE"), "");
}

TEST_F(ProtocolManager, FieldsWithExpressions) {
    // Both \x01 and a comma separate the parameters. The formula ":=*100" is put behind the value,
    // 12.5*100 = 1250; the date placeholder drops the dashes; KIND is not given, so its expression
    // "0" serves as the default.
    EXPECT_EQ(Body("PL_EXPR", "PCODE=A1\x01"
                              "APPMONEY=12.5,date=2024-01-31"),
              "PCODE=A1\x01"
              "APPMONEY=1250\x01"
              "DATE=20240131\x01"
              "KIND=0\x01\x01");
    // a blank value for a formula is "0"
    EXPECT_EQ(Body("PL_EXPR", ""), "PCODE=\x01"
                                   "APPMONEY=0\x01"
                                   "DATE=\x01"
                                   "KIND=0\x01\x01");
}

TEST_F(ProtocolManager, AFormulaThatFailsFailsTheRequest) {
    std::string body = "old", error;
    std::uint16_t command = 5;
    EXPECT_FALSE(manager->GetRequest("PL_BAD", "N=1", body, command, error));
    EXPECT_EQ(body, "");
    EXPECT_EQ(command, 0);
    // The message names the field and shows the formula with the value already in front: 1 and
    // ":=/0" make 1/0.
    EXPECT_EQ(error, "字段[N]公式[1/0]计算失败,原因:除数为零");
    EXPECT_EQ(manager->BuildRequest("PL_BAD", "N=1"), "");
}

TEST_F(ProtocolManager, Formulas) {
    struct Case {
        std::string_view expression, value, result;
    };
    // The value is pasted before the rest as text and the whole is then evaluated: 2 with ":=+3*4"
    // is 2+3*4 = 14, because the product goes first, and 10 with ":=-4-3" runs from left to right
    // to 3. Brackets in the value are honoured, so (2+3)*4 is 20.
    const Case cases[] = {
        {":=*100", "12.5", "1250"}, {":=+3*4", "2", "14"}, {":=*4", "(2+3)", "20"},
        {":=-4-3", "10", "3"},      {":=/4", "1", "0.25"}, {":=*2", "-5", "-10"},
        {":=*100", " ", "0"},       {":=", "7", "7"},      {":=/3", "1", "0.333333333333333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field(c.expression, c.value), c.result) << c.value << c.expression;
    std::string result, error;
    EXPECT_FALSE(manager->EvaluateField(":=-3", "(1+2)", result, error));
    // A blank inside the formula makes the evaluation fail.
    EXPECT_FALSE(manager->EvaluateField(":=+ 1", "1", result, error));
}

TEST_F(ProtocolManager, Placeholders) {
    TParams& params = Params();
    params.User().TraderID = "T001";
    params.User().FirmID = "F01";
    params.User().FirmName = "某公司";
    params.User().IP = "10.0.0.2";
    // The password placeholder is answered from the host's values, while the trader, firm and
    // address come from the shared user parameters.
    host.values["Trade.Password"] = "secret";
    host.appPath = "/opt/host/";
    host.countDate = "20240130";
    host.sysDate = text::EncodeDate(2024, 1, 31);
    host.appVersion = "2.3.40.5";
    struct Case {
        std::string_view expression, value, result;
    };
    // A known name placeholder overrides the given value, so "x" still yields T001. The date and
    // time patterns instead reformat the given value. An unknown tag or plain text is only a
    // default: it is returned when the value is blank, and otherwise the value passes through
    // untrimmed.
    const Case cases[] = {
        {"<TRADERID>", "x", "T001"},
        {"<firmid>", "", "F01"},
        {"<FIRMNAME>", "", "某公司"},
        {"<TRADPWD>", "", "secret"},
        {"< I P >", "", "10.0.0.2"},
        {"<SUBNO>", "", "00000"},
        {"<VER>", "", "2.3.40.5"},
        {"<SYSDATE>", "", "20240131"},
        {"<COUNTDATE>", "", "20240130"},
        {"<APPPATH>", "", "/opt/host/"},
        {"<yyyymmdd>", "2024-01-31", "20240131"},
        {"<hhmmss>", "09:30:00", "093000"},
        {"<yyyy-mm-dd>", "20240131", "2024-01-31"},
        {"<hh:mm:ss>", "093000", "09:30:00"},
        {"<UNKNOWN>", "", "<UNKNOWN>"},
        {"<UNKNOWN>", "v", "v"},
        {"default", "", "default"},
        {"default", " given ", " given "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field(c.expression, c.value), c.result) << c.expression;
    EXPECT_EQ(Field("<MAC>", ""), params.SystemInfo().MacAddress());
    // Without a version from the host, a fixed text takes its place.
    host.appVersion.clear();
    EXPECT_EQ(Field("<VER>", ""), "65535.65535.65535.65535");
}

TEST_F(ProtocolManager, ExtractTag) {
    struct Case {
        std::string_view text, tag;
    };
    // The tag runs from the last opening character before the closing one, so "a<b<c>d" gives
    // "<c>". Blanks and tabs inside are dropped, and a text that is never closed yields everything
    // from the opening character on.
    const Case cases[] = {
        {"<IP>", "<IP>"}, {"< IP >", "<IP>"}, {"a<b<c>d", "<c>"},
        {"no tag", ""},   {"<open", "<open"}, {"x<a b\tc>y>", "<abc>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TProtocolManager::ExtractTag(c.text, '<', '>'), c.tag) << c.text;
}

// The placeholder an expression names is the one its tag, as ExtractTag finds it, spells without
// regard to case: long texts, blanks and control bytes inside, several '<', none at all.
TEST_F(ProtocolManager, PlaceholderOfNamesTheExtractedTag) {
    using P = TProtocolManager::TPlaceholder;
    const std::pair<std::string_view, P> tags[] = {
        {"<TRADERID>", P::TraderID},
        {"<FIRMID>", P::FirmID},
        {"<FIRMNAME>", P::FirmName},
        {"<TRADPWD>", P::TradePwd},
        {"<IP>", P::IP},
        {"<MAC>", P::MAC},
        {"<SUBNO>", P::SubNo},
        {"<VER>", P::Ver},
        {"<SYSDATE>", P::SysDate},
        {"<COUNTDATE>", P::CountDate},
        {"<APPPATH>", P::AppPath},
        {"<yyyymmdd>", P::PackDate},
        {"<hhmmss>", P::PackTime},
        {"<yyyy-mm-dd>", P::FormatDate},
        {"<hh:mm:ss>", P::FormatTime},
    };
    // Works out the answer the slow way, by comparing the extracted tag with the table above.
    // Formulas are ruled out first, so ":=<IP>" names no placeholder even though it contains a
    // valid tag.
    const auto expected = [&](std::string_view expression) {
        if (expression.starts_with(":="))
            return P::None;
        const std::string tag = TProtocolManager::ExtractTag(expression, '<', '>');
        for (const auto& [name, kind] : tags)
            if (text::SameText(tag, name))
                return kind;
        return P::None;
    };
    std::vector<std::string> expressions = {
        "",
        "0",
        "default",
        ":=*100",
        ":=<IP>",
        "<IP",
        "IP>",
        "<>",
        "<<IP>",
        "<IP>>",
        "<I<IP>",
        "< ip >",
        "<\tTrader\x01ID\n>",
        "x<MAC>y<VER>",
        "<MAC><VER>",
        "<yyyy-MM-DD>",
        "<hh:mm:ss",
        "<HH:MM:SS>",
        "  <SubNo>  ",
        "<SUBNOX>",
        "<SUBN>",
        "<交易员>",
        "<IP>交易",
        "<" + std::string(14, ' ') + "IP>",
        "<" + std::string(40, 'A') + ">",
        "<" + std::string(40, 'A') + "<IP>",
        "<COUNTDATE" + std::string(6, 'X') + ">",
        "<COUNTDATE" + std::string(5, 'X') + ">",
        std::string(1000, '<') + "FIRMID>",
    };
    for (const auto& [name, kind] : tags)
        expressions.emplace_back(name);
    for (const std::string& e : expressions)
        EXPECT_EQ(TProtocolManager::PlaceholderOf(e), expected(e)) << e;
}

TEST_F(ProtocolManager, FixedWidthMode) {
    // Each value is padded on the left to its FieldSize, with no names or separators: 12 in five
    // places is three blanks and 12. The width is a minimum, so 345 is not cut to two places.
    manager->Mode = TProtocolManager::ModeFixedWidth;
    EXPECT_EQ(Body("PL_FIXED", "a=12,b=345"), "   12345");
}

} // namespace
