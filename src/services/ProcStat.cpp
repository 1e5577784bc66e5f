/*
 * Turns the text of kernel status files into figures without keeping any state between calls. Each
 * parser cuts its text into views with lines() and fields(), or walks it in place, and converts
 * the pieces with number readers that accept a field only as a whole. Sums and products stop at
 * the largest value. The views point into the caller's text, so that text must outlive them;
 * QString, QByteArray and number results stand on their own.
 */
#include "ProcStat.h"

#include <QFile>
#include <QList>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace ProcStat {

namespace {

// The views leave out the "\n". An empty line stays as an empty view, but a final newline adds
// none: "a\n\nb\n" gives "a", "" and "b".
QList<QByteArrayView> lines(QByteArrayView text)
{
    QList<QByteArrayView> out;
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = text.indexOf('\n', begin);
        if (end < 0)
            end = text.size();
        out.append(text.sliced(begin, end - begin));
        begin = end + 1;
    }
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QList<QByteArrayView> fields(QByteArrayView line)
{
    QList<QByteArrayView> out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        const qsizetype begin = i;
        while (i < line.size() && !isSpace(line[i]))
            ++i;
        // White space at the end of the line leaves nothing after it, so no empty field is added
        // and f[0] always has a character when the list is not empty.
        if (i > begin)
            out.append(line.sliced(begin, i - begin));
    }
    return out;
}

std::optional<quint64> unsignedNumber(QByteArrayView field)
{
    quint64 value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // The whole field must be used up: "12kB" stops at "k" and is refused. An empty field, a minus
    // sign and a value above 64 bits are refused through ec.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// from_chars also reads "nan" and "inf", which no kernel figure is.
std::optional<double> decimalNumber(QByteArrayView field)
{
    double value = 0;
    const char* end = field.data() + field.size();
    // With the fixed format an exponent is not read, so "1e5" stops at "e" and is refused below.
    const auto [ptr, ec] = std::from_chars(field.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Figures of a broken or hostile file stop at the top instead of wrapping round.
quint64 saturatingAdd(quint64 a, quint64 b)
{
    quint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<quint64>::max() : sum;
}

// Needed for kibibyte figures: from 2^54 on, a value times 1024 no longer fits in 64 bits.
quint64 saturatingMultiply(quint64 a, quint64 b)
{
    quint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<quint64>::max() : product;
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

std::optional<CpuTicks> cpuTicks(QByteArrayView stat)
{
    for (QByteArrayView line : lines(stat)) {
        const QList<QByteArrayView> f = fields(line);
        // Compares the whole first field, so the per-processor lines "cpu0", "cpu1" and so on are
        // passed over.
        if (f.isEmpty() || f[0] != "cpu")
            continue;
        // user nice system idle [iowait irq softirq steal guest guest_nice]
        quint64 n[8] = {};
        // The label and the first four figures are required; later ones that are absent stay 0 in
        // n.
        if (f.size() < 5)
            return std::nullopt;
        // Stops after steal, since adding the guest columns would count that time twice. One
        // unreadable figure among these eight voids the result instead of leaving a partial sum.
        for (qsizetype i = 1; i < f.size() && i <= 8; ++i) {
            const auto v = unsignedNumber(f[i]);
            if (!v)
                return std::nullopt;
            n[i - 1] = *v;
        }
        CpuTicks ticks;
        ticks.user = n[0];
        ticks.nice = n[1];
        // For "cpu 10 2 5 80 4 1 1 0" this gives system 5 + 1 + 1 + 0 = 7 and idle 80 + 4 = 84.
        ticks.system = saturatingAdd(saturatingAdd(n[2], n[5]), saturatingAdd(n[6], n[7]));
        ticks.idle = saturatingAdd(n[3], n[4]);
        return ticks;
    }
    return std::nullopt;
}

int processorCount(QByteArrayView stat)
{
    int count = 0;
    for (QByteArrayView line : lines(stat)) {
        // The digit after "cpu" keeps the summary line out of the count; the size test must come
        // first, as it guards line[3].
        if (line.size() > 3 && line.startsWith("cpu") && line[3] >= '0' && line[3] <= '9')
            ++count;
    }
    return count;
}

std::optional<double> firstNumber(QByteArrayView text)
{
    const QList<QByteArrayView> f = fields(text);
    if (f.isEmpty())
        return std::nullopt;
    return decimalNumber(f[0]);
}

std::optional<Memory> memory(QByteArrayView meminfo)
{
    std::optional<quint64> total;
    quint64 free = 0, buffers = 0, cached = 0, reclaimable = 0, swapTotal = 0, swapFree = 0;
    for (QByteArrayView line : lines(meminfo)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView key = line.first(colon);
        const QList<QByteArrayView> f = fields(line.sliced(colon + 1));
        if (f.isEmpty())
            continue;
        const auto value = unsignedNumber(f[0]);
        // A line that can't be read is skipped and its figure stays 0; only a missing total makes
        // the whole result empty.
        if (!value)
            continue;
        // Figures are in kibibytes whenever a unit is given.
        const quint64 bytes =
            f.size() > 1 && f[1] == "kB" ? saturatingMultiply(*value, 1024) : *value;
        if (key == "MemTotal")
            total = bytes;
        else if (key == "MemFree")
            free = bytes;
        else if (key == "Buffers")
            buffers = bytes;
        else if (key == "Cached")
            cached = bytes;
        else if (key == "SReclaimable")
            reclaimable = bytes;
        else if (key == "SwapTotal")
            swapTotal = bytes;
        else if (key == "SwapFree")
            swapFree = bytes;
    }
    if (!total)
        return std::nullopt;
    const quint64 cache = saturatingAdd(saturatingAdd(buffers, cached), reclaimable);
    // Unsigned subtraction would wrap to a huge number, so it stops at 0: with total 1000, free
    // 300 and cache 800, used is 0.
    const auto less = [](quint64 a, quint64 b) { return a > b ? a - b : 0; };
    return Memory{*total, less(less(*total, free), cache), cache, less(swapTotal, swapFree)};
}

std::optional<ProcessTimes> processTimes(QByteArrayView pidStat)
{
    const auto view = processTimesView(pidStat);
    if (!view)
        return std::nullopt;
    // Copies the name, so this result may outlive pidStat, unlike the view it is made from.
    return ProcessTimes{view->command.toByteArray(), view->ticks, view->start};
}

std::optional<ProcessTimesView> processTimesView(QByteArrayView pidStat)
{
    // "pid (comm) state ppid …": the name may itself hold spaces and parentheses, so it runs
    // from the first "(" to the last ")".
    const qsizetype open = pidStat.indexOf('(');
    const qsizetype close = pidStat.lastIndexOf(')');
    // Past this test close is greater than open, so the slices below have valid lengths. "7 (a) b)
    // S 1" yields the name "a) b".
    if (open < 0 || close < open)
        return std::nullopt;
    // After the name: state(0) … utime(11) stime(12) … starttime(19). Only those twenty
    // fields are split out, in place: this runs once per process on every refresh.
    std::array<QByteArrayView, 20> f;
    const QByteArrayView rest = pidStat.sliced(close + 1);
    size_t count = 0;
    qsizetype i = 0;
    while (count < f.size() && i < rest.size()) {
        while (i < rest.size() && isSpace(rest[i]))
            ++i;
        const qsizetype begin = i;
        while (i < rest.size() && !isSpace(rest[i]))
            ++i;
        if (i > begin)
            f[count++] = rest.sliced(begin, i - begin);
    }
    // A shorter line is refused here, before f[19] is read as the start time.
    if (count < f.size())
        return std::nullopt;
    const auto utime = unsignedNumber(f[11]);
    const auto stime = unsignedNumber(f[12]);
    const auto start = unsignedNumber(f[19]);
    if (!utime || !stime || !start)
        return std::nullopt;
    return ProcessTimesView{pidStat.sliced(open + 1, close - open - 1),
                            saturatingAdd(*utime, *stime), *start};
}

std::optional<QString> cpuinfoValue(QByteArrayView cpuinfo, QByteArrayView key)
{
    for (QByteArrayView line : lines(cpuinfo)) {
        const qsizetype colon = line.indexOf(':');
        // Keys are padded before the colon ("model name\t: X"), hence the trimming. Splitting at
        // the first colon keeps later ones in the value.
        if (colon <= 0 || trimmed(line.first(colon)) != key)
            continue;
        const QString value = QString::fromUtf8(trimmed(line.sliced(colon + 1)));
        // An empty value does not end the search; a later line with the same key may still supply
        // one.
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<QString> osReleaseValue(QByteArrayView osRelease, QByteArrayView key)
{
    for (QByteArrayView line : lines(osRelease)) {
        line = trimmed(line);
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || line.first(eq) != key)
            continue;
        QByteArrayView value = line.sliced(eq + 1);
        QByteArray out;
        // The size test keeps a lone quote character from serving as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            const char quote = value.front();
            value = value.sliced(1, value.size() - 2);
            // Between double quotes a backslash is dropped and the character after it kept, so
            // "a\"b" becomes a"b. Between single quotes backslashes stay.
            for (qsizetype i = 0; i < value.size(); ++i) {
                // Shell-style escapes inside double quotes.
                if (quote == '"' && value[i] == '\\' && i + 1 < value.size())
                    ++i;
                out.append(value[i]);
            }
        } else {
            out = value.toByteArray();
        }
        const QString text = QString::fromUtf8(out).trimmed();
        // The first line with the key decides, even when its value is blank, unlike in
        // cpuinfoValue().
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    return std::nullopt;
}

std::optional<QByteArray> readFile(const QString& path)
{
    // Kernel files are small; anything past this is not one of them.
    constexpr qint64 maxBytes = 4 * 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read in pieces: kernel files report no size, and a read of the whole limit at once would
    // hold megabytes for a file of a few hundred bytes.
    QByteArray bytes;
    char piece[4096];
    for (;;) {
        const qint64 got = file.read(piece, sizeof piece);
        if (got <= 0)
            break;
        // Tested before appending, so the buffer never grows past the limit. Exactly 4 MiB is
        // accepted; one byte more gives nothing rather than a shortened text.
        if (bytes.size() + got > maxBytes)
            return std::nullopt;
        bytes.append(piece, got);
    }
    // An empty file gives an empty array, which is distinct from the nullopt of a file that did
    // not open.
    return bytes;
}

} // namespace ProcStat
