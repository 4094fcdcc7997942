/*
 * Lets the user choose a photo from a file or from a region of the screen. Both ways end in
 * setImage, which keeps the picture in m_image and redraws the preview; OK closes the window only
 * once there is one. For a screen region, btnGrabClick takes a still and hands it to
 * TFCaptureRegion, which shows it and cuts out the dragged rectangle. The picker works in widget
 * coordinates and converts them to the still's pixels by its device pixel ratio.
 */
#include "UCapture.h"

#include "ContactPhoto.h"
#include "DialogParts.h"
#include "ModalHook.h"
#include "Msg.h"
#include "Shell.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

// ---- the region picker ----

TFCaptureRegion::TFCaptureRegion(const QPixmap &screen, QWidget *parent) : QDialog(parent), m_screen(screen) {
    setObjectName(QStringLiteral("FCaptureRegion"));
    setWindowTitle(QStringLiteral("选取屏幕区域"));
    AddHelpKey(this, QStringLiteral("Capture.htm"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    setCursor(Qt::CrossCursor);
    // The window gets the still's logical size: 2880x1620 pixels at a ratio of 1.5 make a
    // 1920x1080 window. takeRegion relies on this when it multiplies by the ratio.
    resize(screen.deviceIndependentSize().toSize());
}

void TFCaptureRegion::takeRegion(const QRect &rect) {
    // A drag can end outside the window, so the rectangle is cut to the part that has pixels.
    const QRect r = rect.normalized().intersected(QRect(QPoint(0, 0), size()));
    if (r.width() < 4 || r.height() < 4)
        return; // a click, not a drag
    const qreal dpr = m_screen.devicePixelRatio();
    // At a ratio of 1.5, a region at (10, 20) of 100x50 is copied from pixel (15, 30) with 150x75
    // pixels.
    const QRect px(QPoint(qRound(r.x() * dpr), qRound(r.y() * dpr)),
                   QSize(qRound(r.width() * dpr), qRound(r.height() * dpr)));
    m_region = m_screen.copy(px).toImage();
    accept();
}

void TFCaptureRegion::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Layers from back to front: the still, a dark veil over it, the chosen part drawn again
    // without the veil, and the hint on top.
    p.drawPixmap(rect(), m_screen);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
    if (!m_band.isNull()) {
        const QRect r = m_band;
        const qreal dpr = m_screen.devicePixelRatio();
        // The target is in widget coordinates and the source in pixels, so only the source is
        // scaled by the ratio.
        p.drawPixmap(r, m_screen, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
        p.setPen(QPen(QColor(0x3A, 0x7B, 0xD5), 2));
        p.drawRect(r);
    }
    p.setPen(Qt::white);
    p.drawText(QRect(0, 12, width(), 30), Qt::AlignHCenter,
               QStringLiteral("按住鼠标左键拖出要抓取的区域，松开完成；按 Esc 取消"));
}

void TFCaptureRegion::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_start = e->position().toPoint();
    m_band = QRect(m_start, QSize());
    update();
}

void TFCaptureRegion::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging)
        return;
    // Normalized, so that a drag up or to the left also gives a rectangle with positive size.
    m_band = QRect(m_start, e->position().toPoint()).normalized();
    update();
}

void TFCaptureRegion::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_dragging || e->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // From the press to the release point, whichever way the drag went.
    const QPoint end = e->position().toPoint();
    // Uses the differences because a QRect made from two corner points counts both end pixels.
    // Pressing at x = 100 and releasing at x = 40 gives x = 40 and width 60, not 61.
    takeRegion(QRect(QPoint(qMin(m_start.x(), end.x()), qMin(m_start.y(), end.y())),
                     QSize(qAbs(end.x() - m_start.x()), qAbs(end.y() - m_start.y()))));
    // After too small a drag the picker stays open, so the band is cleared for the next try.
    m_band = QRect();
    update();
}

void TFCaptureRegion::keyPressEvent(QKeyEvent *e) {
    // QDialog's own key handling is not called, so Enter does not close the picker.
    if (e->key() == Qt::Key_Escape)
        reject();
}

// ---- the capture window ----

std::function<QPixmap()> TFCapture::GrabScreen = [] {
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0) : QPixmap();
};

TFCapture::TFCapture(const QString &name, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FCapture"));
    setWindowTitle(QStringLiteral("设置照片 - %1").arg(name));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    AddDialogHeader(root, this, QStringLiteral("选择图片文件，或者抓取屏幕上的一块区域作为照片。"));

    RBtnFile = new QRadioButton(QStringLiteral("从图片文件"), this);
    RBtnFile->setObjectName(QStringLiteral("RBtnFile"));
    RBtnScreen = new QRadioButton(QStringLiteral("抓取屏幕区域"), this);
    RBtnScreen->setObjectName(QStringLiteral("RBtnScreen"));
    RBtnFile->setChecked(true);
    EdtFile = new QLineEdit(this);
    EdtFile->setObjectName(QStringLiteral("EdtFile"));
    EdtFile->setReadOnly(true);
    btnBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnGrab = new QPushButton(QStringLiteral("选取区域..."), this);
    btnGrab->setObjectName(QStringLiteral("btnGrab"));
    ImgPreview = new QLabel(this);
    ImgPreview->setObjectName(QStringLiteral("ImgPreview"));
    ImgPreview->setFixedSize(150, 200);
    ImgPreview->setAlignment(Qt::AlignCenter);
    ImgPreview->setFrameShape(QFrame::StyledPanel);
    ImgPreview->setStyleSheet(QStringLiteral("QLabel#ImgPreview { background: #f7f9fc; color: #8a99ad; }"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 10, 16, 4);
    grid->addWidget(RBtnFile, 0, 0, 1, 2);
    grid->addWidget(EdtFile, 1, 0);
    grid->addWidget(btnBrowse, 1, 1);
    grid->addWidget(RBtnScreen, 2, 0, 1, 2);
    grid->addWidget(btnGrab, 3, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("照片较大时按比例缩小到 %1×%2。").arg(kPhotoMaxWidth).arg(kPhotoMaxHeight),
                   this),
        4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->addWidget(ImgPreview, 0, 2, 6, 1);
    grid->setColumnMinimumWidth(0, 220);
    root->addLayout(grid);

    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助"));
    btnOK = NamedButton(this, "btnOK", QStringLiteral("确定"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("取消"));
    AddButtonRow(root, btnHelp, {btnOK, btnCancel});

    // The two radio buttons exclude each other, so the toggled signal of one covers both
    // directions. The direct call sets the first state, since the button was checked before the
    // connection was made.
    auto sync = [this] {
        EdtFile->setEnabled(RBtnFile->isChecked());
        btnBrowse->setEnabled(RBtnFile->isChecked());
        btnGrab->setEnabled(RBtnScreen->isChecked());
    };
    connect(RBtnFile, &QRadioButton::toggled, this, sync);
    sync();
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(
            this, QStringLiteral("选择图片"), QString(),
            QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp *.gif);;所有文件 (*)"));
        if (!f.isEmpty())
            loadFile(f);
    });
    connect(btnGrab, &QPushButton::clicked, this, &TFCapture::btnGrabClick);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Capture.htm")); });
    // Accepted therefore means that m_image holds a picture.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (m_image.isNull()) {
            msgBox(QStringLiteral("请先选择图片文件或抓取屏幕区域。"), QStringLiteral("提示"),
                   MsgIcon::Information);
            return;
        }
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    updatePreview();
}

// The picture is read before anything changes, so an unreadable file leaves the earlier picture
// and path in place.
bool TFCapture::loadFile(const QString &file) {
    QImageReader reader(file);
    // Applies the orientation stored in the file, so that a photo taken with the camera turned
    // appears upright.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull()) {
        msgBox(QStringLiteral("文件 %1 不是可以读取的图片。").arg(file), QStringLiteral("提示"),
               MsgIcon::Warning);
        return false;
    }
    EdtFile->setText(file);
    RBtnFile->setChecked(true);
    setImage(img);
    return true;
}

// Keeps the picture at full size; scaling for the preview works on a copy.
void TFCapture::setImage(const QImage &image) {
    m_image = image;
    updatePreview();
}

void TFCapture::btnGrabClick() {
    // The window steps aside (off the screen: hiding would end its modal loop) so that the still
    // shows what lies under it.
    const QPoint at = pos();
    // When the window is not shown there is nothing to move away and no need to wait. Otherwise
    // the move is processed and the desktop gets 200 ms to redraw what was covered.
    if (isVisible()) {
        move(-10000, -10000);
        QApplication::processEvents();
        QThread::msleep(200);
    }
    const QPixmap still = GrabScreen();
    // Moved back before the result is tested, so the window also returns after a failed grab.
    move(at);
    if (still.isNull()) {
        msgBox(QStringLiteral("不能抓取屏幕。"), QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    TFCaptureRegion picker(still, this);
    // Cancelling the picker keeps the earlier picture and the chosen source.
    if (execModal(&picker) == QDialog::Accepted && !picker.region().isNull()) {
        RBtnScreen->setChecked(true);
        setImage(picker.region());
    }
}

void TFCapture::updatePreview() {
    if (m_image.isNull()) {
        ImgPreview->setPixmap(QPixmap());
        ImgPreview->setText(QStringLiteral("无照片"));
        return;
    }
    // Shrinks to the stored size first, then fits the label less 6 pixels each way, 144x194. A
    // 600x400 picture becomes 300x200, then 144x96; a small one is enlarged to fit.
    ImgPreview->setPixmap(QPixmap::fromImage(ScalePhoto(m_image).scaled(
        ImgPreview->size() - QSize(6, 6), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace qv
