/*
 * Keeps items in order by inserting each new text before the first existing item that compares
 * greater, ignoring case.
 */
#include "SortedComboBox.h"

TSortedComboBox::TSortedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

int TSortedComboBox::AddItem(const QString& text)
{
    int at = count();
    for (int i = 0; i < count(); ++i) {
        // Equal texts go after the existing ones, so duplicates keep the order they were added in.
        if (QString::compare(text, itemText(i), Qt::CaseInsensitive) < 0) {
            at = i;
            break;
        }
    }
    insertItem(at, text);
    return at;
}
