/*
 * Decides whether the application looks light or dark and installs the matching style and palette.
 * A theme choice enters through apply, a desktop change through the portal's signal, and both end
 * in update, which settles on one boolean and touches the application only on the first run or
 * when that boolean changes. The state sits in one shared object, built before the first palette
 * is set, because it must capture the platform's own palette as a fallback.
 */
#include "Appearance.h"

#include "look/ControlStyle.h"
#include "look/Palette.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStyle>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// A slow or hanging portal must not hold up the launch for long.
constexpr int portalTimeoutMs = 300;

// The portal's color-scheme: 1 prefers dark, 2 prefers light, 0 (or anything else) says
// nothing. Values may arrive wrapped in one or more variants (the older Read method wraps
// twice).
std::optional<bool> colorSchemePrefersDark(QVariant value)
{
    // A loop rather than a single unwrap, so one layer from ReadOne, two from Read and a bare
    // value all end at the same number.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

std::optional<QVariant> readPortalSetting(const QString& method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, method);
    call << appearanceGroup << colorSchemeKey;
    // Blocks the calling thread until an answer or the timeout. A timeout comes back as an error
    // message, so the type check below turns it into nothing.
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, portalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x1C, 0x1C, 0x1E);
    const QColor base(0x2C, 0x2C, 0x2E);
    const QColor text(0xF2, 0xF2, 0xF7);
    const QColor disabledText(0x8E, 0x8E, 0x93);
    const QColor highlight(0x0A, 0x84, 0xFF);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x3A, 0x3A, 0x3C));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3C));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x4A));
    p.setColor(QPalette::Midlight, QColor(0x3A, 0x3A, 0x3C));
    p.setColor(QPalette::Mid, QColor(0x2C, 0x2C, 0x2E));
    p.setColor(QPalette::Dark, QColor(0x12, 0x12, 0x14));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, highlight);
    p.setColor(QPalette::LinkVisited, QColor(0xBF, 0x5A, 0xF2));
    // These must follow the calls above: setColor without a group writes the role for all groups,
    // and would overwrite the disabled colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x48, 0x48, 0x4A));
    return p;
}

QPalette lightPalette()
{
    QPalette p = QApplication::style()->standardPalette(); // Fusion's own light palette
    p.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF7));
    p.setColor(QPalette::Highlight, QColor(0x00, 0x7A, 0xFF));
    p.setColor(QPalette::Link, QColor(0x00, 0x7A, 0xFF));
    return p;
}

// The window colour of the chosen theme, so that the menu area, dialogs and prompts sit on
// the same ground as the board. Opaque: a plain window cannot show what lies behind it.
QPalette withThemeWindow(QPalette p, bool dark)
{
    QColor window = Palette::color(PaletteToken::window, dark);
    // Alpha goes to 1 whatever the token's own transparency.
    window.setAlphaF(1);
    p.setColor(QPalette::Window, window);
    return p;
}

} // namespace

Appearance& Appearance::shared()
{
    static Appearance* instance = new Appearance; // lives until the process ends
    return *instance;
}

// Runs before update first replaces the application palette; a later capture would read our own
// colours back as the platform's.
Appearance::Appearance() : m_platformPalette(QGuiApplication::palette())
{
    m_dark = platformPaletteIsDark();
}

void Appearance::apply(AppTheme theme)
{
    Appearance& self = shared();
    self.m_theme = theme;
    if (theme == AppTheme::system) {
        // Subscribes before reading, so a change made between the two steps still arrives as a
        // signal.
        self.watchPortal();
        self.m_portalPrefersDark = systemPrefersDark();
    }
    self.update();
}

bool Appearance::isDark()
{
    return shared().m_dark;
}

std::optional<bool> Appearance::systemPrefersDark()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return std::nullopt;
    // Any failure of ReadOne, a timeout included, leads to the second call, so the wait can reach
    // two timeouts, 2 x 300 = 600 ms.
    std::optional<QVariant> value = readPortalSetting(QStringLiteral("ReadOne"));
    if (!value)
        value = readPortalSetting(QStringLiteral("Read")); // portals before version 2
    return value ? colorSchemePrefersDark(*value) : std::nullopt;
}

void Appearance::portalSettingChanged(const QString& group, const QString& key,
                                      const QDBusVariant& value)
{
    // The signal reports every portal setting, so others are dropped here.
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    m_portalPrefersDark = colorSchemePrefersDark(value.variant());
    if (m_theme == AppTheme::system)
        update();
}

void Appearance::update()
{
    bool dark = false;
    switch (m_theme) {
    case AppTheme::light:
        dark = false;
        break;
    case AppTheme::dark:
        dark = true;
        break;
    case AppTheme::system:
        // No preference falls back to the platform palette: a portal value of 0 on a desktop with
        // dark windows gives dark.
        dark = m_portalPrefersDark.value_or(platformPaletteIsDark());
        break;
    }
    // The first run passes even when the decision equals the constructor's guess, since style and
    // palette are not installed yet.
    if (m_applied && dark == m_dark)
        return;
    if (!m_applied) {
        // The style goes in before the palette, because lightPalette starts from the current
        // style's standard palette. QApplication takes ownership of it.
        QApplication::setStyle(new ControlStyle);
        m_applied = true;
    }
    const bool changedLook = dark != m_dark;
    // Stored before the signal, so that slots calling isDark read the new value.
    m_dark = dark;
    QApplication::setPalette(withThemeWindow(dark ? darkPalette() : lightPalette(), dark));
    if (changedLook)
        emit changed();
}

// Emits no signal and asks no portal. Before the first apply it does nothing, leaving the
// platform's palette in place.
void Appearance::refreshTheme()
{
    Appearance& self = shared();
    if (self.m_applied)
        QApplication::setPalette(
            withThemeWindow(self.m_dark ? darkPalette() : lightPalette(), self.m_dark));
}

// Dark means the window is darker than its text: lightness 40 under 230 is dark, and equal values
// count as light.
bool Appearance::platformPaletteIsDark() const
{
    return m_platformPalette.color(QPalette::Window).lightness() <
           m_platformPalette.color(QPalette::WindowText).lightness();
}

void Appearance::watchPortal()
{
    if (m_portalWatched)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot is found by this signature at run time, so it must stay a slot with these argument
    // types. A failed connection leaves the flag false, and the next apply of the system theme
    // tries again.
    m_portalWatched =
        bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"),
                    this, SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}
