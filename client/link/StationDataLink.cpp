/*
 * Keeps the parameter grid's hooks and the transfer progress bar in file-scope storage, where the
 * setters place them and the reply handlers read them.
 */
#include "StationDataLink.h"

#include <QPointer>
#include <QProgressBar>

#include <utility>

namespace {
TParamGridHooks GridHooks;
QPointer<QProgressBar> ProgressBar;
} // namespace

TParamGridHooks SetParamGridHooks(TParamGridHooks hooks)
{
    // std::exchange hands back the previous hooks, so a caller can restore them later.
    return std::exchange(GridHooks, std::move(hooks));
}

const TParamGridHooks& ParamGridHooks()
{
    return GridHooks;
}

void SetTransferProgressBar(QProgressBar* bar)
{
    ProgressBar = bar;
}

QProgressBar* TransferProgressBar()
{
    return ProgressBar.data();
}
