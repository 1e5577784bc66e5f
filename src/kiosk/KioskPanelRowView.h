#pragma once

#include "kiosk/KioskEditorCallbacks.h"
#include "model/KioskConfig.h"
#include "model/WidgetSpecification.h"

#include <QWidget>

#include <optional>
#include <vector>

class KioskIconButton;
class QComboBox;
class QLabel;
class SymbolView;

// One panel of the playlist: its number, symbol, kind and description, its delay pop-up and
// its configure, move and remove buttons. Built once per editor; every action goes out through
// the callbacks with the panel's widget id.
class KioskPanelRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 66;

    KioskPanelRowView(int index, const WidgetSpec& spec, const KioskConfig& config, bool isFirst,
                      bool isLast, KioskEditorCallbacks callbacks, QWidget* parent = nullptr);

    const WidgetSpec& spec() const { return m_spec; }
    QLabel* indexLabel() const { return m_indexLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    QComboBox* durationPopup() const { return m_durationPopup; }
    const std::vector<std::optional<qint64>>& durationValues() const { return m_durationValues; }
    KioskIconButton* configureButton() const { return m_configureButton; }
    KioskIconButton* upButton() const { return m_upButton; }
    KioskIconButton* downButton() const { return m_downButton; }
    KioskIconButton* removeButton() const { return m_removeButton; }
    bool isHovering() const { return m_hovering; }

    // The pop-up's item at that index was chosen.
    void durationChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WidgetSpec m_spec;
    KioskEditorCallbacks m_callbacks;
    bool m_isConfigurable;
    QLabel* m_indexLabel;
    SymbolView* m_iconView;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    QComboBox* m_durationPopup;
    KioskIconButton* m_configureButton;
    KioskIconButton* m_upButton;
    KioskIconButton* m_downButton;
    KioskIconButton* m_removeButton;
    std::vector<std::optional<qint64>> m_durationValues;
    bool m_hovering = false;
};
