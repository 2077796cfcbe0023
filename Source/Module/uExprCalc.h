#pragma once
// The arithmetic of protocol field formulas: numbers, + - * /, parentheses, no blanks.

#include <string>
#include <string_view>

// True and the value when the expression evaluates; false otherwise, with the reason in `reason`
// when given. A "-" where no number has started is a sign (so "(1+2)-3" leaves two numbers and
// fails); a missing ")" is tolerated; a division by zero or a result out of range fails.
bool EvaluateExpression(std::string_view text, double& value, std::string* reason = nullptr);
// The value, or 0 when the expression does not evaluate.
double CalcExpression(std::string_view text);
