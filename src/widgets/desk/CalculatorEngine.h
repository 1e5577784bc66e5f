#pragma once

#include <QString>

#include <optional>

// The four operators; their symbols are what every calculator text shows.
enum class CalculatorOperator { add, subtract, multiply, divide };

// "+", "−" (U+2212), "×", "÷".
QString calculatorSymbol(CalculatorOperator op);

// Everything a key of the calculator can mean. A digit key carries one of "0" to "9".
struct CalculatorKey {
    enum Case {
        digit,
        decimal,
        clear,
        sign,
        percent,
        add,
        subtract,
        multiply,
        divide,
        equals,
        backspace,
        squareRoot,
        pi,
        square,
        reciprocal,
        answer,
    };
    Case type = clear;
    QString digitText; // only for digit keys

    CalculatorKey() = default;
    CalculatorKey(Case c) : type(c) {}
    static CalculatorKey digitKey(const QString& d) { return CalculatorKey(digit, d); }
    bool operator==(const CalculatorKey&) const = default;

    // The operator of an operator key.
    std::optional<CalculatorOperator> op() const;

private:
    CalculatorKey(Case c, QString d) : type(c), digitText(std::move(d)) {}
};

// How a keypad key looks.
enum class CalculatorKeyRole { number, function, op, equals, zero };

// An immediate-execution calculator: each operator applies when the next one (or equals)
// arrives, strictly left to right. Every operation leaves the error state first, which then
// reads as a fresh calculator. Clearing is replacing the value with a fresh one.
class CalculatorEngine {
public:
    // The number being typed or the last result, in machine form ("-", ".", no grouping).
    QString entry = QStringLiteral("0");
    std::optional<CalculatorOperator> pendingOperator;
    std::optional<double> accumulator;
    std::optional<CalculatorOperator> lastOperator;
    std::optional<double> lastOperand;
    bool waitingForOperand = true;
    bool justEvaluated = false;
    bool hasError = false;
    std::optional<QString> completedExpression;
    std::optional<double> lastAnswer;

    void inputDigit(const QString& digit);
    void inputDecimal();
    void setOperator(CalculatorOperator op);
    // The line for the paper tape, or none when nothing was evaluated.
    std::optional<QString> equals();
    void squareRoot();
    void square();
    void reciprocal();
    void inputPi();
    void recallAnswer();
    void toggleSign();
    void percent();
    void backspace();

    // One key of the keypad, the function strip or the keyboard; clear gives a fresh engine.
    // The tape line of an equals that evaluated, else none.
    std::optional<QString> press(const CalculatorKey& key);

    // The line above the main display.
    QString expressionText() const;
    // The main display: "Error" in the error state, else the entry as typed.
    QString shownText() const;

    // The entry as a number; none when it does not read as one. Entries longer than
    // maxEntryLength never read: the parse does bounded work whatever the text holds.
    static std::optional<double> read(const QString& text);
    static constexpr int maxEntryLength = 64;

private:
    void resetIfError();
    void enterError();
    void startOver();
    void prepareForUnary();
    // The entry becomes the value, or the error state when it is not finite.
    void setEntryResult(double value);
};

// The texts of the calculator: display, expression line, tape. Locale-free.
namespace CalculatorFormat {
// Display text of a number: grouped, at most ten decimals, "−" for minus; exponent form from
// 1e12 and below 1e-9; "Error" for infinity and not-a-number.
QString format(double x);
// The entry as typed, grouped, with the point and the fraction exactly as typed.
QString displayEntry(const QString& entry);
// The machine form stored in the entry.
QString plain(double x);
// Eleven significant digits below 1e11, whole numbers above.
double clean(double x);
} // namespace CalculatorFormat
