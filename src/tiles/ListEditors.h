#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

#include <optional>

class ClosureButton;
class FieldRow;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class RowStack;

// The common part of the free-text list editors: a caption, rows of text fields with move and
// delete buttons, and an add button. The fields are the only state; apply reads them in order.
class TextListEditor : public SettingsEditor {
    Q_OBJECT
public:
    std::vector<FieldRow*> rows() const;
    ClosureButton* addButton() const { return m_add; }

protected:
    struct Column {
        QString placeholder;
        qreal width = 0; // 0: takes the width that is left
    };
    TextListEditor(std::vector<Column> columns, int maxRows = 0);

    // Adds the caption, the rows and the add button (none when addTitle is empty).
    void buildList(QVBoxLayout* stack, const QString& caption, const QString& addTitle,
                   const QStringList& blank);
    // One row with these values; nothing beyond the row limit.
    FieldRow* append(const QStringList& values);
    virtual void appended() {}
    std::vector<QStringList> values() const;
    RowStack* m_rows;

private:
    std::vector<Column> m_columns;
    int m_maxRows;
    ClosureButton* m_add = nullptr;
};

// The feeds of a news widget, or the one front-page feed of the Hacker News editor.
class FeedEditor : public TextListEditor {
    Q_OBJECT
public:
    FeedEditor(const std::vector<WidgetConfig::Feed>& feeds, bool single);
    void apply(WidgetConfig& config) override;

protected:
    void appended() override;

private:
    bool m_single;
};

// The symbols of a stocks widget and, when given, its chart style and range.
class SymbolsEditor : public TextListEditor {
    Q_OBJECT
public:
    SymbolsEditor(const std::vector<QString>& symbols,
                  const std::optional<StockChartConfig>& chart);
    void apply(WidgetConfig& config) override;
    QComboBox* stylePopup() const { return m_style; }
    QComboBox* rangePopup() const { return m_range; }

private:
    QComboBox* m_style = nullptr;
    QComboBox* m_range = nullptr;
};

// The buttons of a links widget: label, address and symbol name.
class LinksEditor : public TextListEditor {
    Q_OBJECT
public:
    explicit LinksEditor(const std::vector<WidgetConfig::Link>& links);
    void apply(WidgetConfig& config) override;
};

// The crypto watchlist (up to ten coins), the chart range and the intervals it allows. The
// hero coin is chosen on the tile and kept where it can be.
class CryptoEditor : public TextListEditor {
    Q_OBJECT
public:
    explicit CryptoEditor(const CryptoConfig& config);
    void apply(WidgetConfig& config) override;

    QComboBox* presetPopup() const { return m_preset; }
    QComboBox* rangePopup() const { return m_range; }
    QComboBox* intervalPopup() const { return m_interval; }
    CryptoInterval selectedInterval() const;

private:
    void presetChanged();
    void rebuildIntervals(std::optional<CryptoInterval> selecting);
    CryptoRange selectedRange() const;

    QString m_baseSymbol;
    QComboBox* m_preset;
    QComboBox* m_range;
    QComboBox* m_interval;
};
