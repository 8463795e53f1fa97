/*
 * Lays widgets out in a fixed grid of equal cells, with the item vector doubling as the cell map.
 * Entry c is cell c in row-major order, and a null entry is a free cell. Removal nulls the entry
 * instead of erasing it, so the other items keep their cells and the next add fills the hole.
 * count, itemAt and takeAt convert Qt's dense item index into a cell through SlotOf.
 */
#include "CellGridLayout.h"

#include <QWidget>

#include <algorithm>

// Columns and rows are held to at least 1, so the cell arithmetic never divides by zero. The
// vector starts as columns × rows free cells.
TCellGridLayout::TCellGridLayout(QWidget* parent, int columns, int rows, QSize cell)
    : QLayout(parent), columns_(std::max(1, columns)), rows_(std::max(1, rows)), cell_(cell),
      cells_(static_cast<size_t>(columns_ * rows_), nullptr)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TCellGridLayout::~TCellGridLayout()
{
    for (QLayoutItem*& item : cells_) {
        delete item;
        item = nullptr;
    }
}

void TCellGridLayout::addItem(QLayoutItem* item)
{
    // Takes the first free cell in row-major order. Only when all cells are filled does the item
    // become a new cell past the end.
    const auto free = std::find(cells_.begin(), cells_.end(), nullptr);
    if (free != cells_.end())
        *free = item;
    else
        cells_.push_back(item);
    invalidate();
}

int TCellGridLayout::count() const
{
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(),
                                          [](const QLayoutItem* i) { return i != nullptr; }));
}

// Index among the filled cells -> cell number.
int TCellGridLayout::SlotOf(int index) const
{
    if (index < 0)
        return -1;
    // Walks the cells, counting down only on filled ones. Example: cells [A, null, B] with index 1
    // skip the null and give cell 2.
    for (size_t c = 0; c < cells_.size(); ++c)
        if (cells_[c] && index-- == 0)
            return static_cast<int>(c);
    return -1;
}

QLayoutItem* TCellGridLayout::itemAt(int index) const
{
    const int c = SlotOf(index);
    return c < 0 ? nullptr : cells_[static_cast<size_t>(c)];
}

QLayoutItem* TCellGridLayout::takeAt(int index)
{
    const int c = SlotOf(index);
    if (c < 0)
        return nullptr;
    QLayoutItem* item = cells_[static_cast<size_t>(c)];
    // Nulled rather than erased so later items keep their cell numbers.
    cells_[static_cast<size_t>(c)] = nullptr;
    invalidate();
    return item;
}

QSize TCellGridLayout::sizeHint() const
{
    // Starts from the full grid so an empty or partly filled grid keeps its size; only a filled
    // cell beyond it adds rows. Example: a 3×2 grid with cell 7 filled gives used 8, so 3 rows.
    int used = rows_ * columns_;
    for (int c = static_cast<int>(cells_.size()) - 1; c >= used; --c)
        if (cells_[static_cast<size_t>(c)]) {
            used = c + 1;
            break;
        }
    const int rows = (used + columns_ - 1) / columns_;
    return QSize(columns_ * cell_.width(), rows * cell_.height());
}

QSize TCellGridLayout::minimumSize() const
{
    return sizeHint();
}

QRect TCellGridLayout::CellRect(int cell) const
{
    const QRect area = contentsRect();
    return QRect(area.x() + (cell % columns_) * cell_.width(),
                 area.y() + (cell / columns_) * cell_.height(), cell_.width(), cell_.height());
}

void TCellGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (size_t c = 0; c < cells_.size(); ++c)
        if (cells_[c])
            cells_[c]->setGeometry(CellRect(static_cast<int>(c)));
}

int TCellGridLayout::CellOf(const QWidget* widget) const
{
    for (size_t c = 0; c < cells_.size(); ++c)
        if (cells_[c] && cells_[c]->widget() == widget)
            return static_cast<int>(c);
    return -1;
}
