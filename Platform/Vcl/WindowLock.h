#pragma once
// The platform's painting lock (LockWindowUpdate) as Qt can give it: while a lock lives, the
// window that holds the widget paints nothing, and it paints once when the lock goes, so that a
// change made in several steps shows in one. One window is locked at a time: a lock taken while
// another lives does nothing.

#include <QPointer>
#include <QWidget>

namespace vcl {

class TWindowUpdateLock {
public:
    explicit TWindowUpdateLock(QWidget* widget);
    TWindowUpdateLock(const TWindowUpdateLock&) = delete;
    TWindowUpdateLock& operator=(const TWindowUpdateLock&) = delete;
    ~TWindowUpdateLock();

    // Whether this lock holds a window.
    bool Holds() const { return held_; }

private:
    QPointer<QWidget> window_;
    bool held_ = false;
};

// The window locked now; null when none is.
QWidget* LockedWindow();

} // namespace vcl
