#pragma once

class QObject;
class QWidget;

// A widget and an object whose classes are built without run-time type information, as
// QtWebEngine builds some of its own: a dynamic_cast on them does not fail cleanly, it crashes.
namespace WithoutTypeInfo {
QWidget* widget();
QObject* object();
} // namespace WithoutTypeInfo
