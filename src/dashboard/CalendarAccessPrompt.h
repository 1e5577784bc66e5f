#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Hands the calendar service's blocking access question, asked on a worker thread, to the
// window on the main thread and waits for the answer. close() answers every question still
// waiting with nothing, so no worker outlives the window's owner waiting.
class CalendarAccessPrompt : public std::enable_shared_from_this<CalendarAccessPrompt> {
public:
    // Shows the question on the main thread; the callback takes the answer, once.
    using Show = std::function<void(std::function<void(std::optional<bool>)>)>;

    // Installs the prompt in the calendar service.
    static std::shared_ptr<CalendarAccessPrompt> install(Show show);
    // Answers every waiting question with nothing and removes the prompt.
    void close();

    // Blocking; never on the main thread (which would wait for itself).
    std::optional<bool> ask();

private:
    struct Question {
        bool answered = false;
        std::optional<bool> answer;
    };
    void give(const std::shared_ptr<Question>& question, std::optional<bool> answer);

    Show m_show;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<Question>> m_waiting;
    bool m_closed = false;
};
