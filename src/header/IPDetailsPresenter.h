#pragma once

#include "model/NetworkTypes.h"

class QWidget;

// The IP details popover as the strip opens it; the network tools provide it. Without one the
// strip's "IP Details…" stays disabled and clicks on the network segment do nothing.
class IPDetailsPresenter {
public:
    virtual ~IPDetailsPresenter() = default;
    virtual void show(const NetworkSnapshot& snapshot, QWidget* anchor) = 0;
    virtual bool isShown() const = 0;
    virtual void close() = 0;
};
