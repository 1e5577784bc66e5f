/*
 * Keeps a role-to-token map in a dynamic property of the widget itself, so the colours can be
 * resolved again later. Setting merges into that map and applies it at once; refreshing walks the
 * widget tree and applies each stored map.
 */
#include "TokenColours.h"

#include <QVariant>
#include <QWidget>

namespace {

// Per widget: role -> token, as integers, kept in a dynamic property.
constexpr const char* property = "vantobelTokenColours";

void apply(QWidget* widget, const QVariantMap& roles)
{
    // Starts from the widget's present palette, so roles without a token keep their colours.
    QPalette colours = widget->palette();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        colours.setColor(QPalette::ColorRole(it.key().toInt()),
                         Palette::color(PaletteToken(it.value().toInt())));
    widget->setPalette(colours);
}

} // namespace

void TokenColours::set(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles,
                       PaletteToken token)
{
    // Without the property this is an empty map; a role set again takes the newer token.
    QVariantMap stored = widget->property(property).toMap();
    for (const QPalette::ColorRole role : roles)
        stored.insert(QString::number(int(role)), int(token));
    widget->setProperty(property, stored);
    apply(widget, stored);
}

void TokenColours::refresh(QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren() leaves out the root itself.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QVariant stored = widget->property(property);
        if (stored.isValid())
            apply(widget, stored.toMap());
        widget->update();
    }
}
