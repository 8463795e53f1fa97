#pragma once
// What the link calls in the connection window: a Cluster's cells of
// sg_Connection and its connect box. Each call does nothing while the window
// does not exist.
#include <QString>

class QCheckBox;

// Columns of sg_Connection. Row 0 holds the headers, row 1 the client's own
// row and row i + 2 Cluster i.
enum TConnectionColumn : int {
    ccCluster = 0,
    ccAddress = 1,
    ccLink = 2,
    ccAccess = 3,
    ccInWork = 4,
};
constexpr int ConnectionFirstClusterRow = 2;

// Cluster rackIndex's cell in column `column`.
void SetClusterConnectionCell(int rackIndex, int column, const QString& text);
// A new connect box, hidden, in the window's row of boxes; nullptr without
// the window.
QCheckBox* NewClusterConnectBox();
