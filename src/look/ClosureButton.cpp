#include "ClosureButton.h"

#include "look/Fonts.h"

#include <QShortcut>
#include <QSizePolicy>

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
    const auto add = [this](const QKeySequence& sequence) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (isEnabled() && isVisible())
                click();
        });
    };
    add(key);
    if (key == QKeySequence(Qt::Key_Return))
        add(QKeySequence(Qt::Key_Enter));
    if (key == QKeySequence(Qt::Key_Return))
        setDefault(true);
}

void ClosureButton::fire()
{
    if (m_handler)
        m_handler();
}
