#pragma once

#include <QWidget>

// A plain container. Views here always lay out from the top left, so it only names the role
// of a content holder in the settings, gallery and tile views.
class FlippedView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
