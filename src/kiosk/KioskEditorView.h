#pragma once

#include "kiosk/KioskEditorCallbacks.h"
#include "model/KioskConfig.h"
#include "model/WidgetSpecification.h"

#include <QWidget>

#include <vector>

class KioskAddPanelButton;
class KioskHeroCard;
class KioskPanelRowView;
class QLabel;
class QVBoxLayout;

// A kiosk board's content in the window: the title card, the "PLAYLIST" line with the cycle
// summary, one row per panel (or the empty card) and the add-panel button. It keeps nothing
// of its own: every action leaves through the callbacks, and the window builds a new editor
// from the changed board.
class KioskEditorView : public QWidget {
    Q_OBJECT
public:
    KioskEditorView(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                    KioskEditorCallbacks callbacks, QWidget* parent = nullptr);

    KioskHeroCard* heroCard() const { return m_hero; }
    QLabel* headerSummary() const { return m_headerSummary; }
    const std::vector<KioskPanelRowView*>& rows() const { return m_rows; }
    QWidget* emptyCard() const { return m_emptyCard; }
    KioskAddPanelButton* addPanelButton() const { return m_addButton; }

private:
    QVBoxLayout* m_stack;
    KioskHeroCard* m_hero;
    QLabel* m_headerSummary;
    std::vector<KioskPanelRowView*> m_rows;
    QWidget* m_emptyCard = nullptr;
    KioskAddPanelButton* m_addButton;
};
