#pragma once
// The operations window that sends an operation to the selected stations.
#include <QWidget>

class QSystemTrayIcon;

class TForm_StationData : public QWidget {
    Q_OBJECT
public:
    explicit TForm_StationData(QWidget* parent = nullptr);
    ~TForm_StationData() override;

    // The notification-area icon whose balloon carries Cluster notices.
    QSystemTrayIcon* zTrayIcon1 = nullptr;
};

extern TForm_StationData* Form_StationData;
