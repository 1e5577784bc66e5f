#pragma once

#include <QWidget>

// A separator that fills its bounds with the palette's hairline colour; its owner makes it
// one point high or wide.
class HairlineView : public QWidget {
    Q_OBJECT
public:
    explicit HairlineView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
