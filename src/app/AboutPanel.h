#pragma once

#include <QDialog>
#include <QString>

// The application's About panel: the mark, the name, the release and build, and the
// copyright line, all from the build information.
class AboutPanel : public QDialog {
    Q_OBJECT
public:
    explicit AboutPanel(QWidget* parent = nullptr);

    static QString applicationName(); // "Vantobel"
    // "Version 1.0 (101)": the release name and the build number.
    static QString versionText();
    static QString copyrightText();
};
