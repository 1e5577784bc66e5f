#pragma once

#include "services/ICalendarSource.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Vantobel's own question whether it may read the user's calendars: it lists the calendars
// found on this computer and the subscribed ones, adds a subscription by address (fetched
// and cached at once) and takes the answer. Deletes itself when closed.
class CalendarAccessWindow : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        std::vector<FoundCalendar> local;
        QStringList subscriptions;
        QString subscriptionFolder;
    };

    explicit CalendarAccessWindow(Sources sources, QWidget* parent = nullptr);
    ~CalendarAccessWindow() override;

    // The user's answer, once: true to allow, false to refuse. Closing the window otherwise
    // answers nothing.
    std::function<void(bool)> onAnswer;
    // A subscription was added (and with it access granted).
    std::function<void()> onSubscribed;

    QListWidget* calendarList() const { return m_calendars; }
    QLineEdit* addressField() const { return m_address; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* allowButton() const { return m_allow; }
    QPushButton* denyButton() const { return m_deny; }
    QString statusText() const;
    bool isAdding() const { return m_adding; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void answer(bool allowed);
    void addSubscription();
    void subscriptionFetched(const QString& address, const QString& error);
    void fillList();
    void updateAddButton();

    Sources m_sources;
    QListWidget* m_calendars = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_allow = nullptr;
    QPushButton* m_deny = nullptr;
    bool m_adding = false;
    bool m_answered = false;
};
