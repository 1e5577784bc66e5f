/*
 * Builds the header status form from a set of values and hands an edited set to a callback on
 * Save. The constructor fills the controls before it connects them, then lays them out from top to
 * bottom. Two rules keep the form consistent: one enables the controls that depend on the master
 * and Network checkboxes, the other shows the Remove row while a key is stored. Pressing Remove
 * only sets a flag; save() decides between a typed key, a removal and the key passed in.
 */
#include "HeaderStatusSettingsWindowController.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/Fonts.h"
#include "look/FormKit.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/TokenColours.h"
#include "look/Typography.h"
#include "model/WeatherTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order matches the popup titles "Latency", "IP address" and "Provider". The popup knows only
// an index, and select() and selected() translate it through this list, so titles and list must
// change together.
const std::vector<HeaderNetworkMetric> metrics{
    HeaderNetworkMetric::latency, HeaderNetworkMetric::ip, HeaderNetworkMetric::provider};

// Label 76, gap 10 and field 326 add up to 412, which is the window's 460 less the 24 margin on
// either side.
QWidget* labelledRow(const QString& title, QWidget* field)
{
    auto* label = new FormKit::Label(title, false);
    label->setFont(Typography::body(10));
    TokenColours::set(label, {QPalette::WindowText}, PaletteToken::textSecondary);
    label->setFixedWidth(76);
    field->setFixedWidth(326);
    return EditorKit::row({label, field}, 10);
}

} // namespace

HeaderStatusSettingsWindowController::HeaderStatusSettingsWindowController(
    const Values& values, std::function<void(Values)> onSave, QWidget* parent)
    : SettingsWindow(QStringLiteral("Header Status"), QSize(460, 650), parent),
      m_storedKey(values.ambeeKey), m_onSave(std::move(onSave))
{
    const QFont checkFont = Fonts::font(FontDesign::plain, 11.5);
    m_master = new QCheckBox(QStringLiteral("Show header status"));
    m_master->setFont(checkFont);
    m_master->setChecked(values.enabled);
    const HeaderStatusDisplay& display = values.display;
    // The order is a contract: save() reads m_segments by index 0 to 5, and Network has to stay
    // last because applyEnableRule() and the connection below find it with back().
    const std::pair<const char*, bool> segments[] = {
        {"City and daylight", display.showsCity}, {"Time and date", display.showsTime},
        {"Temperature", display.showsTemp},       {"Moon phase", display.showsMoon},
        {"Air quality", display.showsAir},        {"Network", display.showsNetwork},
    };
    for (const auto& [title, on] : segments) {
        auto* check = new QCheckBox(QString::fromUtf8(title));
        check->setFont(checkFont);
        check->setChecked(on);
        m_segments.push_back(check);
    }
    m_metric = EditorKit::popup({"Latency", "IP address", "Provider"}, 190);
    EditorKit::select(m_metric, metrics, display.networkMetric);
    QStringList refreshTitles;
    for (const char* title : WeatherRefreshCadence::titles)
        refreshTitles << QString::fromUtf8(title);
    m_refresh = EditorKit::popup(refreshTitles, 190);
    // Needs m_refresh to exist already. save() passes the popup's option through this object
    // instead of storing it directly, so the interval passed in can still play a part.
    m_storedRefresh = EditorKit::StoredPreset(
        m_refresh, WeatherRefreshCadence::index(values.refreshSeconds), values.refreshSeconds);
    m_zip = FormKit::input(values.pollenZIP, QStringLiteral("85001"));
    // A stored key never shows; typing replaces it, an empty field keeps it.
    m_ambee = FormKit::secureInput(QString(), QString());
    // A QPointer turns null when the window is destroyed, so the handler then does nothing.
    QPointer<HeaderStatusSettingsWindowController> owner = this;
    m_removeKey = new ClosureButton(QStringLiteral("Remove"), [owner] {
        if (!owner)
            return;
        // Nothing is deleted yet. The flag is never reset in this window, so a later
        // setKeyStored(true) cannot bring the Remove row back.
        owner->m_keyRemoved = true;
        owner->m_ambee->clear();
        owner->setKeyStored(false);
    });
    m_removeKey->setToolTip(QStringLiteral("Delete the stored Ambee key from the desktop keyring "
                                           "when you save"));
    // m_removeRow is still null here, so this call sets the flag and the placeholder only. The
    // applyKeyRow() call after the row is built settles what is visible.
    setKeyStored(!values.ambeeKey.isEmpty());

    QPointer<HeaderStatusSettingsWindowController> self = this;
    connect(m_master, &QCheckBox::toggled, this, [self] {
        if (self)
            self->applyEnableRule();
    });
    connect(m_segments.back(), &QCheckBox::toggled, this, [self] {
        if (self)
            self->applyEnableRule();
    });
    // The checkboxes got their states before the signals were connected, so the rule has to be run
    // once by hand for the opening state.
    applyEnableRule();

    const std::optional<Place> home = HeaderStatusSettings::place();
    m_placeHint = QStringLiteral("Weather and air quality use ") +
                  (home ? home->name : QStringLiteral("your weather widget")) + QLatin1Char('.');

    auto* content = new QWidget(this);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(24, 22, 24, 14);
    stack->setSpacing(0);
    // The space goes above the view, not below it. With full set the view takes the whole width;
    // otherwise it stays at the left at its own width.
    const auto add = [stack](QWidget* view, int above, bool full = false) {
        stack->addSpacing(above);
        if (full)
            stack->addWidget(view);
        else
            stack->addWidget(view, 0, Qt::AlignLeft);
    };
    add(FormKit::heading(QStringLiteral("Header status")), 0, true);
    add(FormKit::hint(QStringLiteral("Choose which details appear in the capsule at the top. "
                                     "Segments hide automatically when the window is narrow.")),
        4, true);
    auto* checks = new QWidget;
    auto* checkStack = new QVBoxLayout(checks);
    checkStack->setContentsMargins(0, 0, 0, 0);
    checkStack->setSpacing(8);
    checkStack->addWidget(m_master);
    for (QCheckBox* check : m_segments)
        checkStack->addWidget(check);
    add(checks, 20);
    add(FormKit::caption(QStringLiteral("Network shows")), 12, true);
    add(m_metric, 5);
    add(FormKit::caption(QStringLiteral("Refresh weather")), 14, true);
    add(m_refresh, 5);
    add(FormKit::hint(QStringLiteral("Faster intervals use more Open-Meteo API calls. Weather and "
                                     "air quality are cached and shared with weather widgets.")),
        6, true);
    add(FormKit::hint(m_placeHint), 14, true);
    add(FormKit::caption(QStringLiteral("Pollen")), 16, true);
    add(labelledRow(QStringLiteral("US ZIP"), m_zip), 6);
    {
        // The field keeps the whole row, so its placeholder shows whole; Remove stands under
        // it while a key is stored.
        add(labelledRow(QStringLiteral("Ambee key"), m_ambee), 8);
        m_removeKey->setFixedWidth(std::max(72, m_removeKey->sizeHint().width()));
        auto* indent = new QWidget;
        // Label width plus row gap, 86 in all, puts Remove under the left edge of the key field.
        // The row's own gap is 0 so that nothing is added to that.
        indent->setFixedWidth(76 + 10);
        m_removeRow = EditorKit::row({indent, m_removeKey}, 0);
        add(m_removeRow, 6);
        applyKeyRow();
    }
    add(FormKit::hint(QStringLiteral("Ambee takes priority when a key is set. Otherwise the ZIP "
                                     "code is looked up at the US pollen forecast "
                                     "service. "
                                     "Leave both blank for Open-Meteo coverage (Europe).")),
        6, true);
    stack->addStretch(1);
    constexpr int footerHeight = 58;
    // The content gets 650 - 58 = 592 in height, which leaves the bottom strip to the footer.
    content->setGeometry(0, 0, 460, 650 - footerHeight);

    m_cancel = makeCancelButton();
    m_save = makeDefaultButton(QStringLiteral("Save"), [this] { save(); });
    addFooter(footerHeight, {m_save, m_cancel});
    setContentSize(QSize(460, 650));
}

// Can be called again after construction, and it changes only the placeholder and the Remove row.
// Text already typed into the key field stays.
void HeaderStatusSettingsWindowController::setKeyStored(bool stored)
{
    // A removal waiting for Save stays one when the keyring answers late.
    m_keyStored = stored && !m_keyRemoved;
    m_ambee->setPlaceholderText(m_keyStored ? QString::fromUtf8(storedSecretPlaceholder)
                                            : QStringLiteral("Ambee API key (optional)"));
    applyKeyRow();
}

// The whole row is hidden, not just the button, so the indent beside it keeps no height either.
void HeaderStatusSettingsWindowController::applyKeyRow()
{
    if (!m_removeRow)
        return; // not placed yet
    m_removeKey->setVisible(m_keyStored);
    m_removeRow->setVisible(m_keyStored);
}

// The metric popup needs both checkboxes: with the master on and Network off it is disabled.
// Disabling leaves the check marks alone, so save() still reads the segment choices while the
// master is off.
void HeaderStatusSettingsWindowController::applyEnableRule()
{
    const bool master = m_master->isChecked();
    for (QCheckBox* check : m_segments)
        check->setEnabled(master);
    m_metric->setEnabled(master && m_segments.back()->isChecked());
}

void HeaderStatusSettingsWindowController::save()
{
    Values values;
    values.enabled = m_master->isChecked();
    values.display.showsCity = m_segments[0]->isChecked();
    values.display.showsTime = m_segments[1]->isChecked();
    values.display.showsTemp = m_segments[2]->isChecked();
    values.display.showsMoon = m_segments[3]->isChecked();
    values.display.showsAir = m_segments[4]->isChecked();
    values.display.showsNetwork = m_segments[5]->isChecked();
    values.display.networkMetric = EditorKit::selected(m_metric, metrics);
    values.refreshSeconds = int(
        m_storedRefresh.saved(WeatherRefreshCadence::option(FormKit::selectedIndex(m_refresh))));
    values.pollenZIP = m_zip->text();
    // Typed text is tested first, so it wins over an earlier Remove: pressing Remove and then
    // typing a new key saves that key with removeKey false. After Remove with the field left
    // empty, removeKey is true and ambeeKey stays empty. With neither, the key passed to the
    // constructor goes back unchanged.
    if (!m_ambee->text().isEmpty()) {
        values.ambeeKey = m_ambee->text();
    } else if (m_keyRemoved) {
        values.removeKey = true;
    } else {
        values.ambeeKey = m_storedKey;
    }
    // Calling an empty std::function would throw, so a window made without a callback just closes.
    // The callback gets the values before the window closes.
    if (m_onSave)
        m_onSave(values);
    close();
}
