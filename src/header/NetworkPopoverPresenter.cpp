/*
 * Passes each call straight to IPDetailsPopover and keeps no state of its own.
 */
#include "NetworkPopoverPresenter.h"

#include "widgets/network/IPDetailsPopover.h"

void NetworkPopoverPresenter::show(const NetworkSnapshot& snapshot, QWidget* anchor)
{
    IPDetailsPopover::show(snapshot, anchor);
}

bool NetworkPopoverPresenter::isShown() const
{
    return IPDetailsPopover::isShown();
}

void NetworkPopoverPresenter::close()
{
    IPDetailsPopover::close();
}
