/*
 * Evaluates an infix formula in one left-to-right pass over two stacks, one of operands and one of
 * pending operators. Digits gather in a text buffer until another character ends the number; that
 * character first applies the stacked operators that bind at least as tightly, then takes its own
 * effect. The closing "=", appended when absent, flushes what is pending, after which exactly one
 * operand must remain.
 */
#include "Module/uExprCalc.h"

#include "Platform/Text/SysUtils.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

constexpr std::size_t StackSize = 256;

// A stack of fixed size: a push onto a full stack is ignored.
template <typename T> class TFixedStack {
public:
    void Push(T v) {
        if (count_ < StackSize)
            items_[count_++] = v;
    }
    // The stack must not be empty: the unsigned count would wrap. The evaluator checks before each
    // call.
    T Pop() { return items_[--count_]; }
    const T& Top() const { return items_[count_ - 1]; }
    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }

private:
    std::array<T, StackSize> items_{};
    std::size_t count_ = 0;
};

int Priority(char c) {
    switch (c) {
    case '(':
        return 4;
    case ')':
        return 1;
    case '*':
    case '/':
        return 3;
    case '+':
    case '-':
        return 2;
    case '=':
        return 0;
    default:
        return -1;
    }
}

bool Fail(std::string* reason, const char* text) {
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool EvaluateExpression(std::string_view text, double& value, std::string* reason) {
    if (text.empty())
        return Fail(reason, "表达式为空");
    std::string expr(text);
    if (expr.back() != '=')
        expr += '=';

    std::string number;
    TFixedStack<char> operators;
    TFixedStack<double> numbers;
    for (char c : expr) {
        // In 8--2 the first minus ends the number 8 and is an operator; the second finds the
        // buffer empty and starts -2, giving 10.
        if (c == '-' && number.empty()) {
            number.assign(1, '-');
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            number += c;
            continue;
        }
        if (!number.empty()) {
            double v = 0;
            if (!text::TryStrToFloat(number, v))
                return Fail(reason, "数字格式错误");
            numbers.Push(v);
            number.clear();
        }
        const int priority = Priority(c);
        if (priority < 0)
            return Fail(reason, "非法字符");
        // Equal priority applies too, so 8-3-2 gives 3; an open parenthesis stops the loop, so
        // 2*(3+4) adds before it multiplies.
        while (!operators.Empty() && operators.Top() != '(' &&
               Priority(operators.Top()) >= priority) {
            if (numbers.Count() < 2)
                return Fail(reason, "缺少操作数");
            // The right operand was pushed last, so it comes off first.
            const double right = numbers.Pop();
            const double left = numbers.Pop();
            const char op = operators.Pop();
            double result = 0;
            switch (op) {
            case '+':
                result = left + right;
                break;
            case '-':
                result = left - right;
                break;
            case '*':
                result = left * right;
                break;
            case '/':
                if (right == 0)
                    return Fail(reason, "除数为零");
                result = left / right;
                break;
            default: // "=" or ")" never stay below another operator
                return Fail(reason, "表达式不完整");
            }
            numbers.Push(result);
        }
        if (c == ')') {
            if (!operators.Empty())
                operators.Pop();
        } else {
            operators.Push(c);
        }
    }
    if (numbers.Count() != 1)
        return Fail(reason, "表达式不完整");
    value = numbers.Top();
    if (!std::isfinite(value))
        return Fail(reason, "数值超出范围");
    return true;
}

double CalcExpression(std::string_view text) {
    // A result out of range has already been stored in value, so the returned flag decides.
    double value = 0;
    return EvaluateExpression(text, value) ? value : 0;
}
