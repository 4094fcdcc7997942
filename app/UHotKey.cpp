/*
 * Grabs Ctrl+F8 on the X11 root window and calls a stored callback when it is pressed. Register
 * looks up the keycode, grabs it once for each lock-key combination and then installs a native
 * event filter that picks the key press out of Qt's xcb events; Unregister undoes both. The
 * keycode found by Register is shared by the filter and the ungrab calls. Built without xcb,
 * Register returns false and the filter lets each event pass.
 */
#include "UHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#ifdef QV_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace qv {

#ifdef QV_HAVE_XCB
namespace {
constexpr uint32_t kKeysymF8 = 0xFFC5;
constexpr uint16_t kLockMask = XCB_MOD_MASK_LOCK, kNumMask = XCB_MOD_MASK_2;
// The grab must hold whatever Caps Lock and Num Lock are.
constexpr uint16_t kIgnored[] = {0, kLockMask, kNumMask, kLockMask | kNumMask};

xcb_connection_t *x11Connection() {
    auto *app = qGuiApp;
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The reply is one flat table with a fixed number of keysyms per keycode. With a lowest keycode of
// 8, a match in group 66 gives keycode 74. The result 0 can mean "not found" because X keycodes
// start at 8.
unsigned keycodeOf(xcb_connection_t *c, uint32_t keysym) {
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto cookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    unsigned found = 0;
    for (int i = 0; i < count && !found; ++i)
        for (int j = 0; j < per; ++j)
            if (syms[i * per + j] == keysym) {
                found = setup->min_keycode + i;
                break;
            }
    // The keysym array points into the reply, so the reply is freed only after the search.
    free(reply);
    return found;
}
} // namespace
#endif

struct THotKey::Filter : QAbstractNativeEventFilter {
    THotKey *owner;
    explicit Filter(THotKey *o) : owner(o) {}
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
#ifdef QV_HAVE_XCB
        if (type != "xcb_generic_event_t")
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        if ((ev->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        auto *kp = reinterpret_cast<xcb_key_press_event_t *>(ev);
        // The lock bits are removed before the comparison: Ctrl with Num Lock still matches,
        // Ctrl+Shift does not.
        const uint16_t mods = kp->state & ~(kLockMask | kNumMask);
        if (kp->detail == owner->m_keycode && mods == XCB_MOD_MASK_CONTROL) {
            if (owner->m_pressed)
                owner->m_pressed();
            return true;
        }
#else
        Q_UNUSED(type);
        Q_UNUSED(message);
#endif
        return false;
    }
};

THotKey::THotKey(std::function<void()> pressed) : m_pressed(std::move(pressed)) {}

THotKey::~THotKey() {
    Unregister();
}

bool THotKey::Register() {
    if (m_registered)
        return true;
#ifdef QV_HAVE_XCB
    xcb_connection_t *c = x11Connection();
    if (!c)
        return false;
    m_keycode = keycodeOf(c, kKeysymF8);
    if (!m_keycode)
        return false;
    const xcb_window_t root = rootWindow(c);
    bool ok = true;
    for (uint16_t extra : kIgnored) {
        // The checked request is followed by a wait for the server's answer, so a refused grab is
        // known here and not later as an event.
        auto cookie = xcb_grab_key_checked(c, 1, root, XCB_MOD_MASK_CONTROL | extra, m_keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *err = xcb_request_check(c, cookie)) {
            ok = false; // another program holds Ctrl+F8
            free(err);
        }
    }
    // All or nothing: if one combination is refused, the ones already granted are given back, so
    // the key never works for only some lock states.
    if (!ok) {
        for (uint16_t extra : kIgnored)
            xcb_ungrab_key(c, m_keycode, root, XCB_MOD_MASK_CONTROL | extra);
        xcb_flush(c);
        return false;
    }
    xcb_flush(c);
    m_filter = new Filter(this);
    QCoreApplication::instance()->installNativeEventFilter(m_filter);
    m_registered = true;
    return true;
#else
    return false;
#endif
}

void THotKey::Unregister() {
    if (!m_registered)
        return;
#ifdef QV_HAVE_XCB
    // Without an application object there is no connection to ungrab on; the filter is still
    // deleted below.
    if (xcb_connection_t *c = x11Connection()) {
        const xcb_window_t root = rootWindow(c);
        for (uint16_t extra : kIgnored)
            xcb_ungrab_key(c, m_keycode, root, XCB_MOD_MASK_CONTROL | extra);
        xcb_flush(c);
    }
#endif
    if (m_filter) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(m_filter);
        delete m_filter;
        m_filter = nullptr;
    }
    m_registered = false;
}

} // namespace qv
