#pragma once

#include <QObject>

namespace platform {

// Keeps the program alive while a request waits, without letting the user act: windows repaint
// and the desktop's liveness ping is answered, a wait cursor shows, and mouse, key and close
// events are dropped, so no second command can start and no window can close mid-run. It takes
// effect at the first keepAlive() and ends with the object.
class RequestWait final : public QObject {
public:
    RequestWait() = default;
    ~RequestWait() override;
    RequestWait(const RequestWait &) = delete;
    RequestWait &operator=(const RequestWait &) = delete;

    void keepAlive();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool active_ = false;
    bool cursorSet_ = false;
};

} // namespace platform
