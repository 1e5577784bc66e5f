#pragma once

#include "look/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class SettingsWindow;

// Small pieces the editors share: the form stack, checkboxes, pop-ups of fixed or full
// width, and the one rule by which a stored number picks a preset.
namespace EditorKit {

// A vertical stack pinned to the editor's edges, rows at their natural width unless added
// full width.
QVBoxLayout* formStack(QWidget* editor, int spacing = 10);
// Adds a view at its natural width, left aligned.
void add(QVBoxLayout* stack, QWidget* view);
// Adds a view as wide as the stack.
void addFull(QVBoxLayout* stack, QWidget* view);
// A custom gap after the last view instead of the stack's spacing.
void gap(QVBoxLayout* stack, int points);
// A wrapping hint as wide as the stack.
FormKit::Label* addHint(QVBoxLayout* stack, const QString& text);
// A wrapping hint no wider than maxWidth, at its natural width.
FormKit::Label* addWidthHint(QVBoxLayout* stack, const QString& text, int maxWidth);
void addCaption(QVBoxLayout* stack, const QString& text);

QCheckBox* checkbox(const QString& title, bool on);
// A pop-up of fixed width (0: its natural width).
QComboBox* popup(const QStringList& titles, int width = 0);
// "Fahrenheit (°F)" then "Celsius (°C)"; without a stored choice Celsius exactly when the
// locale measures in metric.
QComboBox* unitPopup(std::optional<bool> celsius);
// A horizontal row of views, spacing apart and centred vertically (or as aligned), the rest
// of the row left empty.
QWidget* row(const std::vector<QWidget*>& views, int spacing,
             Qt::Alignment alignment = Qt::AlignVCenter);
// A caption over a control; the control as wide as the caption's holder unless aligned.
QWidget* captioned(const QString& caption, QWidget* view, Qt::Alignment alignment = {});
// The panel title and address fields a page-backed editor opens with.
void addTitleAndAddress(QVBoxLayout* stack, QWidget* title, QWidget* address);

// A whole decimal number: an optional sign, then digits only; nothing for anything else.
std::optional<qint64> wholeNumber(const QString& text);

// The preset a stored value opens on: after clamping to the presets' range, the one equal to
// it, else the nearest above it. Save then writes the preset shown.
template <class T> int presetIndex(const std::vector<T>& presets, T value)
{
    if (presets.empty())
        return 0;
    const T clamped = std::clamp(value, presets.front(), presets.back());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (presets[i] >= clamped)
            return int(i);
    }
    return int(presets.size()) - 1;
}

// The case at a pop-up's selected index, clamped to the cases.
template <class T> T selected(const QComboBox* popup, const std::vector<T>& cases)
{
    return cases[std::size_t(std::clamp(FormKit::selectedIndex(popup), 0, int(cases.size()) - 1))];
}
// A pop-up of presets that opened on a stored value. Until the user chooses an item (any
// choice counts, also going back to the item it opened on or picking that one), Save keeps the
// stored value itself, so that a value between the presets or outside their range survives a
// save that never touched it; after a choice, the chosen item's preset is stored.
class StoredPreset {
public:
    StoredPreset() = default;
    // Selects row `shown` of `popup` for `stored`; a later change of the row is a choice.
    StoredPreset(QComboBox* popup, int shown, qint64 stored);
    // What Save stores when the selected row's preset is `selected`.
    qint64 saved(qint64 selected) const { return m_chosen && *m_chosen ? selected : m_stored; }

private:
    qint64 m_stored = 0;
    std::shared_ptr<bool> m_chosen;
};

// Selects the item of a case (the first item when the case has none).
template <class T> void select(QComboBox* popup, const std::vector<T>& cases, T value)
{
    const auto it = std::find(cases.begin(), cases.end(), value);
    popup->setCurrentIndex(it == cases.end() ? 0 : int(it - cases.begin()));
}

} // namespace EditorKit
