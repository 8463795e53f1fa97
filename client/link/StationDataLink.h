#pragma once
// What the parameter and file-data replies reach in the station-data window:
// its parameter grid and its progress bar. The window registers them when it
// is made; until then a reply finds no grid and moves no bar.
#include "ParamValues.h"

#include <functional>
#include <vector>

class QProgressBar;

struct TParamGridHooks {
    // The grid's parameter rows, the row below the header first.
    std::function<std::vector<TParamRow>()> Rows;
    // Column 5 and the tables of a decoded read.
    std::function<void(const TParamValues&)> Show;
};
// Returns the hooks it replaces; empty hooks unregister.
TParamGridHooks SetParamGridHooks(TParamGridHooks hooks);
const TParamGridHooks& ParamGridHooks();

// The bar that the blocks of a station file move; held weakly.
void SetTransferProgressBar(QProgressBar* bar);
QProgressBar* TransferProgressBar();
