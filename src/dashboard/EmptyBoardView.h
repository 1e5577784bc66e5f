#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

class ChromeButton;
class SymbolView;

// What the window shows in place of the sections of a board that has none: a dashed frame,
// a grid symbol, a title, a line of help and the button that opens the widget gallery.
class EmptyBoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int preferredHeight = 230;

    explicit EmptyBoardView(QWidget* parent = nullptr);

    // The add button was clicked; the button is the anchor.
    std::function<void(QWidget*)> onAdd;

    static QString title() { return QStringLiteral("Your board is empty"); }
    static QString detail() { return QStringLiteral("Add a widget to start building your day."); }
    static QFont titleFont();
    // The help line grows with the widget text offset.
    static QFont detailFont();

    struct Layout {
        QRectF icon, title, detail, button;
    };
    static Layout layout(qreal width, qreal titleHeight, qreal detailHeight,
                         qreal buttonTitleWidth);
    Layout currentLayout() const;

    ChromeButton* addButton() const { return m_addButton; }
    SymbolView* iconView() const { return m_iconView; }

    QSize sizeHint() const override { return {0, preferredHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SymbolView* m_iconView = nullptr;
    ChromeButton* m_addButton = nullptr;
};
