#pragma once
// The from-to range dialog with which stations are selected.
#include <QDialog>

class TForm_SelFilter : public QDialog {
    Q_OBJECT
public:
    explicit TForm_SelFilter(QWidget* parent = nullptr);
};

extern TForm_SelFilter* Form_SelFilter;
