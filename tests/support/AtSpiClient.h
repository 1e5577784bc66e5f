#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What a screen reader reads of the applications of a session: their accessible objects on the
// session's accessibility bus, asked for over D-Bus as assistive technologies ask.
class AtSpiClient {
public:
    // An accessible object: the bus name of its application and its path there.
    struct Node {
        QString service;
        QString path;
    };
    // The states this client reads (AT-SPI's numbers).
    enum State { checked = 4, enabled = 8, sensitive = 24, showing = 25 };

    // Joins the accessibility bus of the session bus at that address (the bus starts it when
    // asked first).
    explicit AtSpiClient(const QString& sessionBusAddress);
    ~AtSpiClient();
    AtSpiClient(const AtSpiClient&) = delete;
    AtSpiClient& operator=(const AtSpiClient&) = delete;

    // Empty once joined, else why not.
    QString problem() const { return m_problem; }

    // The applications that made themselves known, by name.
    std::optional<Node> application(const QString& name);
    std::vector<Node> children(const Node& node);
    QString name(const Node& node);
    QString roleName(const Node& node);
    bool hasState(const Node& node, State state);
    // Runs the object's first action ("Press" for a menu item); true when it was run.
    bool press(const Node& node);

    // The first object below `from` (depth first) named `name` whose role passes `role`
    // (any role without one), looking only inside objects whose role passes `descend`: the
    // dashboard's many views need not be read to find a menu item.
    std::optional<Node> find(const Node& from, const QString& name,
                             const std::function<bool(const QString& role)>& descend,
                             const std::function<bool(const QString& role)>& role = {});

private:
    QDBusConnection m_session;
    QDBusConnection m_accessibility;
    QString m_problem;
};
