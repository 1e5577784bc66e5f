/*
 * Carries a blocking question from a worker thread to the main thread and brings the answer back.
 * ask() files a shared Question, posts its showing to the application's thread and sleeps on the
 * condition variable. give() or close() marks the question answered under the mutex and wakes the
 * worker. The service's hook and the posted call hold weak pointers, so neither keeps the prompt
 * alive by itself.
 */
#include "CalendarAccessPrompt.h"

#include "services/CalendarService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

std::shared_ptr<CalendarAccessPrompt> CalendarAccessPrompt::install(Show show)
{
    auto prompt = std::make_shared<CalendarAccessPrompt>();
    prompt->m_show = std::move(show);
    std::weak_ptr<CalendarAccessPrompt> weak = prompt;
    CalendarService::setAccessPrompt([weak]() -> std::optional<bool> {
        // The strong reference lasts for the whole of ask(), so the mutex and the condition
        // variable outlive a waiting worker.
        const auto alive = weak.lock();
        return alive ? alive->ask() : std::nullopt;
    });
    return prompt;
}

void CalendarAccessPrompt::close()
{
    CalendarService::setAccessPrompt(nullptr);
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (const auto& question : m_waiting)
        question->answered = true;
    m_waiting.clear();
    m_changed.notify_all();
}

std::optional<bool> CalendarAccessPrompt::ask()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return std::nullopt;
    auto question = std::make_shared<Question>();
    {
        std::lock_guard lock(m_mutex);
        // Read under the lock that close() takes: a question is either filed before close()
        // empties the list or turned away here.
        if (m_closed)
            return std::nullopt;
        m_waiting.push_back(question);
    }
    // Closed and gone before the main thread gets to it: the question was answered then.
    std::weak_ptr<CalendarAccessPrompt> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak, question] {
            const auto prompt = weak.lock();
            if (!prompt || !prompt->m_show)
                return;
            prompt->m_show([weak, question](std::optional<bool> answer) {
                if (const auto alive = weak.lock())
                    alive->give(question, answer);
            });
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    // notify_all() wakes the workers of other questions too, so each one checks its own.
    m_changed.wait(lock, [&] { return question->answered; });
    return question->answer;
}

void CalendarAccessPrompt::give(const std::shared_ptr<Question>& question,
                                std::optional<bool> answer)
{
    std::lock_guard lock(m_mutex);
    // The first answer stands; one that comes after close() changes nothing.
    if (question->answered)
        return;
    question->answered = true;
    question->answer = answer;
    std::erase(m_waiting, question);
    m_changed.notify_all();
}
