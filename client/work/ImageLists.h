#pragma once
// The work window's image lists, drawn here: the two states of a Cluster
// panel's collapse button and the pictures of the category buttons.
#include <QIcon>
#include <QObject>
#include <QPixmap>

#include <vector>

class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QSize size, QObject* parent = nullptr);

    QSize Size() const { return size_; }
    int Count() const { return static_cast<int>(images_.size()); }
    void Add(const QPixmap& image) { images_.push_back(image); }
    // An index outside the list gives no picture.
    QPixmap Image(int index) const;
    QIcon Icon(int index) const;

private:
    QSize size_;
    std::vector<QPixmap> images_;
};

// il_Icons: 0 the open panel's button (collapse), 1 the collapsed one's (open).
TImageList* MakeRackIcons(QObject* owner);

// ImageList_MnemoToolButtons, 78 images: 0 the reset button; 1 to 21 the active
// and 22 to 42 the greyed selection buttons 1 to 21; 43 "Квит."; 44 to 60 the
// commands 1 to 17 and 61 to 77 their greyed forms.
constexpr int ToolImageReset = 0;
constexpr int ToolImageSelectionFirst = 1;
constexpr int ToolImageSelectionGreyFirst = 22;
constexpr int ToolImageAcknowledge = 43;
constexpr int ToolImageCommandFirst = 44;
constexpr int ToolImageCommandGreyFirst = 61;
constexpr int ToolImageCount = 78;
constexpr int CommandButtonCount = 17;   // besides "Квит."
TImageList* MakeMnemoToolButtonImages(QObject* owner);
