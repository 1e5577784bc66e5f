/*
 * Reads and drives another program's accessible objects through blocking D-Bus calls, one round
 * trip per question. The constructor uses the session bus only to learn the address of the
 * accessibility bus; the queries then all go over that second connection. A node is just a service
 * and a path, so nothing is cached and two reads of one node can differ. A call that fails gives
 * an empty or false result, the same as an object with no children, no name or a cleared state.
 */
#include "AtSpiClient.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
// Qt keeps connections in a process-wide table by name, and connecting under a name in use returns
// the existing connection whatever the address. Two clients alive at once would therefore share
// both buses.
const QString sessionName = QStringLiteral("vantobel-test-session");
const QString accessibilityName = QStringLiteral("vantobel-test-accessibility");
// Limits one call, not a whole search: find() makes up to two calls for each child it looks at,
// and one more for each list of children.
constexpr int callTimeoutMs = 5000;

} // namespace

// A QDBusConnection has no default constructor, so m_accessibility starts on a name nobody opened.
// If the constructor returns early it stays disconnected, and later queries come back empty.
AtSpiClient::AtSpiClient(const QString& sessionBusAddress)
    : m_session(QDBusConnection::connectToBus(sessionBusAddress, sessionName)),
      m_accessibility(QStringLiteral("unconnected"))
{
    if (!m_session.isConnected()) {
        m_problem = QStringLiteral("no session bus at ") + sessionBusAddress;
        return;
    }
    const QDBusMessage reply =
        m_session.call(QDBusMessage::createMethodCall(
                           QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                       QDBus::Block, callTimeoutMs);
    // An error reply and a reply without arguments both end here; only the first brings a text for
    // errorMessage() to add.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_problem = QStringLiteral("the session has no accessibility bus: ") + reply.errorMessage();
        return;
    }
    m_accessibility =
        QDBusConnection::connectToBus(reply.arguments().constFirst().toString(), accessibilityName);
    if (!m_accessibility.isConnected())
        m_problem = QStringLiteral("cannot join the accessibility bus");
}

AtSpiClient::~AtSpiClient()
{
    // Destroying a QDBusConnection object doesn't close its connection. Dropping both names does,
    // and lets the next client in this process open fresh ones.
    QDBusConnection::disconnectFromBus(accessibilityName);
    QDBusConnection::disconnectFromBus(sessionName);
}

std::optional<AtSpiClient::Node> AtSpiClient::application(const QString& wanted)
{
    const Node registry{QStringLiteral("org.a11y.atspi.Registry"),
                        QStringLiteral("/org/a11y/atspi/accessible/root")};
    // Applications are the children of the registry's root object. The match is exact, and the
    // first of several with the same name wins.
    for (const Node& node : children(registry)) {
        if (name(node) == wanted)
            return node;
    }
    return std::nullopt;
}

std::vector<AtSpiClient::Node> AtSpiClient::children(const Node& node)
{
    const QDBusMessage reply = m_accessibility.call(
        QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                       QStringLiteral("GetChildren")),
        QDBus::Block, callTimeoutMs);
    std::vector<Node> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // The reply holds an array of (service, path) structures, which Qt leaves packed in a
    // QDBusArgument. It has to be read in wire order, with each begin matched by its end.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        found.push_back({service, path.path()});
    }
    list.endArray();
    return found;
}

QString AtSpiClient::name(const Node& node)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    // Properties.Get takes the interface first, then the property. Its answer comes wrapped in a
    // D-Bus variant, hence the two steps of unwrapping below.
    get << accessibleInterface << QStringLiteral("Name");
    const QDBusMessage reply = m_accessibility.call(get, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QString AtSpiClient::roleName(const Node& node)
{
    const QDBusMessage reply = m_accessibility.call(
        QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                       QStringLiteral("GetRoleName")),
        QDBus::Block, callTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().constFirst().toString()
               : QString();
}

bool AtSpiClient::hasState(const Node& node, State state)
{
    const QDBusMessage reply = m_accessibility.call(
        QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                       QStringLiteral("GetState")),
        QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QList<uint> words;
    reply.arguments().constFirst().value<QDBusArgument>() >> words;
    // States are bits spread over 32-bit words, lowest first. showing = 25 is word 0, bit 25; a
    // state numbered 40 would be word 1, bit 8. A reply with too few words counts as not set.
    const int word = int(state) / 32;
    return word < words.size() && (words[word] >> (int(state) % 32) & 1u) != 0;
}

bool AtSpiClient::press(const Node& node)
{
    QDBusMessage action = QDBusMessage::createMethodCall(node.service, node.path,
                                                         QStringLiteral("org.a11y.atspi.Action"),
                                                         QStringLiteral("DoAction"));
    action << 0;
    const QDBusMessage reply = m_accessibility.call(action, QDBus::Block, callTimeoutMs);
    // False doesn't prove that nothing happened: an action whose reply misses the timeout gives
    // false too.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

std::optional<AtSpiClient::Node>
AtSpiClient::find(const Node& from, const QString& wanted,
                  const std::function<bool(const QString&)>& descend,
                  const std::function<bool(const QString&)>& role)
{
    // `from` itself isn't tested. A child is tested before its own children, and its whole subtree
    // before its next sibling, so a deep match under the first child beats a direct match on the
    // second.
    for (const Node& child : children(from)) {
        const QString childRole = roleName(child);
        if (name(child) == wanted && (!role || role(childRole)))
            return child;
        // `descend` is called without a check, so it must hold a function, while `role` may be
        // empty. A child whose role can't be read passes an empty string to both.
        if (descend(childRole)) {
            if (std::optional<Node> found = find(child, wanted, descend, role))
                return found;
        }
    }
    return std::nullopt;
}
