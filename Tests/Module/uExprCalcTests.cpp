/*
 * Runs an arithmetic evaluator over a table of expressions, then checks its failure reasons and
 * the limits of its stacks. Each row goes through both entry points: EvaluateExpression returns
 * success separately from the value, while CalcExpression returns just a number.
 */
#include "Module/uExprCalc.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ExprCalc, Evaluates) {
    struct Case {
        std::string_view text;
        std::optional<double> value; // nullopt: fails
    };
    // Equal operators group from the left: 10-4-3 is 3 and 8/4/2 is 1. A missing ")" and a closing
    // "=" are accepted, a blank is not.
    const Case cases[] = {
        {"2+3*4", 14}, {"(2+3)*4", 20},    {"10-4-3", 3},   {"-5*2", -10}, {"2*-3", -6},
        {"(1+2", 3},   {"12.5*100", 1250}, {"8/4/2", 1},    {"7", 7},      {"7=", 7},
        {"((2))", 2},  {"1.5+1.5", 3},     {"(1+2)-3", {}}, {"1/0", {}},   {"1 + 2", {}},
        {"", {}},      {"1.2.3+1", {}},    {"-", {}},       {"2*", {}},    {"abc", {}},
        {"1=2", {}},   {"5/(3-3)", {}},    {"*2", {}},
    };
    for (const Case& c : cases) {
        double v = -999;
        const bool ok = EvaluateExpression(c.text, v);
        EXPECT_EQ(ok, c.value.has_value()) << c.text;
        if (c.value && ok) {
            EXPECT_DOUBLE_EQ(v, *c.value) << c.text;
        }
        // A failure gives 0 here, which looks the same as a true result of zero.
        EXPECT_DOUBLE_EQ(CalcExpression(c.text), c.value.value_or(0)) << c.text;
    }
}

TEST(ExprCalc, GivesAReason) {
    double v = 0;
    std::string reason;
    EXPECT_FALSE(EvaluateExpression("1/0", v, &reason));
    EXPECT_EQ(reason, "除数为零");
    EXPECT_FALSE(EvaluateExpression("1 + 2", v, &reason));
    EXPECT_EQ(reason, "非法字符");
}

TEST(ExprCalc, FullStacksIgnorePushes) {
    std::string deep(300, '(');
    deep += "1";
    double v = 0;
    EXPECT_TRUE(EvaluateExpression(deep, v)); // a missing ")" is tolerated
    EXPECT_DOUBLE_EQ(v, 1);
    // 300 nested products keep 300 numbers waiting: those beyond 256 are lost.
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "1*(";
    nested += "1" + std::string(300, ')');
    EXPECT_FALSE(EvaluateExpression(nested, v));
    // The same shape with 100 levels stays below 256 waiting numbers, so it is the depth that
    // makes the longer one fail.
    std::string fits;
    for (int i = 0; i < 100; ++i)
        fits += "1*(";
    fits += "1" + std::string(100, ')');
    EXPECT_TRUE(EvaluateExpression(fits, v));
    EXPECT_DOUBLE_EQ(v, 1);
}

} // namespace
