/*
 * Sounds the refusal beep and asks for confirmation, each through a stored function that can be
 * swapped for the whole process. beep() and confirm() check that function on each call and use the
 * Qt default while it is empty.
 */
#include "SettingsAlerts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

SettingsAlerts::Beeper& beeper()
{
    static SettingsAlerts::Beeper value;
    return value;
}

SettingsAlerts::Confirmer& confirmer()
{
    static SettingsAlerts::Confirmer value;
    return value;
}

} // namespace

void SettingsAlerts::beep()
{
    if (beeper())
        beeper()();
    else
        QApplication::beep();
}

bool SettingsAlerts::confirm(QWidget* parent, const Confirmation& question)
{
    if (confirmer())
        return confirmer()(parent, question);
    QMessageBox box(parent);
    box.setText(question.message);
    box.setInformativeText(question.informative);
    QPushButton* accept = box.addButton(question.acceptTitle, QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.exec();
    // Escape or closing the box does not click the accepting button, so both count as a refusal.
    return box.clickedButton() == accept;
}

void SettingsAlerts::setBeeper(Beeper value)
{
    beeper() = std::move(value);
}

void SettingsAlerts::setConfirmer(Confirmer value)
{
    confirmer() = std::move(value);
}
