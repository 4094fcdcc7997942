// The floating window: a small always-on-top badge of the program. A double click shows or hides
// the main window; its pop-up menu is the tray menu. Its position is kept in [FPath] Top and Left.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace qv {

class TFFloat : public QWidget {
    Q_OBJECT
public:
    explicit TFFloat(QWidget *parent = nullptr);
    ~TFFloat() override;

    void setPopupMenu(QMenu *menu) { m_menu = menu; }
    // Writes the position to Config.ini (not from read-only media).
    void SavePosition();

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QMenu> m_menu;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_saved = false;
};

} // namespace qv
