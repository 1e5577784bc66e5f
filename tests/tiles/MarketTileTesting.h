#pragma once

#include "RenderHelper.h"
#include "TempHome.h"

#include "app/Palette.h"
#include "app/TileView.h"
#include "app/UrlOpener.h"
#include "app/core/PreferenceKeys.h"
#include "app/core/UserDefaults.h"
#include "tiles/PaintedText.h"
#include "tiles/TileRichText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace tiletest {

// One look for one test: a private home whose stored widget text offset is `offset`, and the
// light or dark palette. Both are put back afterwards.
class Look {
public:
    Look(bool dark, int offset) : m_home(std::make_unique<TempHome>())
    {
        UserDefaults::standard().setInteger(PreferenceKeys::widgetTextOffset, offset);
        Palette::setDarkProvider([dark] { return dark; });
    }
    ~Look() { Palette::setDarkProvider({}); }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    static constexpr std::pair<bool, int> all[] = {{false, 0}, {false, 2}, {true, 0}, {true, 2}};
    static QString name(bool dark, int offset)
    {
        return QString::fromLatin1(dark ? "dark-" : "light-") + QString::number(offset);
    }

private:
    std::unique_ptr<TempHome> m_home;
};

// Records every link handed to the desktop while it lives.
class FakeOpener {
public:
    FakeOpener()
    {
        UrlOpener::setOpenerForTesting([this](const QUrl& url) { opened.push_back(url); });
    }
    ~FakeOpener() { UrlOpener::setOpenerForTesting({}); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    std::vector<QUrl> opened;
};

// Records what a tile asks of the board grid.
class FakeDelegate : public TileDragDelegate {
public:
    void tileBeginDrag(TileView*, QMouseEvent*) override {}
    void tileShift(TileView*, int) override {}
    void tileMoveInBoard(TileView*, int) override {}
    void tileResize(TileView*, qreal, bool) override {}
    void tileDidFocus(TileView*) override { ++focused; }
    int focused = 0;
};

// A window that holds one tile on the board's background, with room around it for the card's
// shadow, the way a board shows it. It owns the tile.
class TileHost : public QWidget {
public:
    static constexpr QPoint origin{24, 16};

    template <class Tile> Tile* place(Tile* tile, int width)
    {
        tile->setParent(this);
        const int height = int(std::ceil(tile->fixedHeight()));
        tile->setGeometry(origin.x(), origin.y(), width, height);
        resize(width + 2 * origin.x(), height + 2 * origin.y() + 8);
        tile->show();
        return tile;
    }

    // Lays everything out and paints it.
    QImage render() { return RenderHelper::render(this); }
    // The colour at a point of the tile in a rendered image.
    static QColor at(const QImage& image, QPointF tilePoint)
    {
        const QPointF p = tilePoint + QPointF(origin);
        return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::bgTop());
    }
};

// Writes the image to tiles-png/<name>.png in the working folder, for a reviewer.
inline void writePng(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral("tiles-png"));
    const QString path = QStringLiteral("tiles-png/") + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// Shows the widget's window and makes it the active one, so hover states apply.
inline bool activate(QWidget* widget)
{
    QWidget* window = widget->window();
    window->show();
    window->activateWindow();
    QElapsedTimer clock;
    clock.start();
    while (!window->isActiveWindow() && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window->isActiveWindow();
}

inline void click(QWidget* widget, QPointF press, QPointF release)
{
    QMouseEvent down(QEvent::MouseButtonPress, press, widget->mapToGlobal(press), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, release, widget->mapToGlobal(release),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
}

inline void click(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    click(widget, centre, centre);
}

inline void enter(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
    QCoreApplication::sendEvent(widget, &event);
}

inline void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// The largest difference of two colours in one channel.
inline int colourDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

// A rectangle of a child in the coordinates of an ancestor.
inline QRectF mapped(const QWidget* from, const QWidget* to, const QRectF& rect)
{
    return rect.translated(QPointF(from->mapTo(to, QPoint(0, 0))));
}

using NamedRects = std::vector<std::pair<QString, QRectF>>;

// Nothing drawn outside the bounds, and no two texts or parts on top of each other.
inline void expectInsideAndDisjoint(const NamedRects& rects, const QRectF& bounds,
                                    const QString& context)
{
    const std::string where = context.toStdString();
    for (const auto& [name, rect] : rects) {
        if (rect.isEmpty())
            continue;
        EXPECT_TRUE(bounds.adjusted(-0.01, -0.01, 0.01, 0.01).contains(rect))
            << where << ": " << name.toStdString() << " leaves the bounds";
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const QRectF overlap = rects[i].second.intersected(rects[j].second);
            EXPECT_TRUE(overlap.width() < 0.01 || overlap.height() < 0.01)
                << where << ": " << rects[i].first.toStdString() << " overlaps "
                << rects[j].first.toStdString();
        }
    }
}

// A painted text: its frame holds its whole line height (nothing cut at the bottom); named
// with where it sits in the tile.
inline std::pair<QString, QRectF> text(const QString& name, const PaintedText& label,
                                       const QWidget* from = nullptr, const QWidget* to = nullptr)
{
    if (label.visible && !label.text.isEmpty()) {
        EXPECT_GE(label.frame.height() + 0.01, label.naturalHeight()) << name.toStdString();
    }
    const QRectF rect = label.textRect();
    return {name, from && to ? mapped(from, to, rect) : rect};
}

inline std::pair<QString, QRectF> text(const QString& name, const TileRichText& label)
{
    EXPECT_GE(label.frame.height() + 0.01, label.naturalHeight()) << name.toStdString();
    return {name, label.textRect()};
}

} // namespace tiletest
