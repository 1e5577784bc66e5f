#include "AboutPanel.h"

#include "look/Fonts.h"
#include "look/MarkView.h"
#include "platform/AppInfo.h"

#include <QLabel>
#include <QVBoxLayout>

AboutPanel::AboutPanel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About ") + applicationName());
    // The main window stays usable while the panel is open.
    setModal(false);

    // The mark and the labels have the dialog as parent, so they are deleted with it.
    auto* mark = new MarkView(this);
    mark->setFixedSize(64, 64);

    auto* name = new QLabel(applicationName(), this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(Fonts::font(FontDesign::plain, 14, QFont::Bold));
    auto* version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("version"));
    version->setFont(Fonts::font(FontDesign::plain, 10));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copyright = new QLabel(copyrightText(), this);
    copyright->setObjectName(QStringLiteral("copyright"));
    copyright->setFont(Fonts::font(FontDesign::plain, 9));
    copyright->setWordWrap(true);
    copyright->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(8);
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(copyright, 0, Qt::AlignHCenter);
    // Keeps the dialog at the layout's size hint: the user can't resize it, and it follows when a
    // text changes length.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutPanel::applicationName()
{
    return QStringLiteral("Vantobel");
}

QString AboutPanel::versionText()
{
    return QStringLiteral("Version ") + AppInfo::releaseName() + QStringLiteral(" (") +
           AppInfo::buildNumber() + QLatin1Char(')');
}

QString AboutPanel::copyrightText()
{
    return AppInfo::copyright();
}
