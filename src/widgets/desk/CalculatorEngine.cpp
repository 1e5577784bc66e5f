/*
 * Runs the calculator as a state machine in which press() sends each key to one method. Operators
 * fold from left to right without precedence, so 2 + 3 × 4 gives 20. The current number is kept as
 * text in entry, the left operand in accumulator, and two flags tell whether the next digit
 * extends entry or begins a new number. Results return to entry through CalculatorFormat::plain(),
 * whose output read() can parse; format() and displayEntry() make text for the eye, with commas
 * and a typographic minus. A failed calculation sets hasError, and the next key starts from a
 * fresh engine.
 */
#include "CalculatorEngine.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

QString calculatorSymbol(CalculatorOperator op)
{
    switch (op) {
    case CalculatorOperator::add:
        return QStringLiteral("+");
    case CalculatorOperator::subtract:
        return QString(QChar(0x2212));
    case CalculatorOperator::multiply:
        return QString(QChar(0x00D7));
    case CalculatorOperator::divide:
        return QString(QChar(0x00F7));
    }
    return {};
}

// Gives none for a key that is not an operator, which is how press() tells the two groups apart.
std::optional<CalculatorOperator> CalculatorKey::op() const
{
    switch (type) {
    case add:
        return CalculatorOperator::add;
    case subtract:
        return CalculatorOperator::subtract;
    case multiply:
        return CalculatorOperator::multiply;
    case divide:
        return CalculatorOperator::divide;
    default:
        return std::nullopt;
    }
}

namespace {

// a op b; a zero divisor gives none.
std::optional<double> apply(CalculatorOperator op, double a, double b)
{
    switch (op) {
    case CalculatorOperator::add:
        return a + b;
    case CalculatorOperator::subtract:
        return a - b;
    case CalculatorOperator::multiply:
        return a * b;
    case CalculatorOperator::divide:
        // Also true for negative zero, which an entry of "-0" is read as.
        if (b == 0)
            return std::nullopt;
        return a / b;
    }
    return std::nullopt;
}

// Replaces every hyphen, including the one in an exponent such as 1e-10. The outcome is for
// display only, since read() does not accept this minus.
QString minusSigns(QString text)
{
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

// printf's %.<precision>g, in the C locale whatever the user's.
QString general(double x, int precision)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                      std::chars_format::general, precision);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

// printf's %.<precision>f without the trailing zeros and point.
QString fixedTrimmed(double x, int precision)
{
    // Room for the longest case: a double has up to 309 digits before the point, to which come a
    // sign, the point and the 10 decimals the callers ask for.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                      std::chars_format::fixed, precision);
    QString text = QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
    // Requiring a point protects the zeros of whole numbers. "1.5000000000" becomes "1.5", and
    // "100.0000000000" loses its zeros, then its point, and stops at "100".
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// "1234567" -> "1,234,567".
QString grouped(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits left are a multiple of three; with 7 digits that is
        // before the second and the fifth.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

} // namespace

// ---- CalculatorFormat ----

double CalculatorFormat::clean(double x)
{
    // Zero has no logarithm, and infinities and NaN cannot be rounded, so they pass through.
    if (x == 0 || !std::isfinite(x))
        return x;
    const double k = std::floor(std::log10(std::fabs(x)));
    // Keeps 11 significant digits, which hides binary noise. For 0.1 + 0.2, k is -1 and d is 11,
    // so the value scales to about 30000000000, is rounded and comes back as 0.3. From 1e10 up d
    // is 0, which rounds to a whole number.
    const double d = std::max(0.0, 10 - k);
    const double s = std::pow(10.0, d);
    // The scale overflows for values below about 1e-298, which are returned unrounded.
    if (!std::isfinite(s))
        return x;
    const double scaled = x * s;
    if (!std::isfinite(scaled))
        return x;
    return std::round(scaled) / s;
}

QString CalculatorFormat::format(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("Error");
    const double c = clean(x);
    const double magnitude = std::fabs(c);
    QString text;
    // Tested after rounding, so 999999999999.9 has already become 1e12 and is shown as "1e+12",
    // not as 13 digits.
    if (magnitude >= 1e12 || (c != 0 && magnitude < 1e-9)) {
        text = general(c, 8);
    } else {
        text = fixedTrimmed(c, 10);
        // The sign is set aside while grouping; counted as a character, it would turn "-123" into
        // "-,123".
        const bool negative = text.startsWith(QLatin1Char('-'));
        if (negative)
            text.remove(0, 1);
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? text : text.left(point);
        const QString rest = point < 0 ? QString() : text.mid(point);
        text = (negative ? QStringLiteral("-") : QString()) + grouped(whole) + rest;
    }
    return minusSigns(text);
}

// The text form the engine computes with: no commas and an ASCII minus, so that read() can take it
// back.
QString CalculatorFormat::plain(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    const double c = clean(x);
    // Catches negative zero too, which would otherwise be written as "-0".
    if (c == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(c);
    if (magnitude >= 1e12 || magnitude < 1e-9)
        return general(c, 10);
    return fixedTrimmed(c, 10);
}

// Formats the text without converting it to a number, so half-typed input survives: "1234." shows
// as "1,234." and "1.50" keeps its last zero.
QString CalculatorFormat::displayEntry(const QString& entry)
{
    if (entry.contains(QLatin1Char('e')) || entry.contains(QLatin1Char('E')))
        return minusSigns(entry);
    QString rest = entry;
    const bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative)
        rest.remove(0, 1);
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    QString whole = grouped(point < 0 ? rest : rest.left(point));
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString out = negative ? QString(QChar(0x2212)) : QString();
    out += whole;
    if (point >= 0)
        out += QLatin1Char('.') + rest.mid(point + 1);
    return out;
}

// ---- CalculatorEngine ----

std::optional<double> CalculatorEngine::read(const QString& text)
{
    // Gives none for empty or overlong text, and below for anything not consumed to its end, such
    // as "12x". The parser ignores the locale, so the decimal separator is always a point.
    if (text.isEmpty() || text.size() > maxEntryLength)
        return std::nullopt;
    const std::string bytes = text.toStdString();
    double value = 0;
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

void CalculatorEngine::resetIfError()
{
    if (hasError)
        *this = CalculatorEngine();
}

void CalculatorEngine::enterError()
{
    // Saved first, because assigning a fresh engine clears it with the rest.
    const std::optional<double> answer = lastAnswer;
    *this = CalculatorEngine();
    hasError = true;
    lastAnswer = answer;
}

// Begins a new calculation after equals but keeps lastAnswer, so it can still be recalled. It
// leaves pendingOperator alone, which equals() has already cleared by then.
void CalculatorEngine::startOver()
{
    entry = QStringLiteral("0");
    accumulator.reset();
    lastOperator.reset();
    lastOperand.reset();
    waitingForOperand = false;
    justEvaluated = false;
    completedExpression.reset();
}

void CalculatorEngine::setEntryResult(double value)
{
    // An overflow is an error like a zero divisor, not a silent "0".
    if (!std::isfinite(value)) {
        enterError();
        return;
    }
    entry = CalculatorFormat::plain(value);
}

void CalculatorEngine::inputDigit(const QString& digit)
{
    resetIfError();
    // After a result, startOver() leaves "0" in entry, and the digit replaces it further down.
    if (justEvaluated) {
        startOver();
    } else if (waitingForOperand) {
        entry = digit;
        waitingForOperand = false;
        return;
    } else if (entry.contains(QLatin1Char('e'))) {
        // A result in exponent form is not edited digit by digit.
        entry = digit;
        return;
    }
    // Counts digits only, so a sign or a point does not use up the limit of 12. Further digits are
    // ignored.
    int numeric = 0;
    for (const QChar c : entry)
        numeric += c.isDigit() ? 1 : 0;
    if (numeric >= 12)
        return;
    // Replacing a lone zero avoids leading zeros. "-0" comes from toggleSign(), and a 5 typed
    // after it gives "-5".
    if (entry == QStringLiteral("0"))
        entry = digit;
    else if (entry == QStringLiteral("-0"))
        entry = QStringLiteral("-") + digit;
    else
        entry += digit;
}

void CalculatorEngine::inputDecimal()
{
    resetIfError();
    if (justEvaluated) {
        startOver();
    } else if (waitingForOperand) {
        entry = QStringLiteral("0.");
        waitingForOperand = false;
        return;
    } else if (entry.contains(QLatin1Char('e'))) {
        entry = QStringLiteral("0.");
        return;
    }
    // A second point in the same number is ignored.
    if (!entry.contains(QLatin1Char('.')))
        entry += QLatin1Char('.');
}

void CalculatorEngine::setOperator(CalculatorOperator op)
{
    resetIfError();
    // The first operator takes the entry as left operand. After equals that is the result, so a
    // calculation can be carried on.
    if (!pendingOperator) {
        const std::optional<double> value = read(entry);
        if (!value)
            return;
        accumulator = *value;
    } else if (waitingForOperand) {
        // No operand was typed since the last operator, so the new one just replaces it: 5 + × 3
        // gives 15.
        pendingOperator = op;
        return;
    } else {
        const std::optional<double> value = read(entry);
        // Folds what is pending before the new operator is stored: at the × of 2 + 3 × the
        // accumulator becomes 5, and entry shows it as a running total.
        const std::optional<double> folded =
            value ? apply(*pendingOperator, accumulator.value_or(0), *value) : std::nullopt;
        if (!folded || !std::isfinite(*folded)) {
            enterError();
            return;
        }
        accumulator = *folded;
        entry = CalculatorFormat::plain(*folded);
    }
    pendingOperator = op;
    waitingForOperand = true;
    justEvaluated = false;
    completedExpression.reset();
    // Forgets the operation kept for repeating, so a later equals cannot replay one from an
    // earlier calculation.
    lastOperator.reset();
    lastOperand.reset();
}

// Returns the finished line, such as "2 + 3 = 5", or none when there is nothing to calculate.
// Pressed again, it repeats the last operator and right operand on the current entry, giving "5 +
// 3 = 8".
std::optional<QString> CalculatorEngine::equals()
{
    if (hasError) {
        *this = CalculatorEngine();
        return std::nullopt;
    }
    double a = 0;
    double b = 0;
    CalculatorOperator op = CalculatorOperator::add;
    QString expression;
    if (pendingOperator && accumulator) {
        a = *accumulator;
        // If no right operand was typed, entry still holds the left one, so 5 + = gives 10.
        b = read(entry).value_or(0);
        op = *pendingOperator;
        expression = CalculatorFormat::format(a) + QLatin1Char(' ') + calculatorSymbol(op) +
                     QLatin1Char(' ') + CalculatorFormat::displayEntry(entry) +
                     QStringLiteral(" =");
    } else if (lastOperator && lastOperand) {
        // Read from entry, not from lastAnswer, so an edited result counts: 12 + 3 = 15, then
        // backspace and equals, calculates 1 + 3.
        a = read(entry).value_or(0);
        b = *lastOperand;
        op = *lastOperator;
        expression = CalculatorFormat::format(a) + QLatin1Char(' ') + calculatorSymbol(op) +
                     QLatin1Char(' ') + CalculatorFormat::format(b) + QStringLiteral(" =");
    } else {
        return std::nullopt;
    }
    const std::optional<double> result = apply(op, a, b);
    if (!result || !std::isfinite(*result)) {
        enterError();
        return expression + QStringLiteral(" Error");
    }
    entry = CalculatorFormat::plain(*result);
    accumulator.reset();
    pendingOperator.reset();
    lastOperator = op;
    lastOperand = b;
    // Both flags are set with no operator pending; this combination marks a fresh result for the
    // other methods.
    waitingForOperand = true;
    justEvaluated = true;
    // Keeps the full value, while entry holds the rounded text.
    lastAnswer = *result;
    completedExpression = expression;
    return expression + QLatin1Char(' ') + CalculatorFormat::format(*result);
}

// Settles which number a one-operand key works on. A fresh result is used as it is, but after an
// operator without an operand the entry becomes 0, so 9 + followed by the root key leaves 9 + 0.
void CalculatorEngine::prepareForUnary()
{
    resetIfError();
    if (justEvaluated) {
        waitingForOperand = false;
        justEvaluated = false;
        completedExpression.reset();
    } else if (pendingOperator && waitingForOperand) {
        entry = QStringLiteral("0");
        waitingForOperand = false;
    }
}

void CalculatorEngine::squareRoot()
{
    prepareForUnary();
    const std::optional<double> value = read(entry);
    // A negative number is turned into an error here, before the root could yield NaN.
    if (!value || *value < 0) {
        enterError();
        return;
    }
    setEntryResult(std::sqrt(*value));
}

void CalculatorEngine::square()
{
    prepareForUnary();
    const std::optional<double> value = read(entry);
    if (!value) {
        enterError();
        return;
    }
    // Overflow is caught inside setEntryResult(), so squaring 1e200 ends in the error state.
    setEntryResult(*value * *value);
}

void CalculatorEngine::reciprocal()
{
    prepareForUnary();
    const std::optional<double> value = read(entry);
    if (!value || *value == 0) {
        enterError();
        return;
    }
    setEntryResult(1 / *value);
}

// Stands in for a typed number, replacing the entry with "3.1415926536". Clearing
// waitingForOperand makes it count as the right operand after an operator.
void CalculatorEngine::inputPi()
{
    resetIfError();
    if (justEvaluated)
        startOver();
    entry = CalculatorFormat::plain(std::numbers::pi);
    waitingForOperand = false;
    justEvaluated = false;
    completedExpression.reset();
}

void CalculatorEngine::recallAnswer()
{
    if (hasError) {
        *this = CalculatorEngine();
        return;
    }
    // Without an earlier result the key does nothing. Otherwise the pending operator is kept, so
    // the answer can serve as its right operand.
    if (!lastAnswer)
        return;
    if (justEvaluated) {
        waitingForOperand = false;
        justEvaluated = false;
        completedExpression.reset();
    } else {
        waitingForOperand = false;
    }
    entry = CalculatorFormat::plain(*lastAnswer);
}

void CalculatorEngine::toggleSign()
{
    resetIfError();
    // Right after an operator the sign belongs to the operand still to come: 5 × followed by sign
    // and 3 multiplies by -3, leaving the 5 alone.
    if (waitingForOperand && pendingOperator && !justEvaluated) {
        entry = QStringLiteral("-0");
        waitingForOperand = false;
        return;
    }
    if (waitingForOperand) {
        waitingForOperand = false;
        justEvaluated = false;
        completedExpression.reset();
    } else if (justEvaluated) {
        justEvaluated = false;
        completedExpression.reset();
    }
    // The sign is edited as text, so the digits typed so far stay exactly as they are. A plain "0"
    // takes no sign here.
    if (entry.startsWith(QLatin1Char('-'))) {
        entry.remove(0, 1);
        if (entry.isEmpty())
            entry = QStringLiteral("0");
    } else if (entry != QStringLiteral("0")) {
        entry.prepend(QLatin1Char('-'));
    }
}

void CalculatorEngine::percent()
{
    if (hasError) {
        *this = CalculatorEngine();
        return;
    }
    if (waitingForOperand)
        return;
    if (justEvaluated) {
        justEvaluated = false;
        completedExpression.reset();
    }
    std::optional<double> value = read(entry);
    if (!value)
        return;
    // With plus or minus pending, the percentage is taken of the left operand: 200 + 10 % turns
    // the entry into 200 × 10 / 100 = 20, and equals gives 220. Otherwise 10 % is simply 0.1.
    if ((pendingOperator == CalculatorOperator::add ||
         pendingOperator == CalculatorOperator::subtract) &&
        accumulator)
        *value *= *accumulator;
    setEntryResult(*value / 100);
}

void CalculatorEngine::backspace()
{
    if (hasError) {
        *this = CalculatorEngine();
        return;
    }
    if (justEvaluated) {
        justEvaluated = false;
        waitingForOperand = false;
        completedExpression.reset();
    } else if (waitingForOperand) {
        // The entry still shows the left operand here, which is already stored in accumulator, so
        // there is nothing typed to delete.
        return;
    }
    entry.chop(1);
    // The entry is never left empty or as a bare minus; it falls back to "0".
    if (entry.isEmpty() || entry == QStringLiteral("-"))
        entry = QStringLiteral("0");
}

QString CalculatorEngine::expressionText() const
{
    if (hasError)
        return {};
    if (pendingOperator) {
        QString text = CalculatorFormat::format(accumulator.value_or(0)) + QLatin1Char(' ') +
                       calculatorSymbol(*pendingOperator);
        // The right operand appears once it is begun: "5 +" first, then "5 + 3". After equals the
        // completed line takes over, up to its equals sign.
        if (!waitingForOperand)
            text += QLatin1Char(' ') + CalculatorFormat::displayEntry(entry);
        return text;
    }
    if (justEvaluated && completedExpression)
        return *completedExpression;
    return {};
}

QString CalculatorEngine::shownText() const
{
    return hasError ? QStringLiteral("Error") : CalculatorFormat::displayEntry(entry);
}

// The one entry point for keys. Only equals can return text; the other keys return none and show
// their effect through expressionText() and shownText().
std::optional<QString> CalculatorEngine::press(const CalculatorKey& key)
{
    if (const std::optional<CalculatorOperator> op = key.op()) {
        setOperator(*op);
        return std::nullopt;
    }
    switch (key.type) {
    case CalculatorKey::digit:
        inputDigit(key.digitText);
        break;
    case CalculatorKey::decimal:
        inputDecimal();
        break;
    // Drops everything, the last answer included, unlike startOver().
    case CalculatorKey::clear:
        *this = CalculatorEngine();
        break;
    case CalculatorKey::sign:
        toggleSign();
        break;
    case CalculatorKey::percent:
        percent();
        break;
    case CalculatorKey::equals:
        return equals();
    case CalculatorKey::backspace:
        backspace();
        break;
    case CalculatorKey::squareRoot:
        squareRoot();
        break;
    case CalculatorKey::pi:
        inputPi();
        break;
    case CalculatorKey::square:
        square();
        break;
    case CalculatorKey::reciprocal:
        reciprocal();
        break;
    case CalculatorKey::answer:
        recallAnswer();
        break;
    default:
        break;
    }
    return std::nullopt;
}
