#pragma once
// Selection of stations by criteria, as far as the Cluster panels need it.

// Sets every station's selection from the criteria; a hidden panel's stations
// lose their selection.
void ApplyMnemoSelection();
