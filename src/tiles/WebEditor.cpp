/*
 * Fills a settings form from a WebConfig and turns the form back into one. The constructor snaps
 * the stored zoom and reload time to values the form can show; apply() later reads the widgets and
 * replaces the config's whole web part. zoomValues() links both directions, as the popup holds an
 * index and the config a factor.
 */
#include "WebEditor.h"

#include "look/EditorKit.h"
#include "look/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace {

// Anything below 1 shows as 0, meaning off; a stored 10 shows as 30 and 7200 as 3600.
qint64 shownReload(qint64 seconds)
{
    return seconds < 1 ? 0 : std::clamp<qint64>(seconds, 30, 3600);
}

// The nearest factor; on a tie the smaller one.
int zoomIndex(double zoom)
{
    const std::vector<double>& values = WebEditor::zoomValues();
    // A NaN would fail each comparison below and leave 50% selected, so non-finite input counts as
    // 1.0.
    const double clamped = std::clamp(std::isfinite(zoom) ? zoom : 1.0, 0.5, 2.0);
    int best = 0;
    for (int i = 1; i < int(values.size()); ++i) {
        // Strict less-than keeps the earlier entry: 1.75 is 0.25 away from both 1.5 and 2.0 and
        // yields index 4, 150%.
        if (std::abs(values[size_t(i)] - clamped) < std::abs(values[size_t(best)] - clamped))
            best = i;
    }
    return best;
}

} // namespace

WebEditor::WebEditor(const WebConfig& config)
    : m_title(FormKit::input(config.title, QStringLiteral("Panel title"))),
      m_url(FormKit::input(config.url, QStringLiteral("https://example.com"))),
      m_zoom(EditorKit::popup({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("125%"), QStringLiteral("150%"),
                               QStringLiteral("200%")})),
      m_reload(FormKit::input(QString::number(shownReload(config.reloadSeconds)),
                              QStringLiteral("0 (off)"))),
      m_cookies(EditorKit::checkbox(QStringLiteral("Remember cookies and logins"),
                                    config.rememberCookies))
{
    m_reload->setFixedWidth(110);
    m_zoom->setCurrentIndex(zoomIndex(config.zoom));

    QVBoxLayout* stack = EditorKit::formStack(this, 12);
    EditorKit::addTitleAndAddress(stack, m_title, m_url);
    EditorKit::addFull(
        stack,
        EditorKit::row({EditorKit::captioned(QStringLiteral("Zoom"), m_zoom, Qt::AlignLeft),
                        EditorKit::captioned(QStringLiteral("Auto-reload (seconds, 0 = off)"),
                                             m_reload, Qt::AlignLeft)},
                       24, Qt::AlignTop));
    EditorKit::add(stack, m_cookies);
    EditorKit::addHint(stack, QStringLiteral("Pages run in a separate web process. Panels reload "
                                             "when the board rebuilds. Cookies are off by default "
                                             "unless you enable them above."));
}

const std::vector<double>& WebEditor::zoomValues()
{
    static const std::vector<double> values{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    return values;
}

void WebEditor::apply(WidgetConfig& config)
{
    WebConfig web;
    web.title = m_title->text().trimmed();
    web.url = m_url->text().trimmed();
    web.zoom = m_zoom->currentIndex() < 0 ? 1.0 : EditorKit::selected(m_zoom, zoomValues());
    // Text that gives no number becomes 0, which turns reloading off; WebTile::reloadInterval()
    // applies the 30...3600 limits when the value is used.
    web.reloadSeconds = EditorKit::wholeNumber(m_reload->text()).value_or(0);
    web.rememberCookies = m_cookies->isChecked();
    config.web = web;
}
