#pragma once

#include "look/PaddedTextField.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

// Builders of the controls every settings window and editor is made of, so that all forms
// share one look. Label sizes grow with the widget text offset (never below 7 points);
// inputs, pop-ups and buttons keep theirs.
class FormKit {
public:
    FormKit() = delete;

    // A label that stays on one line and ends with an ellipsis when its text does not fit,
    // or wraps at word boundaries.
    class Label : public QLabel {
    public:
        Label(const QString& text, bool wraps, QWidget* parent = nullptr);
        // The text as drawn at the current width.
        QString shownText() const;
        QSize minimumSizeHint() const override;
        // A wrapping label no wider than `width`: it asks for that width, less for a shorter
        // text, rather than the narrower one a plain label guesses.
        void setWrapWidth(int width);
        // The height at the width offered, or at the maximum width when that is narrower.
        int heightForWidth(int width) const override;
        QSize sizeHint() const override;

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        int m_wrapWidth = 0;
    };

    struct ScrollBody {
        QScrollArea* scrollView = nullptr;
        QWidget* document = nullptr;
        // Rows go here, top to bottom, 13 points apart.
        QVBoxLayout* stack = nullptr;
    };

    static constexpr int inputHeight = 26;
    static constexpr int stackSpacing = 13;

    // Display face, 15 points semibold, primary text, one line.
    static Label* heading(const QString& text);
    // Plain face, 10.5 points, secondary text, wrapping.
    static Label* hint(const QString& text);
    // The text in capitals; plain face, 9 points semibold, tertiary text, one line.
    static Label* caption(const QString& text);
    static PaddedTextField* input(const QString& value, const QString& placeholder);
    static PaddedSecureTextField* secureInput(const QString& value, const QString& placeholder);
    // One item per title in order.
    static QComboBox* popup(const QStringList& titles);
    // A vertical scroller that never scrolls sideways, around a stack pinned 6 points from
    // the top, 4 from the sides and 8 from the bottom.
    static ScrollBody scrollBody();

    // The index of a pop-up clamped to its items (0 for an empty one).
    static int selectedIndex(const QComboBox* popup);
};
