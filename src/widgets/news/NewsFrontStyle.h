#pragma once

#include "model/NewsTypes.h"
#include "model/NewsWireTypes.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;

// The news wire front page's editorial labels (topic, age, reading time, other outlets on the
// same story) and its two picture treatments: a photograph filling its box, or a drawn
// placeholder in the channel's colours. Pure functions of their arguments.
namespace NewsFrontStyle {

// The dot of the "DEVELOPING" chip.
QColor coral();

// The other outlets whose titles share enough words with the lead story's, in order.
QStringList relatedSources(const NewsItem& lead, const std::vector<NewsItem>& items);
// The kicker above the lead headline: the first topic with a keyword found as a whole word
// in the title and summary, else the channel's own label.
QString topic(const NewsItem& item, NewsChannel channel);
// "JUST IN", "5M AGO" / "5 MIN AGO", "3H AGO", "2D AGO".
QString ageText(const std::optional<QDateTime>& date, bool shortForm,
                const QDateTime& now = QDateTime::currentDateTimeUtc());
// a × (1 − t) + b × t in each channel, opaque.
QColor blend(const QColor& a, const QColor& b, qreal t);
// "AT" for "Ars Technica", "WI" for "Wired".
QString initials(const QString& source);
// 2 to 9 minutes from the title and summary's words.
int readMinutes(const NewsItem& item);

// The image scaled to cover the box, centred; the caller clips.
void drawImageCover(QPainter& painter, const QImage& image, const QRectF& box);
// The drawn picture of a story without one: large initials and a newspaper mark above 120
// points of height, centred initials below.
void drawPlaceholder(QPainter& painter, const QRectF& box, NewsChannel channel,
                     const QColor& accent, const QString& source);

// The interface faces at fixed sizes (the text-size offset does not apply).
QFont font(qreal size, QFont::Weight weight = QFont::Normal);
QFont serif(qreal size, QFont::Weight weight = QFont::Bold);

} // namespace NewsFrontStyle
