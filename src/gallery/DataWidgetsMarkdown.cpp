/*
 * Turns guide text into HTML in two layers. A line scanner splits the input into blocks and picks
 * one branch per block by how the trimmed line begins, and an inline pass then handles code spans,
 * bold and links inside each piece of text. Text is escaped before any tag is put around it, so
 * markup in the input shows as text. Headings are also collected with their ids, in document
 * order, for a caller that builds navigation from them. No state outlives a call.
 */
#include "DataWidgetsMarkdown.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

// Marks a code span's place while the other inline rules run; the input never holds it.
constexpr QChar placeholderMark(0x0001);

// Tells the paragraph loop in render() where to stop. It accepts any number of "#", although
// headings end at level 4, so a line such as "##### x" stops a paragraph without opening a block
// of its own.
bool startsBlock(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1Char('#')) ||
           trimmed.startsWith(QLatin1Char('|')) || trimmed.startsWith(QLatin1String("- ")) ||
           trimmed.startsWith(QLatin1String("* "));
}

// Expects trimmed text. A bullet with nothing after it has lost its space by then, so "- " arrives
// as "-" and is treated as paragraph text.
bool isListItem(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "));
}

// Counts the leading "#" only: "### A" gives 3. No space is required after them, so "#tag" is a
// level 1 heading.
int hashRun(const QString& trimmed)
{
    int run = 0;
    while (run < trimmed.size() && trimmed[run] == QLatin1Char('#'))
        ++run;
    return run;
}

// Copies the text between matches unchanged and puts the transform's result in place of each
// match. The transform gets the whole match at index 0 and the captures from index 1. Its result
// is not scanned again within the same call.
QString regexReplace(const QString& pattern, const QString& text,
                     const std::function<QString(const QStringList&)>& transform)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return text;
    QString result;
    qsizetype last = 0;
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += text.mid(last, match.capturedStart() - last);
        QStringList groups;
        for (int i = 0; i <= expression.captureCount(); ++i)
            groups << match.captured(i);
        result += transform(groups);
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

// The order matters. Escaping comes first, because it would otherwise destroy the tags added
// below; the marks the later patterns look for are not touched by it.
QString inlineHtml(const QString& text)
{
    QString out = DataWidgetsMarkdown::escape(text);
    QStringList spans;
    // Code spans leave the text before bold and links are looked for, so "**" or brackets inside
    // code stay literal. For "`a` and `b`" the text keeps the numbers 0 and 1 between marks, while
    // spans holds the two finished elements.
    out = regexReplace(QStringLiteral("`([^`]+)`"), out, [&spans](const QStringList& g) {
        spans << QStringLiteral("<code>") + g[1] + QStringLiteral("</code>");
        return placeholderMark + QString::number(spans.size() - 1) + placeholderMark;
    });
    out = regexReplace(QStringLiteral("\\*\\*([^*]+)\\*\\*"), out, [](const QStringList& g) {
        return QStringLiteral("<strong>") + g[1] + QStringLiteral("</strong>");
    });
    // Group 1 is the label and group 2 the target. Both are already escaped, so a double quote in
    // the target is an entity here and does not end the href attribute.
    out =
        regexReplace(QStringLiteral("\\[([^\\]]+)\\]\\(([^)]+)\\)"), out, [](const QStringList& g) {
            return QStringLiteral("<a href=\"") + g[2].trimmed() +
                   QStringLiteral("\" target=\"_blank\" rel=\"noopener\">") + g[1] +
                   QStringLiteral("</a>");
        });
    // The mark on both sides of the number keeps span 1 from matching inside span 11.
    for (qsizetype i = 0; i < spans.size(); ++i)
        out.replace(placeholderMark + QString::number(i) + placeholderMark, spans[i]);
    return out;
}

// Drops at most one pipe at each end, so "| a | b |" gives "a" and "b" and the outer pipes make no
// empty cells. An empty cell in the middle is kept, which keeps later cells in their columns.
QStringList splitRow(const QString& line)
{
    QString row = line.trimmed();
    if (row.startsWith(QLatin1Char('|')))
        row.remove(0, 1);
    if (row.endsWith(QLatin1Char('|')))
        row.chop(1);
    QStringList cells = row.split(QLatin1Char('|'));
    for (QString& cell : cells)
        cell = cell.trimmed();
    return cells;
}

// Each cell needs at least one hyphen and may otherwise hold only colons and spaces: "|---|:--:|"
// passes, "| a | b |" does not.
bool isTableSeparator(const QString& line)
{
    for (const QString& cell : splitRow(line)) {
        if (cell.isEmpty() || !cell.contains(QLatin1Char('-')))
            return false;
        for (const QChar c : cell) {
            if (c != QLatin1Char('-') && c != QLatin1Char(':') && c != QLatin1Char(' '))
                return false;
        }
    }
    return true;
}

// ":--:" centres and "--:" aligns right; ":--" and "---" add no style.
QString alignment(const QString& cell)
{
    const QString c = cell.trimmed();
    if (c.startsWith(QLatin1Char(':')) && c.endsWith(QLatin1Char(':')))
        return QStringLiteral(" style=\"text-align:center\"");
    if (c.endsWith(QLatin1Char(':')))
        return QStringLiteral(" style=\"text-align:right\"");
    return {};
}

QString renderTable(const QStringList& body, const QString& header, const QString& separator)
{
    const QStringList aligns = splitRow(separator);
    // A row may have more cells than the separator; the extra ones get no alignment instead of an
    // index out of range.
    const auto alignAt = [&aligns](qsizetype i) {
        return i < aligns.size() ? alignment(aligns[i]) : QString();
    };
    QString html = QStringLiteral("<div class=\"table-wrap\"><table><thead><tr>");
    const QStringList heads = splitRow(header);
    for (qsizetype i = 0; i < heads.size(); ++i)
        html += QStringLiteral("<th") + alignAt(i) + QLatin1Char('>') + inlineHtml(heads[i]) +
                QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead><tbody>");
    for (const QString& line : body) {
        html += QStringLiteral("<tr>");
        const QStringList cells = splitRow(line);
        for (qsizetype i = 0; i < cells.size(); ++i)
            html += QStringLiteral("<td") + alignAt(i) + QLatin1Char('>') + inlineHtml(cells[i]) +
                    QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table></div>");
    return html;
}

} // namespace

QString DataWidgetsMarkdown::escape(const QString& text)
{
    // The ampersand must go first. Replaced last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

// Each run of characters other than ASCII letters and digits becomes one hyphen, and hyphens at
// the ends are cut: "Hello, World!" gives "hello-world". A title with no ASCII letter or digit
// gives an empty string, which render() has to handle.
QString DataWidgetsMarkdown::slug(const QString& title)
{
    QString out;
    for (const uint scalar : title.toLower().toUcs4()) {
        const bool asciiAlnum = scalar <= 127 && QChar::isLetterOrNumber(char32_t(scalar));
        if (asciiAlnum)
            out += QChar(char16_t(scalar));
        else if (!out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out;
}

DataWidgetsMarkdown::Rendered DataWidgetsMarkdown::render(const QString& markdown)
{
    QString text = markdown;
    // The code-span placeholder must be unambiguous.
    text.remove(placeholderMark);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));

    Rendered rendered;
    QStringList blocks;
    QHash<QString, int> ids;
    qsizetype i = 0;
    const qsizetype count = lines.size();
    // Each branch must move i past at least one line, or this loop would not end.
    while (i < count) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.isEmpty()) {
            ++i;
            continue;
        }
        if (trimmed.startsWith(QLatin1String("```"))) {
            QStringList code;
            ++i;
            // Code lines are taken untrimmed to keep their indentation. A fence that is never
            // closed takes the rest of the input, which is why the closing line is skipped only if
            // there is one.
            while (i < count && !lines[i].trimmed().startsWith(QLatin1String("```")))
                code << lines[i++];
            if (i < count)
                ++i; // the closing fence
            blocks << QStringLiteral("<pre><code>") + escape(code.join(QLatin1Char('\n'))) +
                          QStringLiteral("</code></pre>");
            continue;
        }
        const int level = hashRun(trimmed);
        if (level >= 1 && level <= 4) {
            const QString heading = trimmed.mid(level).trimmed();
            // The title loses its code and bold marks because it is plain text for the heading
            // list; the heading element below still renders them from the original text.
            QString title = heading;
            title.remove(QLatin1Char('`'));
            title.remove(QLatin1String("**"));
            const QString s = slug(title);
            const QString base = s.isEmpty() ? QStringLiteral("sec") : QStringLiteral("sec-") + s;
            // Repeated titles get a number from the second one on: two "Setup" headings become
            // "sec-setup" and "sec-setup-2".
            const int used = ids.value(base, 0);
            ids[base] = used + 1;
            const QString id =
                used > 0 ? base + QLatin1Char('-') + QString::number(used + 1) : base;
            rendered.headings.push_back({id, title});
            const QString tag = QStringLiteral("h") + QString::number(level);
            blocks << QLatin1Char('<') + tag + QStringLiteral(" id=\"") + id +
                          QStringLiteral("\">") + inlineHtml(heading) + QStringLiteral("</") + tag +
                          QLatin1Char('>');
            ++i;
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('|'))) {
            QStringList rows;
            while (i < count && lines[i].trimmed().startsWith(QLatin1Char('|')))
                rows << lines[i++].trimmed();
            // Only a separator in the second row makes a table. Other pipe lines, a single one
            // included, are joined into a paragraph.
            if (rows.size() >= 2 && isTableSeparator(rows[1]))
                blocks << renderTable(rows.mid(2), rows[0], rows[1]);
            else
                blocks << QStringLiteral("<p>") + inlineHtml(rows.join(QLatin1Char(' '))) +
                              QStringLiteral("</p>");
            continue;
        }
        if (isListItem(trimmed)) {
            QStringList items;
            while (i < count) {
                const QString line = lines[i].trimmed();
                if (line.isEmpty())
                    break;
                if (isListItem(line))
                    items << line.mid(2);
                else if (lines[i].startsWith(QLatin1String("  ")) && !items.isEmpty())
                    items.last() += QLatin1Char(' ') + line;
                else
                    break;
                ++i;
            }
            QString html = QStringLiteral("<ul>");
            for (const QString& item : items)
                html += QStringLiteral("<li>") + inlineHtml(item) + QStringLiteral("</li>");
            blocks << html + QStringLiteral("</ul>");
            continue;
        }
        QStringList paragraph;
        while (i < count) {
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || startsBlock(line))
                break;
            paragraph << line;
            ++i;
        }
        if (paragraph.isEmpty()) {
            ++i; // five or more "#": no block takes it
            continue;
        }
        blocks << QStringLiteral("<p>") + inlineHtml(paragraph.join(QLatin1Char(' '))) +
                      QStringLiteral("</p>");
    }
    rendered.html = blocks.join(QLatin1Char('\n'));
    return rendered;
}
