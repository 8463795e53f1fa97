/*
 * Builds the radio group on a QButtonGroup whose button ids are the item indices. ItemIndex and
 * SetItemIndex therefore work through ids, and checkedId gives -1 when nothing is checked.
 * SetItems replaces every button and lays the new ones out in a grid.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    group_ = new QButtonGroup(this);
    layout_ = new QGridLayout(this);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setVerticalSpacing(2);
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

void TRadioGroup::SetItems(const QStringList& items, int columns)
{
    // The old buttons are removed and deleted first, so indices restart from 0 for the new list.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    columns = std::max(columns, 1);
    // Rows round up. With 7 items in 3 columns there are 3 rows: item 4 lands in row 1, column 1,
    // and the last column holds only item 6.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        layout_->addWidget(button, i % std::max(rows, 1), i / std::max(rows, 1));
    }
}

int TRadioGroup::Count() const
{
    return static_cast<int>(group_->buttons().size());
}

QRadioButton* TRadioGroup::Item(int index) const
{
    return qobject_cast<QRadioButton*>(group_->button(index));
}

int TRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

// An index with no button, such as -1, clears the selection instead.
void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button by itself.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}
