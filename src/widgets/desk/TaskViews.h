#pragma once

#include "look/HoverButton.h"
#include "look/TileInteractive.h"
#include "model/TaskListTypes.h"
#include "tiles/PaintedText.h"

#include <QColor>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class IconButton;
class QLineEdit;
class SymbolView;

// The check box of a task, with a short burst of dots when the task is completed.
class TaskCheckView : public QWidget {
    Q_OBJECT
public:
    static constexpr double burstSeconds = 0.55;
    TaskCheckView(bool done, const QColor& accent, QWidget* parent = nullptr);
    bool isDone = false;
    void burst();
    void stopBurst();
    bool isBursting() const { return m_burstStarted.has_value(); }
    // The burst's dot radius now (7 growing to 17), or none.
    std::optional<qreal> burstRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    std::optional<double> m_burstStarted;
    QTimer m_burstTimer;
};

// One task: its check box and title, and a delete button while the pointer is over it. A
// click anywhere else on the row toggles the task.
class TaskRowView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    static constexpr int height = 36;
    TaskRowView(const TodoItem& item, const QColor& accent, std::function<void(QUuid)> onToggle,
                std::function<void(QUuid)> onDelete, QWidget* parent = nullptr);

    const TodoItem& item() const { return m_item; }
    // Shows a changed item (after a toggle) in place.
    void setItem(const TodoItem& item);
    TaskCheckView* check() const { return m_check; }
    IconButton* deleteButton() const { return m_delete; }
    const PaintedText& titleLabel() const { return m_title; }
    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    void updateTexts();

    TodoItem m_item;
    QColor m_accent;
    std::function<void(QUuid)> m_onToggle;
    TaskCheckView* m_check = nullptr;
    IconButton* m_delete = nullptr;
    PaintedText m_title;
    bool m_hovering = false;
};

// The round add button of the composer.
class TaskAddCircleButton : public HoverButton {
    Q_OBJECT
public:
    explicit TaskAddCircleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The entry field with its add button. Return or the button hands the trimmed title on; a
// blank title is not added and stays in the field.
class TaskComposerView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit TaskComposerView(QWidget* parent = nullptr);
    std::function<void(const QString&)> onAdd;
    QLineEdit* field() const { return m_field; }
    TaskAddCircleButton* addButton() const { return m_add; }
    void commit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
    TaskAddCircleButton* m_add = nullptr;
    bool m_focused = false;
};

// The placeholder of an empty list.
class TaskEmptyView : public QWidget {
    Q_OBJECT
public:
    explicit TaskEmptyView(QWidget* parent = nullptr);
    const PaintedText& titleLabel() const { return m_title; }
    const PaintedText& subtitleLabel() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SymbolView* m_icon = nullptr;
    PaintedText m_title;
    PaintedText m_subtitle;
};

// The task list's background.
namespace TaskBackdrop {
void paint(QPainter& painter, const QRectF& rect);
} // namespace TaskBackdrop
