/*
 * Declares the card that shows the playlist's play buttons and settings and sends each action out
 * through a KioskEditorCallbacks. The accessors hand out child widgets that the card keeps owning
 * as their Qt parent.
 */
#pragma once

#include "kiosk/KioskEditorCallbacks.h"
#include "model/KioskConfig.h"

#include <QWidget>

#include <vector>

class ChromeButton;
class KioskIconPlate;
class KioskPrimaryButton;
class QCheckBox;
class QComboBox;
class QLabel;
class SymbolView;

// The title card of the playlist editor: the two play buttons and the three settings of the
// playlist (default delay, transition, loop).
class KioskHeroCard : public QWidget {
    Q_OBJECT
public:
    // The constructor fixes the height to this, and resizeEvent measures the settings row from the
    // bottom, so a smaller value moves that row up towards the summary text, which ends at y = 84.
    static constexpr int cardHeight = 182;

    // Of panelCount only zero or more than zero matters here; the number shown to the user is
    // already part of cycleText.
    KioskHeroCard(const KioskConfig& config, int panelCount, const QString& cycleText,
                  KioskEditorCallbacks callbacks, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    QLabel* summaryLabel() const { return m_summaryLabel; }
    KioskPrimaryButton* startButton() const { return m_startButton; }
    ChromeButton* inlineButton() const { return m_inlineButton; }
    QComboBox* delayPopup() const { return m_delayPopup; }
    QComboBox* transitionPopup() const { return m_transitionPopup; }
    QCheckBox* loopCheck() const { return m_loopCheck; }
    // The seconds behind the delay popup's entries, index for index.
    const std::vector<qint64>& delayValues() const { return m_delayValues; }

    // The two popup handlers take an index into their value list, not the value itself.
    void delayChanged(int index);
    void transitionChanged(int index);
    void loopChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    KioskConfig m_config;
    KioskEditorCallbacks m_callbacks;
    KioskIconPlate* m_iconBack;
    SymbolView* m_iconView;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    QLabel* m_summaryLabel;
    KioskPrimaryButton* m_startButton;
    ChromeButton* m_inlineButton;
    QLabel* m_delayCaption;
    QComboBox* m_delayPopup;
    QLabel* m_transitionCaption;
    QComboBox* m_transitionPopup;
    QCheckBox* m_loopCheck;
    std::vector<qint64> m_delayValues;
    // The order must match the titles that the constructor adds to the popup.
    std::vector<KioskTransition> m_transitionValues{KioskTransition::slide, KioskTransition::fade,
                                                    KioskTransition::zoom};
};
