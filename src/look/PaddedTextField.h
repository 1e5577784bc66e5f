#pragma once

#include <QLineEdit>

// A borderless text input whose text sits 8 points in from the left and right edges, on a
// rounded fill of the input colour.
class PaddedTextField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 8;
    static constexpr int cornerRadius = 6;

    explicit PaddedTextField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Read when the field is made and when the appearance changes, never while painting.
    QColor m_fill;
};

// The same input for secrets: what is typed shows masked.
class PaddedSecureTextField : public PaddedTextField {
    Q_OBJECT
public:
    explicit PaddedSecureTextField(QWidget* parent = nullptr);
};
