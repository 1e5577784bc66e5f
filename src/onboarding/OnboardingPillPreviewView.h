#pragma once

#include "platform/HeaderStatusSettings.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

// A drawn miniature of the main window's header with the capsule as the current choices make
// it, always in dark tones. Sample values for weather, moon, air and network; the real date.
class OnboardingPillPreviewView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    enum class SegmentKind { city, time, temp, moon, aqi, network };

    HeaderStatusDisplay display;
    bool enabled = true;
    QString cityName = QStringLiteral("Phoenix");
    bool celsius = false;

    // The message shown instead of the capsule, empty when the capsule shows.
    QString message() const;
    // The capsule's segments with their widths, in order.
    std::vector<std::pair<SegmentKind, qreal>> segments() const;
    qreal capsuleWidth() const;
    // The place name as the capsule shows it: 17 characters and "…" past 18.
    static QString shortCity(const QString& name);
    static QString timeText(const QDateTime& now);
    static QString dateText(const QDateTime& now);
    // The network segment's two lines for a metric.
    static std::pair<QString, QString> networkTexts(HeaderNetworkMetric metric);

    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCapsule(QPainter& painter);
};
