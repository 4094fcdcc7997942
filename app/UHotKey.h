// The global hot key Ctrl+F8: a key grab on the X11 root window through Qt's xcb connection. Where
// there is no X11 display (offscreen, Wayland) registering quietly does nothing.
#pragma once

#include <QObject>

#include <functional>

namespace qv {

class THotKey {
public:
    explicit THotKey(std::function<void()> pressed);
    ~THotKey();
    THotKey(const THotKey &) = delete;
    THotKey &operator=(const THotKey &) = delete;

    // RegisterHotKey / UnregisterHotKey for Ctrl+F8; true when the grab is in place.
    bool Register();
    void Unregister();
    bool isRegistered() const { return m_registered; }

private:
    struct Filter;
    std::function<void()> m_pressed;
    Filter *m_filter = nullptr;
    bool m_registered = false;
    unsigned m_keycode = 0;
};

} // namespace qv
