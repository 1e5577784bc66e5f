/*
 * Changes environment variables through set(), which records a variable's earlier state before
 * overwriting it; the destructor puts the recorded states back.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const QString& value)
    {
        // Only the first call for a name saves, so repeated calls still restore the value from
        // before them all. nullopt means the variable was unset, not empty.
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt;
        qputenv(name, value.toUtf8());
    }

private:
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};
