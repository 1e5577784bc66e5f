#pragma once

#include "model/OnThisDayTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>
#include <vector>

// A few historical events of today's date from the English on-this-day feed of the Wikimedia
// REST API (host "wikimediaFeed"): the first event with a picture leads, up to four more are
// spread over the years (those with pictures first), each with its article link and a JPEG
// of its picture of at most 700 pixels. Stateless; blocks (two list requests at once, then
// the pictures at once), so it belongs on a worker thread.
class OnThisDayService {
public:
    OnThisDayService() = delete;

    // One event of the feed, as the selection works on it.
    struct Candidate {
        QString id; // year, title and the first 60 characters of the summary, "|"-joined
        qint64 year = 0;
        QString title;
        QString summary;
        std::optional<QString> eventText;
        std::optional<QUrl> link;
        std::optional<QUrl> thumbnail;
    };

    // The events of the day of `now` in `zone`, newest year first. A list that fails or cannot
    // be read counts as empty; throws ServiceError::empty when both are.
    static OnThisDaySnapshot fetch(const QDateTime& now = QDateTime::currentDateTime(),
                                   const QTimeZone& zone = QTimeZone::systemTimeZone());

    // "MM/DD" of the day of `now` in `zone`.
    static QString dateText(const QDateTime& now, const QTimeZone& zone);
    // The entries of one list answer ("selected" or "events"); an entry of the wrong shape is
    // left out, an answer that is no object gives none.
    static std::vector<Candidate> candidates(const QByteArray& body, const QString& listKey);
    // Candidates in feed order, without repeated keys.
    static std::vector<Candidate> unique(std::vector<Candidate> all);
    // The lead and up to four picks spread over the years, newest year first.
    static std::vector<Candidate> choose(const std::vector<Candidate>& candidates);
};
