// TFCapture, "抓取屏幕": the contact's photo from a picture file or from a region of the screen that the
// user drags (TFCaptureRegion over a still of the screen), shown before it is taken.
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace qv {

// The still of the screen with a rubber band: drag a rectangle, let go to take it, Esc to give up.
class TFCaptureRegion : public QDialog {
    Q_OBJECT
public:
    explicit TFCaptureRegion(const QPixmap &screen, QWidget *parent = nullptr);
    // The part of the still under rect (widget coordinates = screen coordinates of the still).
    QImage region() const { return m_region; }
    void takeRegion(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPixmap m_screen;
    QPoint m_start;
    QRect m_band;
    bool m_dragging = false;
    QImage m_region;
};

class TFCapture : public QDialog {
    Q_OBJECT
public:
    // name: the contact's name for the caption.
    explicit TFCapture(const QString &name, QWidget *parent = nullptr);

    // The picture chosen (empty until one is loaded or grabbed).
    QImage image() const { return m_image; }
    // Loads a picture file; false (after the message) when it is no picture.
    bool loadFile(const QString &file);
    void setImage(const QImage &image);
    void btnGrabClick();

    // The still of the whole screen; replaceable for tests (offscreen has no screen to grab).
    static std::function<QPixmap()> GrabScreen;

    QRadioButton *RBtnFile, *RBtnScreen;
    QLineEdit *EdtFile;
    QPushButton *btnBrowse, *btnGrab, *btnOK, *btnCancel, *btnHelp;
    QLabel *ImgPreview;

private:
    void updatePreview();
    QImage m_image;
};

} // namespace qv
