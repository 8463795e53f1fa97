/*
 * Builds a scrolling bar where each category is a bold caption label followed by a panel. Each
 * panel's private flow layout places tool buttons of one fixed size in rows, wrapping them to the
 * width. Per category the bar keeps the label, the panel and guarded pointers to its buttons. A
 * button deleted elsewhere leaves a null pointer, which the counting queries prune before
 * answering, so later positions move down by one. Each button stores its image index as a dynamic
 * property, so a later image list can redraw every icon. Clicks, and the mouse entering or leaving
 * the bar, are passed on as signals.
 */
#include "CategoryButtons.h"

#include "ImageLists.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Dynamic property that carries a button's image index. ImageIndex reads it back, and SetImages
// reapplies it to every button.
const char* const ImageIndexProperty = "ImageIndex";
// Small enough for a caption such as "Квит." under the picture.
constexpr int CategoryButtonFontSize = 8;

// Buttons of one size in rows as wide as the category allows.
class TButtonFlow : public QLayout {
public:
    // Zero margins so the computed rows fill the panel exactly and heightForWidth matches the
    // placed geometry.
    explicit TButtonFlow(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~TButtonFlow() override
    {
        // Deletes only the layout items that wrap the buttons; the buttons are children of the
        // panel widget and stay alive.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem* item = items_[static_cast<size_t>(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Reporting height-for-width lets the enclosing vertical layout give the panel enough height
    // for its wrapped rows at the current width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return Place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    // One button wide and one row high whenever any item exists, so the panel can narrow down to a
    // single column.
    QSize minimumSize() const override
    {
        return QSize(CategoryButtonWidth, count() > 0 ? CategoryButtonHeight : 0);
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        Place(rect, true);
    }

private:
    // Counts the non-empty items in row-major order, placing each one only when apply is set, and
    // returns the height the rows need. Example: width 150 gives 150/46 = 3 per row; seven shown
    // buttons take 3 rows, 132 pixels, and the fifth (shown = 4) lands at x + 46, y + 44. Hidden
    // items are skipped, so they leave no gap.
    int Place(const QRect& rect, bool apply) const
    {
        // A width under one button still yields one column rather than zero, which would divide by
        // zero below.
        const int perRow = std::max(1, rect.width() / CategoryButtonWidth);
        int shown = 0;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty())
                continue;
            if (apply)
                item->setGeometry(QRect(rect.x() + shown % perRow * CategoryButtonWidth,
                                        rect.y() + shown / perRow * CategoryButtonHeight,
                                        CategoryButtonWidth, CategoryButtonHeight));
            ++shown;
        }
        const int rows = (shown + perRow - 1) / perRow;
        return rows * CategoryButtonHeight;
    }

    std::vector<QLayoutItem*> items_;
};

} // namespace

TCategoryButtons::TCategoryButtons(QWidget* parent) : QScrollArea(parent)
{
    // Together with the disabled horizontal bar, the contents track the viewport width, so the
    // flows wrap to the visible width and only vertical scrolling remains.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    contents_ = new QWidget;
    contents_->setObjectName(QStringLiteral("cat_ButtonsContents"));
    // The buttons' regular colour is white.
    contents_->setAutoFillBackground(true);
    QPalette palette = contents_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    contents_->setPalette(palette);
    contentsLayout_ = new QVBoxLayout(contents_);
    contentsLayout_->setContentsMargins(2, 2, 2, 2);
    contentsLayout_->setSpacing(1);
    // This trailing stretch keeps the categories packed at the top; AddCategory inserts before it.
    contentsLayout_->addStretch(1);
    setWidget(contents_);
}

void TCategoryButtons::SetImages(TImageList* images)
{
    images_ = images;
    // Reapplies each live button's stored index so its icon comes from the new list; this only
    // happens when a list is given.
    if (images_)
        for (TCategory& c : categories_)
            for (const auto& b : c.buttons)
                if (b)
                    SetImageIndex(b.data(), ImageIndex(b.data()));
}

int TCategoryButtons::AddCategory(const QString& caption)
{
    TCategory c;
    c.caption = new QLabel(caption, contents_);
    QFont font = c.caption->font();
    font.setBold(true);
    c.caption->setFont(font);
    c.panel = new QWidget(contents_);
    // Constructing the layout with the panel as parent installs it as the panel's layout, which
    // AddButton later reaches through layout().
    new TButtonFlow(c.panel);
    // Example: a fresh bar holds only the stretch, count 1, so at = 0; after one category the
    // count is 3 and the next caption goes to 2.
    const int at = contentsLayout_->count() - 1; // before the closing stretch
    contentsLayout_->insertWidget(at, c.caption);
    contentsLayout_->insertWidget(at + 1, c.panel);
    categories_.push_back(c);
    return CategoryCount() - 1;
}

QString TCategoryButtons::CategoryCaption(int category) const
{
    // A category out of range gives an empty string.
    if (category < 0 || category >= CategoryCount())
        return {};
    return categories_[static_cast<size_t>(category)].caption->text();
}

QToolButton* TCategoryButtons::AddButton(int category, const QString& caption, const QString& hint,
                                         int imageIndex)
{
    if (category < 0 || category >= CategoryCount())
        return nullptr;
    TCategory& c = categories_[static_cast<size_t>(category)];
    // Parented to the category's panel, so the button is drawn there and goes with the bar unless
    // deleted before.
    auto* button = new QToolButton(c.panel);
    button->setFixedSize(CategoryButtonWidth, CategoryButtonHeight);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    QFont font = button->font();
    font.setPointSize(CategoryButtonFontSize);
    button->setFont(font);
    button->setText(caption);
    button->setToolTip(hint);
    // Stores the index even when no image list is set yet, so a later SetImages can draw it.
    SetImageIndex(button, imageIndex);
    c.panel->layout()->addWidget(button);
    // The QPointer turns null when the button is deleted, which is what Prune removes.
    c.buttons.emplace_back(button);
    // The bar is the connection's context object; the captured pointer identifies which button was
    // clicked.
    connect(button, &QToolButton::clicked, this, [this, button] { emit ButtonClicked(button); });
    return button;
}

void TCategoryButtons::Prune(TCategory& c) const
{
    // Removes the null entries while keeping the live buttons in their order, so positions close
    // up after a deletion.
    c.buttons.erase(std::remove_if(c.buttons.begin(), c.buttons.end(),
                                   [](const QPointer<QToolButton>& b) { return b.isNull(); }),
                    c.buttons.end());
}

int TCategoryButtons::ButtonCount(int category) const
{
    if (category < 0 || category >= CategoryCount())
        return 0;
    TCategory& c = categories_[static_cast<size_t>(category)];
    // Pruning inside a const query is why categories_ is mutable.
    Prune(c);
    return static_cast<int>(c.buttons.size());
}

std::vector<QToolButton*> TCategoryButtons::Buttons(int category) const
{
    std::vector<QToolButton*> buttons;
    if (ButtonCount(category) == 0) // pruned here; 0 for no such category
        return buttons;
    for (const QPointer<QToolButton>& b : categories_[static_cast<size_t>(category)].buttons)
        buttons.push_back(b.data());
    return buttons;
}

QToolButton* TCategoryButtons::Button(int category, int position) const
{
    // An invalid category counts zero buttons, so every position fails here before categories_ is
    // indexed.
    if (position < 0 || position >= ButtonCount(category))
        return nullptr;
    return categories_[static_cast<size_t>(category)].buttons[static_cast<size_t>(position)];
}

std::pair<int, int> TCategoryButtons::Locate(const QAbstractButton* button) const
{
    for (int k = 0; k < CategoryCount(); ++k) {
        // n comes from ButtonCount, which prunes first, so j is the same live position that Button
        // accepts.
        const int n = ButtonCount(k);
        const auto& buttons = categories_[static_cast<size_t>(k)].buttons;
        for (int j = 0; j < n; ++j)
            if (buttons[static_cast<size_t>(j)] == button)
                return {k, j};
    }
    return {-1, -1};
}

int TCategoryButtons::ImageIndex(const QAbstractButton* button)
{
    if (!button)
        return -1;
    const QVariant v = button->property(ImageIndexProperty);
    // -1 for a button that never received an index, such as one not made through this bar.
    return v.isValid() ? v.toInt() : -1;
}

void TCategoryButtons::SetImageIndex(QAbstractButton* button, int imageIndex)
{
    if (!button)
        return;
    button->setProperty(ImageIndexProperty, imageIndex);
    // An index outside the list yields an empty icon, so -1 clears the picture.
    button->setIcon(images_ ? images_->Icon(imageIndex) : QIcon());
    if (images_)
        button->setIconSize(images_->Size());
}

void TCategoryButtons::enterEvent(QEnterEvent* event)
{
    emit MouseEnter();
    QScrollArea::enterEvent(event);
}

void TCategoryButtons::leaveEvent(QEvent* event)
{
    emit MouseLeave();
    QScrollArea::leaveEvent(event);
}
