// Posted window messages are delivered from Qt's event loop on the UI thread; routines run at
// the application's end.

#include "Platform/Win/Messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace win {
namespace {
QPointer<QObject>& PumpObject() {
    static QPointer<QObject> pump;
    return pump;
}
} // namespace

void BindPostedMessagesToQt() {
    auto& pump = PumpObject();
    if (!pump) {
        pump = new QObject(QCoreApplication::instance()); // freed with the application
    }
    QPointer<QObject> target = pump;
    SetPostedMessageWakeup([target] {
        if (target)
            QMetaObject::invokeMethod(
                target, [] { ProcessPostedMessages(); }, Qt::QueuedConnection);
    });
    if (PendingPostedMessages() > 0)
        QMetaObject::invokeMethod(
            pump, [] { ProcessPostedMessages(); }, Qt::QueuedConnection);
}

void UnbindPostedMessagesFromQt() {
    SetPostedMessageWakeup(nullptr);
    delete PumpObject();
}

void CallAtApplicationEnd(void (*routine)()) {
    qRemovePostRoutine(routine);
    qAddPostRoutine(routine);
}

void RemoveFromApplicationEnd(void (*routine)()) {
    qRemovePostRoutine(routine);
}

} // namespace win
