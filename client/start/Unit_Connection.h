#pragma once
// The connection window: each Cluster's link, access and work state in
// sg_Connection, and the Clusters' ConnectBoxes on Panel1.
#include <QString>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QTableWidget;
class QToolButton;

// Columns of sg_Connection. Row 0 holds the headers, row 1 the client's own
// row and row i + 2 Cluster i.
enum TConnectionColumn : int {
    ccCluster = 0,
    ccAddress = 1,
    ccLink = 2,
    ccAccess = 3,
    ccInWork = 4,
};
constexpr int ConnectionColumnCount = 5;
constexpr int ConnectionColumnWidth = 120;
constexpr int ConnectionFirstClusterRow = 2;

class TForm_Connection : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Connection(QWidget* parent = nullptr);
    ~TForm_Connection() override;

    QWidget* Panel1 = nullptr;
    QHBoxLayout* Panel1Layout = nullptr;
    QToolButton* tb_ToWork = nullptr;
    QTableWidget* sg_Connection = nullptr;

    // Cells in the grid's (column, row) order. Writing past the last row adds
    // rows; reading past it gives an empty text.
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    // Puts a Cluster's box after those of the Clusters before it.
    void AddConnectBox(QCheckBox* box);
};

extern TForm_Connection* Form_Connection;
