#pragma once
// A drop-down list that keeps its items in text order (case-insensitive),
// whatever order they are added in.
#include <QComboBox>

class TSortedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TSortedComboBox(QWidget* parent = nullptr);

    // Inserts the item at its place in the order; returns its index.
    int AddItem(const QString& text);
};
