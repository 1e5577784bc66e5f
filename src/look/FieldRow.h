#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <vector>

class ClosureButton;
class QHBoxLayout;

// One row of a list editor: its text fields, optional accessory views, then move-up,
// move-down and delete buttons. A field with a width above 0 keeps it; the others share the
// width that is left.
class FieldRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int buttonWidth = 26;
    static constexpr int spacing = 6;

    FieldRow(std::vector<QLineEdit*> fields, const std::vector<qreal>& widths,
             const std::vector<QWidget*>& accessoryViews, std::function<void()> onUp,
             std::function<void()> onDown, std::function<void()> onDelete,
             QWidget* parent = nullptr);

    // The move-up, move-down and delete buttons of a list row, added to its layout; the
    // delete symbol is tinted as destructive.
    struct Buttons {
        ClosureButton* up;
        ClosureButton* down;
        ClosureButton* remove;
    };
    static Buttons addButtons(QWidget* row, QHBoxLayout* layout, std::function<void()> onUp,
                              std::function<void()> onDown, std::function<void()> onDelete);

    // The fields left to right, for reading the values back on save.
    const std::vector<QLineEdit*>& fields() const { return m_fields; }
    ClosureButton* upButton() const { return m_up; }
    ClosureButton* downButton() const { return m_down; }
    ClosureButton* deleteButton() const { return m_delete; }

private:
    std::vector<QLineEdit*> m_fields;
    ClosureButton* m_up = nullptr;
    ClosureButton* m_down = nullptr;
    ClosureButton* m_delete = nullptr;
};
