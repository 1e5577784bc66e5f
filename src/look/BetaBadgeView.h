#pragma once

#include <QString>
#include <QWidget>

// The release-channel badge of the window header: "BETA" on the beta channel, else the
// channel's name in upper case.
class BetaBadgeView : public QWidget {
    Q_OBJECT
public:
    explicit BetaBadgeView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {43, 15}; }

    // The badge text for a channel name.
    static QString text(const QString& channel);
    // The text shown now, from the build's channel.
    static QString currentText();
    static QFont font();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
