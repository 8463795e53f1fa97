#pragma once
// The mnemonic diagram: the permitted Clusters' panels in a 4 x 2 grid.
#include <QWidget>

class QCloseEvent;
class QShowEvent;
class TCellGridLayout;

constexpr int MnemoGridColumns = 4;
constexpr int MnemoGridRows = 2;
constexpr int MnemoCellWidthPx = 476;
constexpr int MnemoCellHeightPx = 521;

class TForm_Mnemo : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Mnemo(QWidget* parent = nullptr);

    QWidget* xGP = nullptr; // the grid that holds the Cluster panels
    TCellGridLayout* xGPLayout = nullptr;

    // Each time the window is shown.
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    // Ends the work with the Clusters as the work window's close does.
    void closeEvent(QCloseEvent* event) override;
};

extern TForm_Mnemo* Form_Mnemo;
