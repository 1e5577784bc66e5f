#pragma once

#include "look/HoverButton.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class SymbolView;
class QLabel;

// What the playlist editor's buttons share: a click acts on release inside the bounds while
// enabled (an accessible press too), the pointer shows a hand while enabled, and hovering
// redraws.
class KioskButton : public HoverButton {
    Q_OBJECT
public:
    // What a click does: runs onClick while enabled, and says whether it could.
    bool press();

protected:
    KioskButton(const QString& label, QWidget* parent);

    void changeEvent(QEvent* event) override;
};

// The "Start Kiosk" button of the title card: the kiosk accent, a symbol and a title in white.
class KioskPrimaryButton : public KioskButton {
    Q_OBJECT
public:
    KioskPrimaryButton(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
};

// A small square button of a playlist row: one symbol, tinted by state (or always in its own
// tint, as the red remove button is).
class KioskIconButton : public KioskButton {
    Q_OBJECT
public:
    KioskIconButton(const QString& symbol, const QString& label,
                    std::optional<QColor> tint = std::nullopt, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor iconTint() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    std::optional<QColor> m_customTint;
};

// The dashed button at the end of the playlist that opens the widget gallery.
class KioskAddPanelButton : public KioskButton {
    Q_OBJECT
public:
    KioskAddPanelButton(bool isEmpty, const QColor& accent, std::function<void()> onClick,
                        QWidget* parent = nullptr);

    QString title() const;
    static QString subtitle() { return QStringLiteral("Choose from the widget gallery"); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isEmpty;
    QColor m_accent;
};

// The tinted plate behind the title card's icon.
class KioskIconPlate : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The card that stands in the list for an empty playlist.
class KioskEmptyPlaylistView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
