/*
 * Builds the whole editor in the constructor as one vertical stack, from the title card down to
 * the add button. Nothing here updates the widgets later, so they show the panels and config as
 * they were passed in. The callbacks are handed to the title card, the rows and the add button.
 */
#include "KioskEditorView.h"

#include "kiosk/KioskButtons.h"
#include "kiosk/KioskHeroCard.h"
#include "kiosk/KioskLabel.h"
#include "kiosk/KioskOptions.h"
#include "kiosk/KioskPanelRowView.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

KioskEditorView::KioskEditorView(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                                 KioskEditorCallbacks callbacks, QWidget* parent)
    : QWidget(parent), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    // Computed once, so the title card and the playlist line show the same text.
    const QString cycle = KioskOptions::cycleText(panels, config);

    // Widgets are created without a parent here; adding them to the stack, which is installed on
    // this view, gives them one and with it their owner.
    m_hero = new KioskHeroCard(config, int(panels.size()), cycle, callbacks);
    m_stack->addWidget(m_hero);
    m_stack->addSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    QFont heading = Typography::heading(9, QFont::DemiBold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    header->addWidget(new KioskLabel(QStringLiteral("PLAYLIST"), heading, Palette::textTertiary()),
                      0);
    header->addStretch(1);
    m_headerSummary =
        new KioskLabel(cycle, Fonts::font(FontDesign::plain, Typography::size(10), QFont::Medium),
                       Palette::textTertiary(), Qt::AlignRight);
    header->addWidget(m_headerSummary, 0);
    m_stack->addLayout(header);
    m_stack->addSpacing(6);

    const int count = int(panels.size());
    // A single panel is both first and last, so it gets true for both flags.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            m_stack->addSpacing(10);
        auto* row = new KioskPanelRowView(i, panels[std::size_t(i)], config, i == 0, i == count - 1,
                                          callbacks);
        m_rows.push_back(row);
        m_stack->addWidget(row);
    }
    if (count == 0) {
        m_emptyCard = new KioskEmptyPlaylistView;
        m_emptyCard->setFixedHeight(KioskPanelRowView::rowHeight);
        m_stack->addWidget(m_emptyCard);
    }
    m_stack->addSpacing(10);
    // An empty onAddPanel converts to false and disables the button.
    m_addButton = new KioskAddPanelButton(count == 0, Palette::kiosk(), callbacks.onAddPanel);
    m_addButton->setEnabled(bool(callbacks.onAddPanel));
    m_addButton->setFixedHeight(58);
    m_stack->addWidget(m_addButton);
}
