#pragma once

#include "look/HoverButton.h"
#include "look/TileView.h"
#include "model/WidgetConfig.h"
#include "tiles/PaintedText.h"

#include <QRectF>

#include <vector>

// One quick link: its symbol and label on a rounded fill that follows the pointer. A click
// released inside it opens the address, when that is a web or mail address.
class LinkButtonView : public HoverButton {
    Q_OBJECT
public:
    LinkButtonView(const QString& title, const QString& symbol, const QString& url,
                   QWidget* parent = nullptr);

    QString urlString() const { return m_urlString; }
    // The symbol drawn: the link's own, or "link" when the symbol table lacks it.
    QString symbol() const { return m_symbol; }
    const PaintedText& titleLabel() const { return m_titleLabel; }

    // Opens the address as typed; false when it is not a URL or not one that may be opened.
    bool openLink() const;
    // The accessible press: opens the link as a click does and reports whether the address
    // parsed.
    bool press() const;
    bool hasValidAddress() const;

    struct Layout {
        QRectF icon, title;
    };
    Layout layoutFor(const QSizeF& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_urlString;
    QString m_symbol;
    PaintedText m_titleLabel;
};

// The quick links of a widget as a grid of buttons, two to a row, centred vertically.
class LinksTile final : public TileView {
    Q_OBJECT
public:
    explicit LinksTile(const std::vector<WidgetConfig::Link>& links, QWidget* parent = nullptr);

    const std::vector<LinkButtonView*>& buttons() const { return m_buttons; }
    const PaintedText& emptyLabel() const { return m_emptyLabel; }

    // The button frames of a number of links in a content rectangle.
    static std::vector<QRectF> buttonFrames(int count, const QRectF& content);

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<LinkButtonView*> m_buttons;
    PaintedText m_emptyLabel;
};
