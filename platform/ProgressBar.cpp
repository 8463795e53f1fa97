#include "ProgressBar.h"

#include <QPainter>

#include <algorithm>

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent)
{
    // Every pixel is painted here: nothing beneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& colours = palette();
    // Solid fills only: they take the painter's quick path, an outline drawn
    // with a pen does not.
    const QRect all = rect();
    const QColor edge = colours.color(QPalette::Mid);
    p.fillRect(all, edge);
    p.fillRect(all.adjusted(1, 1, -1, -1), colours.color(QPalette::Base));

    const QRect inside = all.adjusted(1, 1, -1, -1);
    const qint64 span = static_cast<qint64>(maximum()) - minimum();
    const qint64 done = static_cast<qint64>(value()) - minimum();
    if (span > 0 && done > 0 && inside.width() > 0) {
        const auto width = static_cast<int>(inside.width() * std::min(done, span) / span);
        p.fillRect(QRect(inside.left(), inside.top(), width, inside.height()),
                   colours.color(QPalette::Highlight));
    }
    if (isTextVisible()) {
        p.setPen(colours.color(QPalette::Text));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}
