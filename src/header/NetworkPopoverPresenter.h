#pragma once

#include "header/IPDetailsPresenter.h"

// The strip's IP details: the network tools' popover.
class NetworkPopoverPresenter final : public IPDetailsPresenter {
public:
    void show(const NetworkSnapshot& snapshot, QWidget* anchor) override;
    bool isShown() const override;
    void close() override;
};
