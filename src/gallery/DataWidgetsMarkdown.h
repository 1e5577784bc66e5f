#pragma once

#include <QString>

#include <vector>

// The data-widget guide's small Markdown dialect as HTML: headings of levels 1 to 4, fenced
// code, pipe tables with alignment, flat bulleted lists and paragraphs, with code spans, bold
// and links inside text. Everything else is escaped paragraph text; any input converts.
class DataWidgetsMarkdown {
public:
    DataWidgetsMarkdown() = delete;

    struct Heading {
        QString id;    // the heading element's id
        QString title; // plain text, not escaped
        bool operator==(const Heading&) const = default;
    };
    struct Rendered {
        QString html; // one line per block
        std::vector<Heading> headings;
    };

    static Rendered render(const QString& markdown);

    // "&", "<", ">" and the double quote as entities; apostrophes stay.
    static QString escape(const QString& text);
    static QString slug(const QString& title);
};
