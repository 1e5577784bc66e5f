#pragma once

#include <QString>

#include <functional>

class QWidget;

// The beep of a refused edit and the confirmations of the settings windows, replaceable so
// that tests can answer them.
class SettingsAlerts {
public:
    SettingsAlerts() = delete;

    struct Confirmation {
        QString message;
        QString informative;
        QString acceptTitle; // the first, default button; "Cancel" follows
    };
    using Beeper = std::function<void()>;
    using Confirmer = std::function<bool(QWidget* parent, const Confirmation& question)>;

    static void beep();
    // Whether the user chose the accepting button.
    static bool confirm(QWidget* parent, const Confirmation& question);

    // Empty functions restore the desktop's beep and a modal message box.
    static void setBeeper(Beeper beeper);
    static void setConfirmer(Confirmer confirmer);
};
