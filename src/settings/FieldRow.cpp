/*
 * Lays out one row of a list: the fields come first, then the accessory views, then up, down and
 * delete buttons that run the handlers passed in. The constructor does all the work, and a press
 * changes nothing in the row itself.
 */
#include "FieldRow.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "settings/ClosureButton.h"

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
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        QLineEdit* field = m_fields[i];
        // A missing, zero or negative width lets the field stretch: with widths {0}, a single
        // field takes the room the other views leave. A positive width is rounded and fixed, so
        // 119.6 becomes 120.
        if (i < widths.size() && widths[i] > 0) {
            field->setFixedWidth(int(std::lround(widths[i])));
            layout->addWidget(field, 0, Qt::AlignVCenter);
        } else {
            field->setSizePolicy(QSizePolicy::Expanding, field->sizePolicy().verticalPolicy());
            field->setMinimumWidth(0);
            layout->addWidget(field, 1, Qt::AlignVCenter);
        }
    }
    for (QWidget* view : accessoryViews)
        layout->addWidget(view, 0, Qt::AlignVCenter);

    // Captures the constructor's locals by reference, so it must not be kept or called after the
    // constructor returns.
    const auto button = [&](const QString& symbol, std::function<void()> handler) {
        auto* made = new ClosureButton(symbol, std::move(handler), this);
        made->setFont(Fonts::font(FontDesign::plain, 11, QFont::DemiBold));
        made->setFixedWidth(buttonWidth);
        layout->addWidget(made, 0, Qt::AlignVCenter);
        return made;
    };
    m_up = button(QStringLiteral("\u2191"), std::move(onUp));
    m_down = button(QStringLiteral("\u2193"), std::move(onDown));
    m_delete = button(QStringLiteral("\u2715"), std::move(onDelete));
    QPalette colours = m_delete->palette();
    colours.setColor(QPalette::ButtonText, Palette::down());
    m_delete->setPalette(colours);
}
