#pragma once
// A bar of buttons grouped under captioned categories, the buttons of a
// category flowing left to right and wrapping. Each button carries an index
// into the bar's image list (-1: no picture).
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <utility>
#include <vector>

class QAbstractButton;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TImageList;

constexpr int CategoryButtonWidth = 46;
constexpr int CategoryButtonHeight = 44;

class TCategoryButtons : public QScrollArea {
    Q_OBJECT
public:
    explicit TCategoryButtons(QWidget* parent = nullptr);

    void SetImages(TImageList* images);
    TImageList* Images() const { return images_; }

    int AddCategory(const QString& caption);
    int CategoryCount() const { return static_cast<int>(categories_.size()); }
    QString CategoryCaption(int category) const;

    // The new button is last in its category; its owner frees it (deleteLater),
    // and the bar forgets it then.
    QToolButton* AddButton(int category, const QString& caption, const QString& hint,
                           int imageIndex);
    int ButtonCount(int category) const;
    QToolButton* Button(int category, int position) const;
    // The category's buttons in order, for a loop over all of them.
    std::vector<QToolButton*> Buttons(int category) const;
    // (category, position) of a button of this bar, (-1, -1) for any other.
    std::pair<int, int> Locate(const QAbstractButton* button) const;

    static int ImageIndex(const QAbstractButton* button);
    void SetImageIndex(QAbstractButton* button, int imageIndex);

signals:
    // A completed left click on a button; right clicks and presses that end
    // elsewhere are none.
    void ButtonClicked(QAbstractButton* button);
    void MouseEnter();
    void MouseLeave();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct TCategory {
        QLabel* caption = nullptr;
        QWidget* panel = nullptr;
        std::vector<QPointer<QToolButton>> buttons;
    };
    void Prune(TCategory& c) const;

    TImageList* images_ = nullptr;
    QWidget* contents_ = nullptr;
    QVBoxLayout* contentsLayout_ = nullptr;
    mutable std::vector<TCategory> categories_;
};
