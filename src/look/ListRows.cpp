/*
 * Keeps a list editor's rows in a vertical layout, whose order is the only record of the row
 * order. Moving and removing look the row up by pointer at the time of the call, so no index is
 * stored that could go stale. The pop-up row lays out its controls and keeps pointers to the
 * buttons made for it.
 */
#include "ListRows.h"

#include "look/ClosureButton.h"
#include "look/FieldRow.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

RowStack::RowStack(QWidget* parent) : QWidget(parent), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(8);
}

int RowStack::count() const
{
    return m_stack->count();
}

std::vector<QWidget*> RowStack::rows() const
{
    std::vector<QWidget*> found;
    for (int i = 0; i < m_stack->count(); ++i)
        found.push_back(m_stack->itemAt(i)->widget());
    return found;
}

int RowStack::indexOf(const QWidget* row) const
{
    for (int i = 0; i < m_stack->count(); ++i) {
        if (m_stack->itemAt(i)->widget() == row)
            return i;
    }
    return -1;
}

void RowStack::append(QWidget* row)
{
    m_stack->addWidget(row);
}

void RowStack::move(QWidget* row, int by)
{
    const int index = indexOf(row);
    const int target = index + by;
    // The index needs its own test: an unknown row gives -1, and moving it down would yield target
    // 0, which looks valid.
    if (index < 0 || target < 0 || target >= m_stack->count())
        return;
    // The target still holds after the removal: in A B C, moving A down takes it out, then inserts
    // it at 1, giving B A C.
    m_stack->removeWidget(row);
    m_stack->insertWidget(target, row);
}

void RowStack::remove(QWidget* row)
{
    if (indexOf(row) < 0)
        return;
    m_stack->removeWidget(row);
    // Out of the layout the row is still a visible child, so it is hidden until it is deleted.
    // Deletion waits for the event loop because the call may come from one of the row's own
    // buttons.
    row->hide();
    row->deleteLater();
}

QString RowStack::countText(int rows, int limit)
{
    return QString::number(rows) + QStringLiteral(" of ") + QString::number(limit) +
           QStringLiteral(" selected");
}

PopupRow::PopupRow(QComboBox* popup, std::function<void()> onUp, std::function<void()> onDown,
                   std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_popup(popup)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FieldRow::spacing);
    layout->addWidget(popup, 0, Qt::AlignVCenter);
    const FieldRow::Buttons buttons =
        FieldRow::addButtons(this, layout, std::move(onUp), std::move(onDown), std::move(onDelete));
    m_up = buttons.up;
    m_down = buttons.down;
    m_delete = buttons.remove;
    // Takes up the spare width, so the controls stay together at the leading edge.
    layout->addStretch(1);
}
