#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class PopoverBackgroundView;

// The content of a floating preview: one view (usually its card) laid out at the preferred
// content size, which the panel sizes itself by.
class PreviewController : public QWidget {
    Q_OBJECT
public:
    explicit PreviewController(QWidget* parent = nullptr);

    // Takes the view, places it at the top left and sizes itself to the preferred size.
    void setContentView(QWidget* view, const QSize& preferredContentSize);
    QWidget* contentView() const { return m_content; }
    QSize preferredContentSize() const { return m_preferredSize; }

    // The card the content is drawn on, when it has one.
    QPointer<PopoverBackgroundView> chrome;

private:
    QPointer<QWidget> m_content;
    QSize m_preferredSize;
};
