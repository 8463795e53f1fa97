#pragma once
// Enter and leave of widgets that have no such signals (check boxes, tool
// buttons), watched from outside.
#include <QEvent>
#include <QObject>

#include <functional>

class THoverWatch : public QObject {
public:
    using Handler = std::function<void(QObject* watched)>;
    THoverWatch(Handler onEnter, Handler onLeave, QObject* parent)
        : QObject(parent), onEnter_(std::move(onEnter)), onLeave_(std::move(onLeave))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter && onEnter_)
            onEnter_(watched);
        else if (event->type() == QEvent::Leave && onLeave_)
            onLeave_(watched);
        return false;
    }

private:
    Handler onEnter_;
    Handler onLeave_;
};
