#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ClosureButton;
class QComboBox;
class QVBoxLayout;

// The rows of a list editor, top to bottom, 8 points apart. A row is found by itself, so a
// row's buttons keep working after it has moved.
class RowStack : public QWidget {
    Q_OBJECT
public:
    explicit RowStack(QWidget* parent = nullptr);

    int count() const;
    std::vector<QWidget*> rows() const;
    template <class Row> std::vector<Row*> rowsAs() const
    {
        std::vector<Row*> typed;
        for (QWidget* row : rows()) {
            if (auto* cast = qobject_cast<Row*>(row))
                typed.push_back(cast);
        }
        return typed;
    }
    int indexOf(const QWidget* row) const;

    void append(QWidget* row);
    // Moves the row by one place up (-1) or down (+1); nothing at the ends and nothing wraps.
    void move(QWidget* row, int by);
    void remove(QWidget* row);

    // "3 of 10 selected": the count line under a list with a row limit.
    static QString countText(int rows, int limit);

private:
    QVBoxLayout* m_stack;
};

// A row's buttons call back into its editor with the row itself, once it exists; both are
// held weakly.
template <class Editor, class Row> struct RowHandle {
    QPointer<Editor> editor;
    std::shared_ptr<QPointer<Row>> row = std::make_shared<QPointer<Row>>();

    template <class F> std::function<void()> call(F f) const
    {
        return [editor = editor, row = row, f] {
            if (editor && *row)
                f(editor.data(), row->data());
        };
    }
};

// One row of a list editor that picks from a pop-up: the pop-up, then move-up, move-down and
// delete buttons.
class PopupRow : public QWidget {
    Q_OBJECT
public:
    PopupRow(QComboBox* popup, std::function<void()> onUp, std::function<void()> onDown,
             std::function<void()> onDelete, QWidget* parent = nullptr);

    QComboBox* popup() const { return m_popup; }
    ClosureButton* upButton() const { return m_up; }
    ClosureButton* downButton() const { return m_down; }
    ClosureButton* deleteButton() const { return m_delete; }

private:
    QComboBox* m_popup;
    ClosureButton* m_up;
    ClosureButton* m_down;
    ClosureButton* m_delete;
};
