#pragma once

#include "look/HoverButton.h"

#include <QRectF>
#include <QString>

// The rounded button of the window header and the secondary windows: a symbol and a title
// on a control fill.
class ChromeButton : public HoverButton {
    Q_OBJECT
public:
    ChromeButton(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString title() const { return text(); }
    QString symbol() const { return m_symbol; }

    // The title's width in its font, before rounding.
    qreal titleWidth() const;
    // (ceil(title width) + 40, 28).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont titleFont();
    static QRectF iconRect(const QSizeF& size);
    static QRectF titleRect(const QSizeF& size, qreal titleWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
