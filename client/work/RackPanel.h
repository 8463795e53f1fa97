#pragma once
// A Cluster's panel of station tiles and the handlers the Cluster's controls
// are bound to.
#include <QWidget>

class QToolBar;

class TRackPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRackPanel(QWidget* parent);
    void SetToolBar(QToolBar* toolBar);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceToolBar();
    QToolBar* toolBar_ = nullptr;
};

// The Cluster's ConnectBox changed: its "В работе" cell follows it, and
// "К работе" is open while any Cluster is chosen.
void ConnectBoxClick(int rackIndex);
