/*
 * Asks the dashboard's modal questions and passes timer calls on to the shared TimerStatusCenter.
 * The prompts block in a nested event loop until the user answers. The timer methods keep no state
 * here: they forward changes, or copy the centre's current status into the types the dashboard
 * uses.
 */
#include "DashboardWindows.h"

#include "widgets/desk/TimerStatusCenter.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// Returns the text exactly as typed, which may be empty; nullopt means the question was cancelled
// or closed.
std::optional<QString> DashboardPrompts::askText(QWidget* parent, const TextQuestion& question)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(question.message);
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(question.message, &dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto* informative = new QLabel(question.informative, &dialog);
    informative->setWordWrap(true);
    auto* field = new QLineEdit(question.text, &dialog);
    field->setPlaceholderText(question.placeholder);
    field->setFixedSize(260, 24);
    QFont fieldFont = field->font();
    fieldFont.setPointSizeF(12);
    field->setFont(fieldFont);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* accept = buttons->addButton(question.acceptTitle, QDialogButtonBox::AcceptRole);
    buttons->addButton(QObject::tr("Cancel"), QDialogButtonBox::RejectRole);
    // Return in the field accepts the dialog.
    accept->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(message);
    layout->addWidget(informative);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The field belongs to the dialog on the stack, so its text is copied out before both are
    // destroyed.
    return field->text();
}

bool DashboardPrompts::confirm(QWidget* parent, const QString& message, const QString& informative,
                               const QString& acceptTitle)
{
    QMessageBox box(parent);
    box.setText(message);
    box.setInformativeText(informative);
    QPushButton* accept = box.addButton(acceptTitle, QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.exec();
    // Judged by the button, not by the result of exec(). Escape counts as Cancel, the only button
    // with the reject role, and gives false.
    return box.clickedButton() == accept;
}

void DashboardPrompts::beep()
{
    QApplication::beep();
}

void DashboardWindows::syncTimer(const QUuid& widgetID, const std::optional<QUuid>& boardID,
                                 const TimerConfig& config)
{
    TimerStatusCenter::shared().sync(widgetID, boardID, config);
}

void DashboardWindows::clearTimer(const QUuid& widgetID)
{
    TimerStatusCenter::shared().clear(widgetID);
}

std::optional<QUuid> DashboardWindows::timerStatusWidget()
{
    const auto& status = TimerStatusCenter::shared().status();
    // The optional is spelled out because a bare QUuid and nullopt share no common type.
    return status ? std::optional<QUuid>(status->widgetID) : std::nullopt;
}

std::optional<TimerStatusPill::Status> DashboardWindows::timerStatus()
{
    const auto& status = TimerStatusCenter::shared().status();
    if (!status)
        return std::nullopt;
    // Filled by position, so the order must match the fields of TimerStatusPill::Status.
    return TimerStatusPill::Status{status->widgetID,        status->boardID, status->endDate,
                                   status->pausedRemaining, status->running, status->alarm};
}
