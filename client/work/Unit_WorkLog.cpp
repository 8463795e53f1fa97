/*
 * Builds the log strip at the bottom of the work window. A fixed-width, checkable auto-scroll
 * button sits at the left, and the log view takes the rest of the width. AddLogLine sends text to
 * that view and drops the line while the window or the view does not exist yet.
 */
#include "LogView.h"
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {
const QString AutoScrollHint = QStringLiteral("Автопрокрутка лога при новых сообщениях");
constexpr int AutoScrollColumnPx = 32;
} // namespace

void TForm_Work::CreateLog()
{
    auto* layout = new QHBoxLayout(LogPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tb_MemoAutoScroll = new QToolButton(LogPanel);
    tb_MemoAutoScroll->setObjectName(QStringLiteral("tb_MemoAutoScroll"));
    tb_MemoAutoScroll->setCheckable(true);
    // The button is checked before it is connected to SetAutoScroll, so this first state is never
    // passed on and the view keeps whatever auto-scroll setting it starts with.
    tb_MemoAutoScroll->setChecked(true);
    tb_MemoAutoScroll->setToolTip(AutoScrollHint);
    tb_MemoAutoScroll->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    tb_MemoAutoScroll->setFixedWidth(AutoScrollColumnPx);
    tb_MemoAutoScroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(tb_MemoAutoScroll);

    m_Msgs = new TLogView(LogPanel);
    m_Msgs->setObjectName(QStringLiteral("m_Msgs"));
    layout->addWidget(m_Msgs, 1);
    connect(tb_MemoAutoScroll, &QToolButton::toggled, m_Msgs, &TLogView::SetAutoScroll);
}

// The widget argument is ignored, and every line goes to the one work-window log.
void AddLogLine(QWidget*, const QString& text, bool bold, uint32_t colour)
{
    if (Form_Work && Form_Work->m_Msgs)
        Form_Work->m_Msgs->AddLine(text, bold, colour);
}
