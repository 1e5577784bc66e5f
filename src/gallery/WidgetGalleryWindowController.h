#pragma once

#include "gallery/WidgetPreviewLoader.h"
#include "look/SettingsWindow.h"
#include "store/SamplePayloads.h"

#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "header/PreviewPanel.h"
#include "look/TileView.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class WidgetGalleryCard;

// The "Add Widget" window: every kind in six groups and the user's data widgets, with a
// search field. A card click closes the window and then hands the choice back; the eye shows
// a live preview of the real tile beside the window, built from a widget the user already
// has, else from data fetched for the preview, else from a placeholder. The gallery changes
// no data itself.
class WidgetGalleryWindowController : public SettingsWindow {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(WidgetKind)> onAdd;
        std::function<void(QString)> onAddTemplate;
        std::function<void()> onNewTemplate;
        std::function<void()> onManageSections;
        std::function<void()> onResetLayout;
    };
    // Where previews borrow data from: the first widget of a kind (or naming a definition)
    // with live or cached data. Read only.
    struct Samples {
        std::function<std::optional<SamplePayloads::Sample>(WidgetKind)> forKind;
        std::function<std::optional<SamplePayloads::Sample>(const QString&)> forTemplate;
    };

    // One catalogue group, its title and member kinds in declaration order.
    struct Group {
        QString title;
        std::vector<WidgetKind> kinds;
    };
    static const std::vector<Group>& groups();

    WidgetGalleryWindowController(
        Samples samples, bool kioskContext, Callbacks callbacks,
        WidgetPreviewLoader::Backend backend = WidgetPreviewLoader::Backend::live(),
        QWidget* parent = nullptr);
    ~WidgetGalleryWindowController() override;

    bool isKioskContext() const { return m_kioskContext; }
    QLineEdit* searchField() const { return m_searchField; }
    QScrollArea* scrollView() const { return m_scrollView; }
    // The catalogue's rows as laid out now: group headers, rows of cards and the hint.
    QWidget* content() const { return m_content; }
    std::vector<WidgetGalleryCard*> cards() const;
    WidgetGalleryCard* card(const QString& title) const;
    QWidget* manageSectionsButton() const { return m_manageButton; }
    QWidget* resetButton() const { return m_resetButton; }

    // The preview on show, when there is one.
    PreviewPanel* previewPanel() const { return m_previewPanel; }
    TileView* previewTile() const { return m_previewTile; }
    WidgetPreviewLoader& previewLoader() { return *m_loader; }

    // Opens the card's preview, or closes it when it is the one on show.
    void togglePreview(const WidgetPreviewSubject& subject, WidgetGalleryCard* card);
    void hidePreview();

    // Where a preview panel of `size` goes: right of the window 14 points out, or left of it
    // when it would pass the visible area's right edge less 8; centred on the card's row;
    // then kept 8 points inside the visible area (the far edge winning).
    static QPoint panelOrigin(const QRect& window, const QRect& card, const QSize& size,
                              const std::optional<QRect>& visibleArea);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void windowWillClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void rebuild();
    void scrollToTop();
    void showPreview(const WidgetPreviewSubject& subject, WidgetGalleryCard* card);
    void showPreviewPanel(TileView* tile, int width, WidgetGalleryCard* card, bool defaultSettings);
    // Closes the window, then runs the action.
    void closeThen(const std::function<void()>& action);
    void addCardRows(const std::vector<WidgetGalleryCard*>& cards);
    void addHeader(const QString& title);

    Samples m_samples;
    bool m_kioskContext = false;
    Callbacks m_callbacks;
    WidgetPreviewLoader* m_loader = nullptr;

    QLineEdit* m_searchField = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentStack = nullptr;
    QWidget* m_manageButton = nullptr;
    QWidget* m_resetButton = nullptr;

    QPointer<PreviewPanel> m_previewPanel;
    QPointer<TileView> m_previewTile;
    std::shared_ptr<WidgetPreviewLoader::Ticket> m_previewTask;
    int m_previewGeneration = 0;
    QPointer<WidgetGalleryCard> m_previewCard;
    std::optional<WidgetPreviewSubject> m_previewSubject;
};
