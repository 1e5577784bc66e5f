/*
 * Builds the pieces of an editor's form on top of FormKit's labels and pop-ups. An editor calls
 * formStack first, then fills the stack from the top with the add functions, which decide whether
 * a view keeps its natural width or spans the form. The functions that return a control or a
 * holder make it without a parent, so the caller owns it until it is put into a layout.
 * StoredPreset stands apart from layout: it watches a pop-up for the first choice after opening.
 */
#include "EditorKit.h"

#include <algorithm>

#include "look/Fonts.h"
#include "platform/MeasurementSystem.h"

#include <QHBoxLayout>

namespace EditorKit {

QVBoxLayout* formStack(QWidget* editor, int spacing)
{
    auto* stack = new QVBoxLayout(editor);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    stack->setAlignment(Qt::AlignTop);
    return stack;
}

void add(QVBoxLayout* stack, QWidget* view)
{
    stack->addWidget(view, 0, Qt::AlignLeft);
}

void addFull(QVBoxLayout* stack, QWidget* view)
{
    // Only the horizontal policy changes: a wrapping hint keeps its height for width, without
    // which the stack would squeeze its lines.
    QSizePolicy policy = view->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    view->setSizePolicy(policy);
    stack->addWidget(view);
}

void gap(QVBoxLayout* stack, int points)
{
    // The layout still puts its own spacing between the views on either side, so only the
    // difference is added. With a spacing of 10, a gap of 16 adds 6, while a gap of 4 adds nothing
    // and leaves 10.
    stack->addSpacing(std::max(0, points - stack->spacing()));
}

FormKit::Label* addHint(QVBoxLayout* stack, const QString& text)
{
    FormKit::Label* hint = FormKit::hint(text);
    addFull(stack, hint);
    return hint;
}

FormKit::Label* addWidthHint(QVBoxLayout* stack, const QString& text, int maxWidth)
{
    FormKit::Label* hint = FormKit::hint(text);
    hint->setWrapWidth(maxWidth);
    add(stack, hint);
    return hint;
}

void addCaption(QVBoxLayout* stack, const QString& text)
{
    addFull(stack, FormKit::caption(text));
}

QCheckBox* checkbox(const QString& title, bool on)
{
    auto* check = new QCheckBox(title);
    check->setFont(Fonts::font(FontDesign::plain, 11.5));
    check->setChecked(on);
    return check;
}

QComboBox* popup(const QStringList& titles, int width)
{
    QComboBox* made = FormKit::popup(titles);
    if (width > 0) {
        // Replaces the AdjustToContents policy set by FormKit::popup, so long titles no longer
        // drive the size hint.
        made->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        made->setFixedWidth(width);
    }
    return made;
}

QComboBox* unitPopup(std::optional<bool> celsius)
{
    QComboBox* made = popup({"Fahrenheit (°F)", "Celsius (°C)"});
    const bool metric = celsius.value_or(MeasurementSystem::usesCelsius());
    // The index follows the order of the titles above. A stored false selects Fahrenheit even
    // where the locale uses Celsius.
    made->setCurrentIndex(metric ? 1 : 0);
    return made;
}

QWidget* row(const std::vector<QWidget*>& views, int spacing, Qt::Alignment alignment)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* view : views)
        layout->addWidget(view, 0, alignment);
    // The views have no stretch of their own, so this item takes up all the spare width and keeps
    // them at the left.
    layout->addStretch(1);
    return holder;
}

QWidget* captioned(const QString& caption, QWidget* view, Qt::Alignment alignment)
{
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(FormKit::caption(caption));
    stack->addWidget(view, 0, alignment);
    return holder;
}

void addTitleAndAddress(QVBoxLayout* stack, QWidget* title, QWidget* address)
{
    addCaption(stack, QStringLiteral("Panel title"));
    addFull(stack, title);
    addCaption(stack, QStringLiteral("URL"));
    addFull(stack, address);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    QStringView digits(text);
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.mid(1);
    // Rejects an empty text and a lone sign, and also spaces, which toLongLong would accept around
    // a number.
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // Parses the whole text, sign included. A number beyond 64 bits, such as 9223372036854775808,
    // clears ok and gives nothing.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

StoredPreset::StoredPreset(QComboBox* popup, int shown, qint64 stored)
    : m_stored(stored), m_chosen(std::make_shared<bool>(false))
{
    // Must come before the connections, or selecting the opening row would itself count as a
    // choice.
    popup->setCurrentIndex(shown);
    // The handler holds its own share of the flag, so it stays valid when this object is copied or
    // destroyed before the pop-up.
    const auto chosen = [flag = m_chosen] { *flag = true; };
    // Picking the row already shown emits activated but not currentIndexChanged, which in turn
    // also reports changes made by code.
    QObject::connect(popup, &QComboBox::activated, popup, chosen);
    QObject::connect(popup, &QComboBox::currentIndexChanged, popup, chosen);
}

} // namespace EditorKit
