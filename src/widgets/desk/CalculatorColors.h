/*
 * Builds the calculator's colours from fractional channels and holds them as shared constants. The
 * helper functions come first because the initialisers of the constants call rgb().
 */
#pragma once

#include <QColor>

// The calculator's own fixed colours: they follow neither the colour theme nor light or dark.
namespace CalculatorColors {
// Channels and alpha run from 0 to 1, not 0 to 255, and alpha defaults to opaque.
inline QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
// Works on its own copy, so a shared constant passed in stays unchanged. The alpha is replaced,
// not multiplied: paperBorder with 0.5 ends at 0.5, not 0.45.
inline QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}
inline QColor white(double a)
{
    return rgb(1, 1, 1, a);
}
inline QColor black(double a)
{
    return rgb(0, 0, 0, a);
}

// Being inline, each constant is one object shared by all the source files that include this
// header.
inline const QColor glassInk = rgb(0.1, 0.12, 0.22);
inline const QColor glassInkSoft = rgb(0.33, 0.36, 0.5);
inline const QColor glassInkFaint = rgb(0.49, 0.52, 0.63);
inline const QColor glassAccent = rgb(0.22, 0.42, 0.91);
inline const QColor glassAccentDeep = rgb(0.13, 0.3, 0.76);
inline const QColor glassEqualsDeep = rgb(0.84, 0.32, 0.11);
inline const QColor neonBgTop = rgb(0.055, 0.06, 0.185);
inline const QColor neonBgBottom = rgb(0.03, 0.03, 0.11);
inline const QColor neonCyan = rgb(0.35, 0.9, 1);
inline const QColor neonMagenta = rgb(1, 0.39, 0.82);
inline const QColor neonViolet = rgb(0.75, 0.54, 1);
inline const QColor neonLime = rgb(0.45, 1, 0.62);
inline const QColor neonText = rgb(0.91, 0.96, 1);
inline const QColor neonDim = rgb(0.6, 0.62, 0.91);
inline const QColor creamTop = rgb(0.98, 0.957, 0.91);
inline const QColor creamBottom = rgb(0.91, 0.863, 0.788);
inline const QColor deskInk = rgb(0.19, 0.17, 0.14);
inline const QColor deskInkSoft = rgb(0.42, 0.36, 0.3);
inline const QColor clay = rgb(0.85, 0.39, 0.23);
inline const QColor clayDeep = rgb(0.75, 0.31, 0.16);
inline const QColor paper = rgb(0.992, 0.976, 0.937);
// The only constant here that is not opaque, so what lies beneath shows through slightly.
inline const QColor paperBorder = rgb(0.82, 0.77, 0.69, 0.9);
inline const QColor paperText = rgb(0.18, 0.16, 0.13);
inline const QColor paperMuted = rgb(0.48, 0.43, 0.37);
inline const QColor paperFaint = rgb(0.65, 0.6, 0.53);
inline const QColor lcdTop = rgb(0.21, 0.24, 0.21);
inline const QColor lcdBottom = rgb(0.11, 0.14, 0.125);
inline const QColor lcdGlow = rgb(0.75, 0.92, 0.67);
inline const QColor lcdDim = rgb(0.54, 0.69, 0.57);
inline const QColor lcdError = rgb(0.95, 0.6, 0.45);
} // namespace CalculatorColors
