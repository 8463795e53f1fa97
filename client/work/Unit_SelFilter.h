#pragma once
// The from-to range dialog with which stations are selected by number or by
// clock error. The caller sets the limits and values each time.
#include <QDialog>

class QPushButton;
class QSpinBox;

// The result of "OK"; every other way of closing gives another one.
constexpr int SelFilterOk = 1;

class TForm_SelFilter : public QDialog {
    Q_OBJECT
public:
    explicit TForm_SelFilter(QWidget* parent = nullptr);

    QSpinBox* se_Beg = nullptr;
    QSpinBox* se_End = nullptr;
    QPushButton* b_OK = nullptr;

    // Leaving one field keeps the other from crossing it.
    void se_BegExit();
    void se_EndExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

extern TForm_SelFilter* Form_SelFilter;
