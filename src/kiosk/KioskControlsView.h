#pragma once

#include "look/HoverButton.h"

#include <QString>
#include <QWidget>

#include <functional>

// A round icon button of the player's control capsule. It acts on release inside its bounds
// (an accessible press too) and takes no keyboard focus, so a click leaves the keys with the
// player.
class KioskControlButton : public HoverButton {
    Q_OBJECT
public:
    KioskControlButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString label() const { return m_label; }
    // Replaces the icon and the accessible name.
    void setSymbol(const QString& symbol, const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_label;
};

// The capsule of four buttons (previous, pause or resume, next, exit) at the foot of the
// player. The player fades it with setOpacity(), which every part of it is drawn with.
class KioskControlsView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize naturalSize{176, 48};

    explicit KioskControlsView(QWidget* parent = nullptr);

    std::function<void()> onPrevious;
    std::function<void()> onPlayPause;
    std::function<void()> onNext;
    std::function<void()> onClose;
    // True when the pointer enters the capsule, false when it leaves.
    std::function<void(bool)> onHoverChange;

    KioskControlButton* previousButton() const { return m_previous; }
    KioskControlButton* playButton() const { return m_play; }
    KioskControlButton* nextButton() const { return m_next; }
    KioskControlButton* closeButton() const { return m_close; }

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    QSize sizeHint() const override { return naturalSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    KioskControlButton* m_previous;
    KioskControlButton* m_play;
    KioskControlButton* m_next;
    KioskControlButton* m_close;
    qreal m_opacity = 1;
};
