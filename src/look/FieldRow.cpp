/*
 * Lays out one editable list row from left to right: fields, accessory views, then three buttons.
 * The constructor sizes the fields and hands the button part to addButtons, which is static so
 * that a row of another kind can get the same buttons. The handlers are moved through to the
 * buttons, and the row keeps pointers to the fields and buttons for its accessors.
 */
#include "FieldRow.h"

#include "look/ClosureButton.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <QHBoxLayout>

#include <cmath>

FieldRow::FieldRow(std::vector<QLineEdit*> fields, const std::vector<qreal>& widths,
                   const std::vector<QWidget*>& accessoryViews, std::function<void()> onUp,
                   std::function<void()> onDown, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    bool flexible = false;
    // Reads m_fields because the parameter was moved from in the initialiser list.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        QLineEdit* field = m_fields[i];
        // A missing width counts like 0. Three fields with widths {80, 0} give a first field of 80
        // pixels and two that share the rest equally by their stretch of 1.
        if (i < widths.size() && widths[i] > 0) {
            field->setFixedWidth(int(std::lround(widths[i])));
            layout->addWidget(field, 0, Qt::AlignVCenter);
        } else {
            field->setSizePolicy(QSizePolicy::Expanding, field->sizePolicy().verticalPolicy());
            field->setMinimumWidth(0);
            layout->addWidget(field, 1, Qt::AlignVCenter);
            flexible = true;
        }
    }
    for (QWidget* view : accessoryViews)
        layout->addWidget(view, 0, Qt::AlignVCenter);

    const Buttons buttons =
        addButtons(this, layout, std::move(onUp), std::move(onDown), std::move(onDelete));
    m_up = buttons.up;
    m_down = buttons.down;
    m_delete = buttons.remove;
    // Rows of fixed fields keep their controls together at the left.
    if (!flexible)
        layout->addStretch(1);
}

FieldRow::Buttons FieldRow::addButtons(QWidget* row, QHBoxLayout* layout,
                                       std::function<void()> onUp, std::function<void()> onDown,
                                       std::function<void()> onDelete)
{
    // Each call also appends the button to the layout, so the order of calls is the order on
    // screen.
    const auto button = [&](const QString& symbol, std::function<void()> handler) {
        auto* made = new ClosureButton(symbol, std::move(handler), row);
        made->setFont(Fonts::font(FontDesign::plain, 11, QFont::DemiBold));
        made->setFixedWidth(buttonWidth);
        layout->addWidget(made, 0, Qt::AlignVCenter);
        return made;
    };
    // Braced initialisation evaluates from left to right, which guarantees up, down, delete. The
    // order must match the members of Buttons.
    Buttons made{button(QStringLiteral("\u2191"), std::move(onUp)),
                 button(QStringLiteral("\u2193"), std::move(onDown)),
                 button(QStringLiteral("\u2715"), std::move(onDelete))};
    QPalette colours = made.remove->palette();
    colours.setColor(QPalette::ButtonText, Palette::down());
    made.remove->setPalette(colours);
    return made;
}
