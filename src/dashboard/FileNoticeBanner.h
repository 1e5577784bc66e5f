#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ChromeButton;

// A quiet line above the board that tells once what happened to the dashboard file at start
// (widgets that could not be read, a file of a newer version, and where the backup is), with
// a button that puts it away. Wraps its text to the width it is given.
class FileNoticeBanner : public QWidget {
    Q_OBJECT
public:
    explicit FileNoticeBanner(const QString& text, QWidget* parent = nullptr);

    std::function<void()> onDismiss;

    const QString& text() const { return m_text; }
    ChromeButton* dismissButton() const { return m_dismiss; }
    // The text's rectangle at a width: beside the button, wrapped.
    QRectF textRect(qreal width) const;

    static QFont textFont();
    static constexpr qreal padding = 10;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    ChromeButton* m_dismiss = nullptr;
};
