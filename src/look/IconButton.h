#pragma once

#include "look/HoverButton.h"

#include <QRectF>
#include <QString>

// The small round button over a tile (remove, settings, enlarge, move).
class IconButton : public HoverButton {
    Q_OBJECT
public:
    IconButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {18, 18}; }

    // The symbol's 9 x 9 square, centred.
    static QRectF iconRect(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
