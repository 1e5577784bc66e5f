// Compiled with -fno-rtti (see tests/CMakeLists.txt).
#include "WithoutTypeInfo.h"

#include <QObject>
#include <QWidget>

namespace {

class BareWidget : public QWidget {
public:
    BareWidget() = default;
};

class BareObject : public QObject {
public:
    BareObject() = default;
};

} // namespace

QWidget* WithoutTypeInfo::widget()
{
    return new BareWidget;
}

QObject* WithoutTypeInfo::object()
{
    return new BareObject;
}
