#pragma once
// A grid of equal cells of a fixed size. A widget added without a place takes
// the first free cell, so a panel made again after others went fills the gap
// instead of starting a new row; the cells keep their size however many of
// them are filled. Past the last cell further rows of the same width follow.
#include <QLayout>
#include <QSize>

#include <vector>

class TCellGridLayout : public QLayout {
public:
    TCellGridLayout(QWidget* parent, int columns, int rows, QSize cell);
    ~TCellGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The cell (row-major, from 0) that holds the widget, -1 when none does.
    int CellOf(const QWidget* widget) const;
    QRect CellRect(int cell) const;

private:
    int SlotOf(int index) const;
    int columns_;
    int rows_;
    QSize cell_;
    std::vector<QLayoutItem*> cells_;
};
