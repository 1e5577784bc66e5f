#pragma once

#include "gallery/WidgetPreviewLoader.h"
#include "look/TileView.h"
#include "tiles/PaintedText.h"

#include <QPointer>
#include <QUuid>

class PopoverBackgroundView;
class QLabel;

// Stands in for a preview that cannot be built: the kind's header with "Preview" and one
// centred sentence.
class PreviewUnavailableTile final : public TileView {
    Q_OBJECT
public:
    static QString messageText()
    {
        return QStringLiteral("Live preview unavailable — add the widget to load it.");
    }

    PreviewUnavailableTile(WidgetKind kind, const QString& title, const QString& symbol,
                           TintColor accent, qreal height, QWidget* parent = nullptr);

    const PaintedText& message() const { return m_message; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PaintedText m_message;
};

// Builds the very tile a board would show for a preview subject, through the kind's own
// builder, from settings and optional data, with every callback of the tile doing nothing,
// plus the preview panel's two placeholders. A data widget previews through its definition.
// Main thread only; every call makes new views.
class WidgetPreviewFactory {
public:
    WidgetPreviewFactory() = delete;

    // The preview tile, or null when the subject cannot be shown with this data. widgetID is
    // made for the preview and belongs to no widget.
    static TileView* makeTile(const WidgetPreviewSubject& subject, const WidgetConfig& config,
                              const WidgetPayload* payload, const QUuid& widgetID);
    static TileView* loadingTile(const WidgetPreviewSubject& subject);
    static TileView* unavailableTile(const WidgetPreviewSubject& subject);

    // Whether the kind's preview can be built in this build at all.
    static bool hasPreview(WidgetKind kind);
    // The kinds whose previews are built without fetched data.
    static bool previewsWithoutFetching(WidgetKind kind);
    // The width a subject is previewed at.
    static int previewWidth(const WidgetPreviewSubject& subject);
};

// Frames a preview tile for the gallery's floating panel: a padded card with a footer line
// that says whose settings the preview shows.
class WidgetPreviewChrome {
public:
    static constexpr int padding = 12;
    static constexpr int footerHeight = 26;

    static QString footerText(bool defaultSettings)
    {
        return defaultSettings ? QStringLiteral("Preview · default settings")
                               : QStringLiteral("Preview · your widget's settings");
    }

    // Puts the tile into preview mode and into a new card; the card owns both.
    WidgetPreviewChrome(TileView* tile, int width, bool defaultSettings);

    PopoverBackgroundView* view() const { return m_view; }
    TileView* tile() const { return m_tile; }
    QLabel* footer() const { return m_footer; }

private:
    PopoverBackgroundView* m_view = nullptr;
    TileView* m_tile = nullptr;
    QLabel* m_footer = nullptr;
};
