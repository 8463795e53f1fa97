#pragma once
// The mnemonic diagram: the permitted Clusters' panels in a 4 x 2 grid.
#include <QWidget>

class QCloseEvent;
class QGridLayout;

class TForm_Mnemo : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Mnemo(QWidget* parent = nullptr);

    QWidget* xGP = nullptr; // the grid that holds the Cluster panels
    QGridLayout* xGPLayout = nullptr;

protected:
    // Ends the work with the Clusters as the work window's close does.
    void closeEvent(QCloseEvent* event) override;
};

extern TForm_Mnemo* Form_Mnemo;
