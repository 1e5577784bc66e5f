#pragma once

#include "look/HoverButton.h"
#include "look/Palette.h"
#include "look/TileInteractive.h"

#include <QStringList>
#include <QWidget>

#include <vector>

// One segment of a SegmentedPicker: a borderless button that shows only its title.
class PickerSegment : public HoverButton {
    Q_OBJECT
public:
    PickerSegment(const QString& title, PaletteToken accent, QWidget* parent);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The title's font: the plain face at a fixed 9.5 points, semibold when selected.
    QFont titleFont() const;
    QColor titleColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaletteToken m_accent;
    bool m_selected = false;
};

// The segmented time-frame control of the market tiles: equal segments on a rounded control
// fill, the selected one on a raised pill with its title in the accent.
class SegmentedPicker : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    const std::vector<PickerSegment*>& buttons() const { return m_buttons; }
    int selectedIndex() const { return m_selected; }

    // The action of every segment: an index outside the segments, or the selected one, is
    // ignored; otherwise it becomes the selection and picked() is told.
    void pick(int index);
    // Restyles the segments' titles after a change of selection or appearance.
    void updateTitles();

    static QRectF segmentRect(const QSizeF& size, int count, int index);
    static QRectF pillRect(const QSizeF& size, int count, int index);

protected:
    SegmentedPicker(const QStringList& titles, int selected, PaletteToken accent,
                    const QString& accessibleLabel, QWidget* parent);

    virtual void picked(int index) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<PickerSegment*> m_buttons;
    int m_selected;
};
