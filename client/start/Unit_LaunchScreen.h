#pragma once
// The launch screen: created with the other windows and never shown.
#include <QWidget>

class QLabel;

class TForm_LaunchScreen : public QWidget {
    Q_OBJECT
public:
    explicit TForm_LaunchScreen(QWidget* parent = nullptr);

    QLabel* LabelAll = nullptr;
};

extern TForm_LaunchScreen* Form_LaunchScreen;
