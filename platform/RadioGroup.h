#pragma once
// A framed group of radio buttons with one item index, -1 for none.
// Clicked reports the operator's choice only; SetItemIndex is silent, and a
// caller that needs the click handler calls it itself.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(const QString& caption, QWidget* parent = nullptr);

    // The items, laid out in columns filled from the top down.
    void SetItems(const QStringList& items, int columns = 1);
    int Count() const;
    QRadioButton* Item(int index) const;

    int ItemIndex() const;
    void SetItemIndex(int index);

signals:
    void Clicked(int index);

private:
    QButtonGroup* group_ = nullptr;
    QGridLayout* layout_ = nullptr;
};
