/*
 * Steps over whole grapheme clusters, so a letter with its combining marks counts as one and is
 * never split.
 */
#include "ShortText.h"

#include <QTextBoundaryFinder>

namespace ShortText {

QString cut(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
    }
    // Exactly `count` characters end at the text's size, so such a text comes back untrimmed and
    // without the ellipsis.
    if (position >= text.size())
        return text;
    QString head = text.left(position);
    while (!head.isEmpty() && (head.back() == u' ' || head.back() == u'\t'))
        head.chop(1);
    while (!head.isEmpty() && (head.front() == u' ' || head.front() == u'\t'))
        head.remove(0, 1);
    return head + QChar(0x2026);
}

} // namespace ShortText
