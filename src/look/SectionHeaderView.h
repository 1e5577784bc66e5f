#pragma once

#include "look/HoverButton.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <QMenu>

// A small text link, as in the "Remove section" link of an empty section.
class SectionLinkButton : public HoverButton {
    Q_OBJECT
public:
    explicit SectionLinkButton(const QString& title, QWidget* parent = nullptr);

    QString title() const { return text(); }
    // (ceil(title width) + 2, 13).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The colour the title is drawn in now.
    QColor titleColor() const;

    static QFont titleFont();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The title row of a board section: the upper-case title, the widget count, a hairline, the
// "•••" options menu and, for an empty section, a "Remove section" link.
class SectionHeaderView : public QWidget {
    Q_OBJECT
public:
    SectionHeaderView(const QString& title, int count, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    int count() const { return m_count; }

    // Run by the "Remove section" link, by "Rename Section…" or a double click, and by
    // "Delete Section…"; nothing happens while one is empty.
    std::function<void()> onRemove;
    std::function<void()> onRename;
    std::function<void()> onDelete;

    // Present only for a section without widgets.
    SectionLinkButton* removeButton() const { return m_removeButton; }
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return {0, 16}; }

    // Where the "•••" mark sits and takes its clicks.
    static QRectF optionsRect(const QSizeF& size);
    // The remove link's frame, from its size.
    static QRectF removeLinkRect(const QSizeF& size, const QSizeF& linkSize);
    // The title as drawn, the hairline between it and whatever sits on the right (nothing when
    // there is no room for it). A title too long for the room left of the count (or the link)
    // ends in an ellipsis, so that neither it nor the "•••" is ever covered.
    struct Parts {
        QString titleText; // upper case, elided to fit
        qreal titleWidth = 0;
        std::optional<QRectF> countRect;
        std::optional<QRectF> hairline;
    };
    Parts parts() const;

    static QFont titleFont();
    static QFont countFont();
    static QFont optionsFont();

    // A fresh options menu ("Rename Section…", "Delete Section…"); the caller owns it.
    QMenu* makeOptionsMenu(QWidget* parent);
    // The options menu that is open now, if any.
    QMenu* openOptionsMenu() const { return m_openMenu; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void popUpOptions(const QPoint& topLeft);
    void setHovering(bool hovering);

    QString m_title;
    int m_count = 0;
    SectionLinkButton* m_removeButton = nullptr;
    bool m_hovering = false;
    int m_clickCount = 0;
    QPointer<QMenu> m_openMenu;
};
