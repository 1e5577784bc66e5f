#include "ClosureButton.h"

#include "look/Fonts.h"
#include "look/KeyEquivalent.h"

#include <QSizePolicy>

#include <utility>

ClosureButton::ClosureButton(const QString& title, std::function<void()> handler, QWidget* parent)
    : QPushButton(title, parent), m_handler(std::move(handler))
{
    setFont(Fonts::font(FontDesign::plain, 11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { fire(); });
}

void ClosureButton::setKeyEquivalent(const QKeySequence& key)
{
    KeyEquivalent::add(this, key);
    if (key == QKeySequence(Qt::Key_Return))
        setDefault(true);
}

void ClosureButton::fire()
{
    if (m_handler)
        m_handler();
}
