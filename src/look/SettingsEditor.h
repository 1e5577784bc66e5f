#pragma once

#include "model/WidgetConfig.h"

#include <QWidget>

// One widget kind's editor in the widget settings window. It reads nothing back until Save,
// when it writes its own slots into the configuration being saved; other slots stay.
class SettingsEditor : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The view placed in the window's scrolling body: the editor itself.
    virtual QWidget* body() { return this; }
    // Runs on Save before apply(): an editor that keeps secrets writes them to the keychain
    // here. False keeps the window open with nothing saved; the editor shows why.
    virtual bool prepareSave() { return true; }
    virtual void apply(WidgetConfig& config) = 0;
};
