#include "FormKit.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TokenColours.h"
#include "look/Typography.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

void setTextColor(QWidget* widget, PaletteToken token)
{
    TokenColours::set(widget, {QPalette::WindowText, QPalette::Text}, token);
}

template <class Field> Field* makeInput(const QString& value, const QString& placeholder)
{
    auto* field = new Field;
    field->setText(value);
    field->setPlaceholderText(placeholder);
    field->setFont(Fonts::font(FontDesign::plain, 12));
    field->setFixedHeight(FormKit::inputHeight);
    return field;
}

} // namespace

FormKit::Label::Label(const QString& text, bool wraps, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(wraps);
}

QString FormKit::Label::shownText() const
{
    if (wordWrap())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize FormKit::Label::minimumSizeHint() const
{
    if (wordWrap())
        return QLabel::minimumSizeHint();
    // One line that may shrink to its ellipsis.
    return {0, QLabel::minimumSizeHint().height()};
}

void FormKit::Label::setWrapWidth(int width)
{
    m_wrapWidth = width;
    setMaximumWidth(width);
    updateGeometry();
}

int FormKit::Label::heightForWidth(int width) const
{
    // A layout asks at the width it offers; the label is never laid out wider than its
    // maximum, and its lines wrap at that.
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
}

QSize FormKit::Label::sizeHint() const
{
    if (m_wrapWidth <= 0)
        return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() +
                        2 * margin() + 1;
    const int width = std::min(natural, m_wrapWidth);
    return {width, heightForWidth(width)};
}

void FormKit::Label::paintEvent(QPaintEvent* event)
{
    if (wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

FormKit::Label* FormKit::heading(const QString& text)
{
    auto* label = new Label(text, false);
    label->setFont(Typography::display(15, QFont::DemiBold));
    setTextColor(label, PaletteToken::textPrimary);
    return label;
}

FormKit::Label* FormKit::hint(const QString& text)
{
    auto* label = new Label(text, true);
    label->setFont(Typography::body(10.5));
    setTextColor(label, PaletteToken::textSecondary);
    return label;
}

FormKit::Label* FormKit::caption(const QString& text)
{
    auto* label = new Label(text.toUpper(), false);
    label->setFont(Typography::body(9, QFont::DemiBold));
    setTextColor(label, PaletteToken::textTertiary);
    return label;
}

PaddedTextField* FormKit::input(const QString& value, const QString& placeholder)
{
    return makeInput<PaddedTextField>(value, placeholder);
}

PaddedSecureTextField* FormKit::secureInput(const QString& value, const QString& placeholder)
{
    return makeInput<PaddedSecureTextField>(value, placeholder);
}

QComboBox* FormKit::popup(const QStringList& titles)
{
    auto* popup = new QComboBox;
    popup->addItems(titles);
    popup->setFont(Fonts::font(FontDesign::plain, 11.5));
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    popup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return popup;
}

int FormKit::selectedIndex(const QComboBox* popup)
{
    if (!popup || popup->count() == 0)
        return 0;
    return std::clamp(popup->currentIndex(), 0, popup->count() - 1);
}

FormKit::ScrollBody FormKit::scrollBody()
{
    ScrollBody body;
    body.scrollView = new QScrollArea;
    body.scrollView->setFrameShape(QFrame::NoFrame);
    body.scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body.scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The document follows the viewport's width, so content never scrolls sideways.
    body.scrollView->setWidgetResizable(true);
    body.scrollView->setAutoFillBackground(false);
    body.scrollView->viewport()->setAutoFillBackground(false);
    // No Tab stop of its own, where it would show nothing: Tab goes from control to control,
    // and Page Up and Down still reach the area from them.
    body.scrollView->setFocusPolicy(Qt::NoFocus);
    // A control that takes the focus comes into view, also when the focus comes from outside
    // the area (Tab from the window's buttons), which Qt's own scrolling leaves out.
    QScrollArea* const area = body.scrollView;
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });

    body.document = new QWidget;
    body.document->setAutoFillBackground(false);
    body.stack = new QVBoxLayout(body.document);
    body.stack->setContentsMargins(4, 6, 4, 8);
    body.stack->setSpacing(stackSpacing);
    body.stack->setAlignment(Qt::AlignTop);
    body.scrollView->setWidget(body.document);
    return body;
}
