// The business-card layout designer.
#include "UCardDesign.h"

#include "ExchangeUi.h"
#include "Msg.h"
#include "Udm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <mutex>

namespace qv {

// ---- canvas ----

TCardCanvas::TCardCanvas(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CardCanvas"));
    setAcceptDrops(true);
    // The 10-pixel margins of cardRect leave 450x270 of this, so a card of the default size shows
    // at scale 1.
    setMinimumSize(470, 290);
    setMouseTracking(false);
}

// Keeps the pointers, not copies: both objects must outlive the canvas or be replaced by another
// call. In return the owner can change the layout in place and only needs update() to show it.
void TCardCanvas::setCard(const TCardLayout *layout, const TCardContact *sample, const QString &cardsFolder) {
    m_layout = layout;
    m_sample = sample;
    m_folder = cardsFolder;
    update();
}

// Takes an item index, or -1 for none. It emits nothing, so the list can call it without the
// selection coming back round.
void TCardCanvas::setSelected(int index) {
    m_selected = index;
    update();
}

// The card's place in widget pixels, empty without a layout. Drawing and mouse handling both use
// it, which keeps clicks lined up with the picture.
QRectF TCardCanvas::cardRect() const {
    if (!m_layout || m_layout->size.isEmpty())
        return {};
    const QRectF area = QRectF(rect()).adjusted(10, 10, -10, -10);
    // Same rule as in PaintCard, so the rectangle has the card's proportions and PaintCard fills
    // it exactly. A 920x560 widget leaves 900x540, which is scale 2 for a 450x270 card.
    const qreal s = std::min(area.width() / m_layout->size.width(), area.height() / m_layout->size.height());
    return QRectF(area.topLeft(), QSizeF(m_layout->size) * s);
}

// Inverse of the mapping in paintEvent. At scale 2 the widget point (50, 30) loses the margin of
// 10 and becomes (20, 10) on the card. Points off the card give values below zero or beyond its
// size, so callers clamp.
QPointF TCardCanvas::toCard(const QPointF &p) const {
    const QRectF r = cardRect();
    if (r.isEmpty())
        return {};
    const qreal s = r.width() / m_layout->size.width();
    return (p - r.topLeft()) / s;
}

// Paints the real card first and the design aids over it, so the frames are visible only here and
// not wherever else PaintCard is used.
void TCardCanvas::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xe9, 0xed, 0xf2));
    if (!m_layout)
        return;
    const QRectF r = cardRect();
    // Without a sample an empty contact is drawn, which leaves just the fixed texts.
    PaintCard(p, r, *m_layout, m_sample ? *m_sample : TCardContact(), m_folder);
    const qreal s = r.width() / m_layout->size.width();
    auto toWidget = [&](const QRect &c) {
        return QRectF(r.topLeft() + QPointF(c.topLeft()) * s, QSizeF(c.size()) * s);
    };
    if (m_layout->showPhoto) {
        p.setPen(QPen(QColor(0x88, 0x99, 0xaa), 1, Qt::DashLine));
        p.drawRect(toWidget(m_layout->photo));
        // The caption stands in for a picture only when PaintCard had none to draw in the frame.
        if (!m_sample || m_sample->photo.isNull())
            p.drawText(toWidget(m_layout->photo), Qt::AlignCenter, QStringLiteral("照片"));
    }
    // Each item gets a frame, even one whose text is empty, so that it can still be found and
    // dragged.
    for (int i = 0; i < static_cast<int>(m_layout->items.size()); ++i) {
        const bool sel = i == m_selected;
        p.setPen(QPen(sel ? QColor(0xe0, 0x40, 0x20) : QColor(0xa0, 0xb0, 0xc8), 1,
                      sel ? Qt::SolidLine : Qt::DotLine));
        p.drawRect(toWidget(m_layout->items[static_cast<size_t>(i)].rect));
    }
}

// Picks the item under the pointer and starts a drag. A click on a free spot gives -1, which
// clears the selection here and, through itemPicked, in the list.
void TCardCanvas::mousePressEvent(QMouseEvent *e) {
    if (!m_layout || e->button() != Qt::LeftButton)
        return;
    const QPointF c = toCard(e->position());
    int hit = -1;
    // Runs from the last item back, because later items are drawn on top: where two overlap, the
    // visible one is hit.
    for (int i = static_cast<int>(m_layout->items.size()) - 1; i >= 0 && hit < 0; --i)
        if (QRectF(m_layout->items[static_cast<size_t>(i)].rect).contains(c))
            hit = i;
    m_selected = hit;
    m_dragging = hit >= 0;
    // Remembers where inside the item it was taken, in card units. Without this offset the item's
    // corner would jump to the pointer on the first move.
    if (m_dragging)
        m_grab = c - QPointF(m_layout->items[static_cast<size_t>(hit)].rect.topLeft());
    update();
    Q_EMIT itemPicked(hit);
}

// Moves the picked item while the button is held. The change goes straight into the owner's
// layout; itemMoved then lets the designer mark it modified and refresh the position boxes.
void TCardCanvas::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging || m_selected < 0 || !m_layout)
        return;
    const QPointF c = toCard(e->position()) - m_grab;
    // The cast is valid only while setCard is given a layout that was not itself created const, as
    // the designer's member is.
    auto &item = const_cast<TCardLayout *>(m_layout)->items[static_cast<size_t>(m_selected)];
    // Keeps the top left corner at least 4 units inside the right and bottom edges, so the item
    // can be grabbed again: on a 450x270 card the furthest corner is (446, 266). The inner max
    // keeps the upper bound from falling below zero, which clamp does not allow.
    const QPoint to(std::clamp(qRound(c.x()), 0, std::max(0, m_layout->size.width() - 4)),
                    std::clamp(qRound(c.y()), 0, std::max(0, m_layout->size.height() - 4)));
    // Many small pointer moves round to the same card unit; these cause no repaint and no signal.
    if (to != item.rect.topLeft()) {
        item.rect.moveTopLeft(to);
        update();
        Q_EMIT itemMoved(m_selected);
    }
}

void TCardCanvas::mouseReleaseEvent(QMouseEvent *) {
    m_dragging = false;
}

// Accepts only the private format set by TCardFieldList, so files or text dragged from elsewhere
// are refused.
void TCardCanvas::dragEnterEvent(QDragEnterEvent *e) {
    if (e->mimeData()->hasFormat(QLatin1String(TCardFieldList::kMime)))
        e->acceptProposedAction();
}

// Passes on the column and the drop point in card units. The item itself is created by the
// receiver, TFCardDesign::addField, which also clamps the point.
void TCardCanvas::dropEvent(QDropEvent *e) {
    const QString column = QString::fromUtf8(e->mimeData()->data(QLatin1String(TCardFieldList::kMime)));
    if (column.isEmpty())
        return;
    const QPointF c = toCard(e->position());
    Q_EMIT fieldDropped(column, QPoint(qRound(c.x()), qRound(c.y())));
    e->acceptProposedAction();
}

// Carries the column name stored under Qt::UserRole, not the caption the user sees. Just the first
// item travels, so one drag adds one field.
QMimeData *TCardFieldList::mimeData(const QList<QListWidgetItem *> &items) const {
    auto *m = new QMimeData;
    if (!items.isEmpty())
        m->setData(QLatin1String(kMime), items.first()->data(Qt::UserRole).toString().toUtf8());
    return m;
}

// ---- designer ----

namespace {

// The object name lets the box be looked up by name. Ranges are set before a value is loaded, as a
// spin box clamps what it is given.
QSpinBox *spin(const QString &name, int lo, int hi, QWidget *parent) {
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    return s;
}

// Two spin boxes side by side: a position (x, y) or a size (width, height).
QHBoxLayout *pairRow(QSpinBox *first, QSpinBox *second) {
    auto *row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

// Shows the colour on the button itself and picks black or white text by lightness: white (255)
// gets black text, while #3a6ea5 has lightness 111 and gets white.
void showColour(QPushButton *b, const QColor &c) {
    b->setText(c.name());
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }")
            .arg(c.name(), c.lightness() > 128 ? QStringLiteral("#000000") : QStringLiteral("#ffffff")));
}

} // namespace

TFCardDesign::TFCardDesign(const TCardContact &sample, const QString &currentStyle, QWidget *parent)
    : QDialog(parent), m_sample(sample) {
    // The order of the constructor matters: widgets, then the field tables, then the first layout,
    // and the signal connections last, so that filling the controls triggers none of the handlers.
    setObjectName(QStringLiteral("FCardDesign"));
    setWindowTitle(QStringLiteral("名片样式设计"));
    resize(1040, 660);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    AddDialogHeader(
        this, root, QStringLiteral("名片样式设计"),
        QStringLiteral("把左边的字段拖到名片上，在名片上拖动调整位置，右边设置字体、颜色和坐标。"));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 10, 12, 6);
    body->setSpacing(10);
    root->addLayout(body, 1);

    // Fields to drag.
    auto *fieldBox = new QGroupBox(QStringLiteral("字段（拖到名片上）"), this);
    auto *fl = new QVBoxLayout(fieldBox);
    lstFields = new TCardFieldList(fieldBox);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    lstFields->setDragEnabled(true);
    // Fields can be dragged out, but nothing can be dropped into or reordered in this list.
    lstFields->setDragDropMode(QAbstractItemView::DragOnly);
    fl->addWidget(lstFields);
    fieldBox->setFixedWidth(150);
    body->addWidget(fieldBox);

    // Card and its items.
    auto *mid = new QVBoxLayout;
    body->addLayout(mid, 1);
    auto *styleRow = new QHBoxLayout;
    cbStyles = new QComboBox(this);
    cbStyles->setObjectName(QStringLiteral("cbStyles"));
    styleRow->addWidget(new QLabel(QStringLiteral("样式文件："), this));
    styleRow->addWidget(cbStyles, 1);
    mid->addLayout(styleRow);
    CardCanvas = new TCardCanvas(this);
    mid->addWidget(CardCanvas, 1);
    auto *itemsRow = new QHBoxLayout;
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setMaximumHeight(120);
    itemsRow->addWidget(lstItems, 1);
    auto *ib = new QVBoxLayout;
    btnAddText = ExchangeButton(QStringLiteral("btnAddText"), QStringLiteral("添加文字"), this);
    btnDelItem = ExchangeButton(QStringLiteral("btnDelItem"), QStringLiteral("删除项目"), this);
    ib->addWidget(btnAddText);
    ib->addWidget(btnDelItem);
    ib->addStretch(1);
    itemsRow->addLayout(ib);
    mid->addLayout(itemsRow);

    // Properties.
    auto *props = new QVBoxLayout;
    body->addLayout(props);
    auto *cardBox = new QGroupBox(QStringLiteral("名片"), this);
    auto *cf = new QFormLayout(cardBox);
    edtName = new QLineEdit(cardBox);
    edtName->setObjectName(QStringLiteral("edtName"));
    cf->addRow(QStringLiteral("名称："), edtName);
    spnCardWidth = spin(QStringLiteral("spnCardWidth"), 50, 2000, cardBox);
    spnCardHeight = spin(QStringLiteral("spnCardHeight"), 30, 2000, cardBox);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(spnCardWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), cardBox));
    sizeRow->addWidget(spnCardHeight);
    cf->addRow(QStringLiteral("尺寸："), sizeRow);
    btnBackColor = ExchangeButton(QStringLiteral("btnBackColor"), {}, cardBox);
    cf->addRow(QStringLiteral("底色："), btnBackColor);
    btnBackground = ExchangeButton(QStringLiteral("btnBackground"), QStringLiteral("选择图片..."), cardBox);
    btnNoBackground = ExchangeButton(QStringLiteral("btnNoBackground"), QStringLiteral("不用图片"), cardBox);
    auto *bgRow = new QHBoxLayout;
    bgRow->addWidget(btnBackground);
    bgRow->addWidget(btnNoBackground);
    cf->addRow(QStringLiteral("背景："), bgRow);
    chkPhoto = new QCheckBox(QStringLiteral("显示照片"), cardBox);
    chkPhoto->setObjectName(QStringLiteral("chkPhoto"));
    cf->addRow(QString(), chkPhoto);
    spnPhotoLeft = spin(QStringLiteral("spnPhotoLeft"), 0, 2000, cardBox);
    spnPhotoTop = spin(QStringLiteral("spnPhotoTop"), 0, 2000, cardBox);
    spnPhotoWidth = spin(QStringLiteral("spnPhotoWidth"), 1, 2000, cardBox);
    spnPhotoHeight = spin(QStringLiteral("spnPhotoHeight"), 1, 2000, cardBox);
    cf->addRow(QStringLiteral("照片位置："), pairRow(spnPhotoLeft, spnPhotoTop));
    cf->addRow(QStringLiteral("照片大小："), pairRow(spnPhotoWidth, spnPhotoHeight));
    props->addWidget(cardBox);

    auto *itemBox = new QGroupBox(QStringLiteral("选中的项目"), this);
    auto *itf = new QFormLayout(itemBox);
    cbField = new QComboBox(itemBox);
    cbField->setObjectName(QStringLiteral("cbField"));
    itf->addRow(QStringLiteral("字段："), cbField);
    edtLabel = new QLineEdit(itemBox);
    edtLabel->setObjectName(QStringLiteral("edtLabel"));
    itf->addRow(QStringLiteral("前缀文字："), edtLabel);
    spnLeft = spin(QStringLiteral("spnLeft"), 0, 2000, itemBox);
    spnTop = spin(QStringLiteral("spnTop"), 0, 2000, itemBox);
    spnWidth = spin(QStringLiteral("spnWidth"), 4, 2000, itemBox);
    spnHeight = spin(QStringLiteral("spnHeight"), 4, 2000, itemBox);
    itf->addRow(QStringLiteral("位置 X/Y："), pairRow(spnLeft, spnTop));
    itf->addRow(QStringLiteral("宽/高："), pairRow(spnWidth, spnHeight));
    cbFont = new QFontComboBox(itemBox);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    cbFont->setWritingSystem(QFontDatabase::SimplifiedChinese);
    cbFont->setMaximumWidth(190);
    itf->addRow(QStringLiteral("字体："), cbFont);
    spnSize = spin(QStringLiteral("spnSize"), 4, 200, itemBox);
    itf->addRow(QStringLiteral("字号："), spnSize);
    chkBold = new QCheckBox(QStringLiteral("粗体"), itemBox);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalic = new QCheckBox(QStringLiteral("斜体"), itemBox);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    auto *style = new QHBoxLayout;
    style->addWidget(chkBold);
    style->addWidget(chkItalic);
    itf->addRow(QString(), style);
    btnColor = ExchangeButton(QStringLiteral("btnColor"), {}, itemBox);
    itf->addRow(QStringLiteral("颜色："), btnColor);
    cbAlign = new QComboBox(itemBox);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    // The flag is kept as item data, so the code reads the alignment from there and never depends
    // on the translated text or the position.
    cbAlign->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    cbAlign->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    cbAlign->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    itf->addRow(QStringLiteral("对齐："), cbAlign);
    props->addWidget(itemBox);
    props->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 6, 12, 12);
    btnHelp = AddHelpButton(this, QStringLiteral("CardDesign.htm"));
    btnNew = ExchangeButton(QStringLiteral("btnNew"), QStringLiteral("新建"), this);
    btnSave = ExchangeButton(QStringLiteral("btnSave"), QStringLiteral("保存(&S)"), this);
    btnSaveAs = ExchangeButton(QStringLiteral("btnSaveAs"), QStringLiteral("另存为..."), this);
    btnUse = ExchangeButton(QStringLiteral("btnUse"), QStringLiteral("使用此样式"), this);
    btnClose = ExchangeButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    for (QPushButton *b : {btnNew, btnSave, btnSaveAs, btnUse, btnClose})
        buttons->addWidget(b);
    root->addLayout(buttons);

    // The fields of the field-name table that CLIENTINFO has.
    try {
        // Held over both reads and released at the end of the try block, also when a query throws.
        // An error is swallowed: the window still opens, and fixed texts can be edited without the
        // field list.
        std::lock_guard<std::recursive_mutex> hold(DM->ADOCM.lock());
        const QStringList columns = DM->ADOCM.columnNames(QStringLiteral("CLIENTINFO"));
        for (const auto &r :
             DM->ADOCM.rows(QStringLiteral("SELECT OldFieldName, DisplayName FROM CFIELDNAME "
                                           "WHERE InputClass >= 0 ORDER BY ViewSort, FieldID"))) {
            const QString col = r[0].toString();
            if (columns.contains(col, Qt::CaseInsensitive))
                m_fields.append({col, r[1].toString()});
        }
    } catch (const std::exception &) {
    }
    // Must stay the first entry: its empty column marks fixed text, and loadItemIntoControls falls
    // back to index 0.
    cbField->addItem(QStringLiteral("（固定文字）"), QString());
    for (const auto &f : m_fields) {
        auto *item = new QListWidgetItem(f.second, lstFields);
        // The same column name goes into the list, for dragging, and into the combo box, for
        // changing an existing item.
        item->setData(Qt::UserRole, f.first);
        cbField->addItem(f.second, f.first);
    }
    // Fields the contact has no value for show their captions in the preview.
    for (const auto &f : m_fields)
        if (m_sample.value(f.first).trimmed().isEmpty())
            m_sample.values.insert(f.first.toLower(), f.second);

    // Runs before openStyle, which looks the opened file up in the filled box to select it.
    fillStyles();
    const QString start = currentStyle.isEmpty() ? QString::fromLatin1(kDefaultCardStyle) : currentStyle;
    if (!openStyle(start)) {
        // With no usable file the built-in layout is shown under the default name, so Save writes
        // default.ini without asking for one.
        m_layout = DefaultCardLayout();
        m_file = QString::fromLatin1(kDefaultCardStyle);
        loadLayoutIntoControls();
    }

    // activated comes only from the user's choice, so the setCurrentIndex calls in openStyle and
    // fillStyles don't load a file again.
    connect(cbStyles, &QComboBox::activated, this,
            [this](int i) { openStyle(cbStyles->itemData(i).toString()); });
    // The canvas doesn't update the property controls itself. It sets the list's row, and the row
    // change below does the rest, so clicks on either side take the same path.
    connect(CardCanvas, &TCardCanvas::itemPicked, this, [this](int i) { lstItems->setCurrentRow(i); });
    // The layout already holds the new position; only the controls have to follow.
    connect(CardCanvas, &TCardCanvas::itemMoved, this, [this] {
        m_modified = true;
        loadItemIntoControls();
    });
    connect(CardCanvas, &TCardCanvas::fieldDropped, this, &TFCardDesign::addField);
    // The single place where a changed selection reaches both the canvas and the property
    // controls. A row of -1 clears the one and disables the other.
    connect(lstItems, &QListWidget::currentRowChanged, this, [this](int i) {
        CardCanvas->setSelected(i);
        loadItemIntoControls();
    });
    // An empty column is the mark of a fixed text; its field can be chosen later in the combo box.
    connect(btnAddText, &QPushButton::clicked, this, [this] { addField(QString(), QPoint(20, 20)); });
    connect(btnDelItem, &QPushButton::clicked, this, [this] {
        const int i = lstItems->currentRow();
        // The button can be pressed with nothing selected or an empty list, and erase needs a
        // valid position.
        if (i < 0 || i >= static_cast<int>(m_layout.items.size()))
            return;
        m_layout.items.erase(m_layout.items.begin() + i);
        m_modified = true;
        refreshItems();
        lstItems->setCurrentRow(std::min(i, static_cast<int>(m_layout.items.size()) - 1));
    });
    // valueChanged also fires when code sets a value, which is why the handlers check m_loading
    // first.
    for (QSpinBox *s : {spnLeft, spnTop, spnWidth, spnHeight, spnSize})
        connect(s, &QSpinBox::valueChanged, this, &TFCardDesign::itemControlsChanged);
    for (QCheckBox *c : {chkBold, chkItalic})
        connect(c, &QCheckBox::toggled, this, &TFCardDesign::itemControlsChanged);
    connect(cbField, &QComboBox::currentIndexChanged, this, &TFCardDesign::itemControlsChanged);
    connect(cbAlign, &QComboBox::currentIndexChanged, this, &TFCardDesign::itemControlsChanged);
    connect(cbFont, &QFontComboBox::currentFontChanged, this, &TFCardDesign::itemControlsChanged);
    // textEdited reports typing only, so setText while loading doesn't fire it.
    connect(edtLabel, &QLineEdit::textEdited, this, &TFCardDesign::itemControlsChanged);
    for (QSpinBox *s :
         {spnCardWidth, spnCardHeight, spnPhotoLeft, spnPhotoTop, spnPhotoWidth, spnPhotoHeight})
        connect(s, &QSpinBox::valueChanged, this, &TFCardDesign::cardControlsChanged);
    connect(chkPhoto, &QCheckBox::toggled, this, &TFCardDesign::cardControlsChanged);
    connect(edtName, &QLineEdit::textEdited, this, &TFCardDesign::cardControlsChanged);
    connect(btnColor, &QPushButton::clicked, this, [this] {
        const int i = lstItems->currentRow();
        // Passes a reference into the item, so the chosen colour lands in the layout directly.
        if (i >= 0 && i < static_cast<int>(m_layout.items.size()))
            chooseColour(btnColor, m_layout.items[static_cast<size_t>(i)].color);
    });
    connect(btnBackColor, &QPushButton::clicked, this,
            [this] { chooseColour(btnBackColor, m_layout.backColor); });
    connect(btnBackground, &QPushButton::clicked, this, [this] {
        const QString file = ExchangeOpenFileHook(this, QStringLiteral("选择背景图片"), CardsFolder(AppPath),
                                                  QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        if (file.isEmpty())
            return;
        // Pictures inside folder Cards are kept by their relative name, so the folder can move.
        const QString folder = QDir(CardsFolder(AppPath)).absolutePath() + QLatin1Char('/');
        const QString abs = QFileInfo(file).absoluteFilePath();
        // With the folder /app/Cards/ a picture /app/Cards/bg/a.png is kept as bg/a.png, and
        // PaintCard puts the folder back in front. The slash at the end of the folder keeps
        // /app/Cards2/a.png from matching.
        m_layout.background = abs.startsWith(folder) ? abs.mid(folder.size()) : abs;
        m_modified = true;
        CardCanvas->update();
    });
    connect(btnNoBackground, &QPushButton::clicked, this, [this] {
        m_layout.background.clear();
        m_modified = true;
        CardCanvas->update();
    });
    connect(btnNew, &QPushButton::clicked, this, [this] {
        m_layout = TCardLayout();
        m_layout.name = QStringLiteral("新名片");
        // No file name yet: this makes Save ask for one instead of writing over the style that was
        // open before.
        m_file.clear();
        loadLayoutIntoControls();
    });
    connect(btnSave, &QPushButton::clicked, this, &TFCardDesign::btnSaveClick);
    connect(btnSaveAs, &QPushButton::clicked, this, &TFCardDesign::btnSaveAsClick);
    connect(btnUse, &QPushButton::clicked, this, &TFCardDesign::btnUseClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Falls back to the column name itself, so an item whose column is not in the field table still
// has a readable entry.
QString TFCardDesign::captionOf(const QString &column) const {
    for (const auto &f : m_fields)
        if (f.first.compare(column, Qt::CaseInsensitive) == 0)
            return f.second;
    return column;
}

// Rereads the folder, so a style just saved appears. The entry for m_file is selected if there is
// one, so m_file must be set before the call.
void TFCardDesign::fillStyles() {
    cbStyles->clear();
    const QDir dir(CardsFolder(AppPath));
    for (const QString &f : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
        cbStyles->addItem(f, f);
    const int at = cbStyles->findData(m_file);
    if (at >= 0)
        cbStyles->setCurrentIndex(at);
}

// Loads into a local first; on failure the user is told and the layout being edited, its file name
// and the controls stay as they were.
bool TFCardDesign::openStyle(const QString &fileName) {
    TCardLayout l;
    QString error;
    // Only the last part of the name is used, so a style can't lead outside the Cards folder.
    const QString path = CardsFolder(AppPath) + QFileInfo(fileName).fileName();
    if (!LoadCardLayout(path, l, error)) {
        msgWarning(QStringLiteral("名片样式文件 %1 无法打开：%2").arg(path, error));
        return false;
    }
    m_layout = l;
    m_file = QFileInfo(fileName).fileName();
    const int at = cbStyles->findData(m_file);
    if (at >= 0)
        cbStyles->setCurrentIndex(at);
    loadLayoutIntoControls();
    return true;
}

// Call after m_layout is replaced as a whole: it fills the card controls, rebuilds the item list,
// selects the first item and starts with a clean modified flag.
void TFCardDesign::loadLayoutIntoControls() {
    // Each setter below fires cardControlsChanged. Without the flag the first one would write the
    // remaining old control values over the new layout.
    m_loading = true;
    edtName->setText(m_layout.name);
    spnCardWidth->setValue(m_layout.size.width());
    spnCardHeight->setValue(m_layout.size.height());
    showColour(btnBackColor, m_layout.backColor);
    chkPhoto->setChecked(m_layout.showPhoto);
    spnPhotoLeft->setValue(m_layout.photo.x());
    spnPhotoTop->setValue(m_layout.photo.y());
    spnPhotoWidth->setValue(m_layout.photo.width());
    spnPhotoHeight->setValue(m_layout.photo.height());
    m_loading = false;
    m_modified = false;
    // The canvas keeps pointers to these two members, whose addresses stay the same when a new
    // layout is assigned.
    CardCanvas->setCard(&m_layout, &m_sample, CardsFolder(AppPath));
    refreshItems();
    lstItems->setCurrentRow(m_layout.items.empty() ? -1 : 0);
    // Called directly as well, because setCurrentRow emits nothing when the row is already
    // current, and the controls would keep the values of the previous layout.
    loadItemIntoControls();
}

// Rebuilds the list from the layout; rows and items share their index, which the other methods
// rely on.
void TFCardDesign::refreshItems() {
    const int keep = lstItems->currentRow();
    // Clearing and refilling changes the current row several times. Blocked signals keep these
    // steps from reloading the controls while the user is typing in one of them.
    lstItems->blockSignals(true);
    lstItems->clear();
    for (const TCardItem &i : m_layout.items)
        lstItems->addItem(i.field.isEmpty()
                              ? QStringLiteral("文字：") + i.label
                              : captionOf(i.field) + (i.label.isEmpty() ? QString()
                                                                        : QStringLiteral("（") + i.label +
                                                                              QStringLiteral("）")));
    // Keeps the selection where possible: with row 3 current and three items left, row 2 is taken.
    // An empty list gives -1.
    lstItems->setCurrentRow(std::min(keep, lstItems->count() - 1));
    lstItems->blockSignals(false);
    // The blocked signal would have told the canvas, so this is done by hand.
    CardCanvas->setSelected(lstItems->currentRow());
}

// Copies the selected item into the property controls, or disables them when nothing is selected.
// It never changes the layout.
void TFCardDesign::loadItemIntoControls() {
    const int i = lstItems->currentRow();
    const bool has = i >= 0 && i < static_cast<int>(m_layout.items.size());
    for (QWidget *w :
         std::initializer_list<QWidget *>{cbField, edtLabel, spnLeft, spnTop, spnWidth, spnHeight, cbFont,
                                          spnSize, chkBold, chkItalic, btnColor, cbAlign, btnDelItem})
        w->setEnabled(has);
    if (!has)
        return;
    const TCardItem &it = m_layout.items[static_cast<size_t>(i)];
    // Keeps itemControlsChanged quiet until every control shows the same item; otherwise a
    // half-filled set of values would be stored.
    m_loading = true;
    // MatchFixedString compares without regard to case, as the contact's values are looked up too.
    cbField->setCurrentIndex(std::max(0, cbField->findData(it.field, Qt::UserRole, Qt::MatchFixedString)));
    edtLabel->setText(it.label);
    spnLeft->setValue(it.rect.x());
    spnTop->setValue(it.rect.y());
    spnWidth->setValue(it.rect.width());
    spnHeight->setValue(it.rect.height());
    // An item without a font shows the default family; itemControlsChanged turns that family back
    // into an empty name.
    cbFont->setCurrentFont(QFont(it.font.isEmpty() ? CardDefaultFont() : it.font));
    spnSize->setValue(it.size);
    chkBold->setChecked(it.bold);
    chkItalic->setChecked(it.italic);
    showColour(btnColor, it.color);
    cbAlign->setCurrentIndex(std::max(0, cbAlign->findData(int(it.align))));
    m_loading = false;
}

// Writes the controls back into the selected item all at once, whichever of them changed. The
// colour is left out, since chooseColour stores it in the item itself.
void TFCardDesign::itemControlsChanged() {
    const int i = lstItems->currentRow();
    if (m_loading || i < 0 || i >= static_cast<int>(m_layout.items.size()))
        return;
    TCardItem &it = m_layout.items[static_cast<size_t>(i)];
    it.field = cbField->currentData().toString();
    it.label = edtLabel->text();
    it.rect = QRect(spnLeft->value(), spnTop->value(), spnWidth->value(), spnHeight->value());
    const QString family = cbFont->currentFont().family();
    // The default family is stored as an empty name, so the layout takes whatever default font the
    // machine showing it has.
    it.font = family == CardDefaultFont() ? QString() : family;
    it.size = spnSize->value();
    it.bold = chkBold->isChecked();
    it.italic = chkItalic->isChecked();
    it.align = Qt::Alignment(cbAlign->currentData().toInt());
    m_modified = true;
    // Field and label make up the list entry, so it must be rebuilt; the current row is kept.
    refreshItems();
    CardCanvas->update();
}

// The counterpart of itemControlsChanged for the card as a whole. Both colour and background are
// stored by their own buttons.
void TFCardDesign::cardControlsChanged() {
    if (m_loading)
        return;
    m_layout.name = edtName->text();
    m_layout.size = QSize(spnCardWidth->value(), spnCardHeight->value());
    m_layout.showPhoto = chkPhoto->isChecked();
    m_layout.photo =
        QRect(spnPhotoLeft->value(), spnPhotoTop->value(), spnPhotoWidth->value(), spnPhotoHeight->value());
    m_modified = true;
    // Enough even after a change of size, because the canvas works out its scale anew from the
    // layout on each paint.
    CardCanvas->update();
}

// Stores the choice in target, which refers into m_layout, and shows it on the button.
void TFCardDesign::chooseColour(QPushButton *b, QColor &target) {
    const QColor c = QColorDialog::getColor(target, this, QStringLiteral("选择颜色"));
    // An invalid colour means the dialog was cancelled; nothing changes and the layout isn't
    // marked modified.
    if (!c.isValid())
        return;
    target = c;
    showColour(b, c);
    m_modified = true;
    CardCanvas->update();
}

// Adds an item for a dropped column, or a fixed text when column is empty, and selects it. The
// point is in card units and may lie off the card.
void TFCardDesign::addField(const QString &column, const QPoint &pos) {
    TCardItem it;
    it.field = column;
    it.label = column.isEmpty() ? QStringLiteral("文字") : captionOf(column) + QStringLiteral("：");
    // As wide as the space to the right, but from 40 to 200: on a 450-wide card x 20 gives 200, x
    // 300 gives 150, and x 430 gives 40, which reaches past the edge.
    const int w = std::min(200, std::max(40, m_layout.size.width() - pos.x()));
    // The same limits as when dragging, so a new item always has a corner on the card to take hold
    // of.
    it.rect = QRect(std::clamp(pos.x(), 0, std::max(0, m_layout.size.width() - 4)),
                    std::clamp(pos.y(), 0, std::max(0, m_layout.size.height() - 4)), w, 20);
    it.size = 13;
    m_layout.items.push_back(it);
    m_modified = true;
    refreshItems();
    // The new item is last. Changing the row loads its values into the controls through
    // currentRowChanged.
    lstItems->setCurrentRow(static_cast<int>(m_layout.items.size()) - 1);
    CardCanvas->update();
}

// Returns true only once the file is written; until then m_file and m_modified stay unchanged,
// which the callers use to see whether saving worked.
bool TFCardDesign::saveAs(const QString &fileName) {
    QString name = QFileInfo(fileName.trimmed()).fileName();
    if (name.isEmpty() || name != fileName.trimmed()) {
        msgWarning(QStringLiteral("请输入样式的文件名（不含文件夹）。"));
        return false;
    }
    // fillStyles lists only *.ini files, so another ending would hide the style. "blue" becomes
    // blue.ini, and blue.INI is left alone.
    if (!name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        name += QStringLiteral(".ini");
    const QString path = CardsFolder(AppPath) + name;
    QString error;
    if (!SaveCardLayout(path, m_layout, error)) {
        msgError(QStringLiteral("名片样式文件 %1 无法保存：%2").arg(path, error));
        return false;
    }
    // Set before fillStyles, which selects the entry for m_file.
    m_file = name;
    m_modified = false;
    fillStyles();
    return true;
}

// Has no result of its own; m_modified is still set afterwards if the user cancelled or the write
// failed.
void TFCardDesign::btnSaveClick() {
    if (m_file.isEmpty())
        btnSaveAsClick();
    else
        saveAs(m_file);
}

void TFCardDesign::btnSaveAsClick() {
    // The box starts with the current file name, or with a suggestion for a layout that has none.
    QString name = m_file.isEmpty() ? QStringLiteral("我的名片.ini") : m_file;
    if (!inputBox(QStringLiteral("另存为"), QStringLiteral("样式文件名（保存在 Cards 文件夹中）："), name))
        return;
    if (QFileInfo::exists(CardsFolder(AppPath) + QFileInfo(name).fileName()) &&
        QFileInfo(name).fileName() != m_file &&
        !msgYesNo(QStringLiteral("样式文件“%1”已经存在，要替换它吗？").arg(name), QStringLiteral("提示"),
                  false))
        return;
    saveAs(name);
}

// Overridden because QDialog sends Esc and the window's close button here as well as the Close
// button, so each of them asks about unsaved changes.
void TFCardDesign::reject() {
    if (m_modified) {
        const int a = msgBox(QStringLiteral("名片样式“%1”已经修改，要保存吗？").arg(m_layout.name),
                             QStringLiteral("提示"), MsgIcon::Question, MsgYes | MsgNo | MsgCancel, MsgYes);
        // Cancel keeps the window open with the changes; No falls through to the base call and
        // drops them.
        if (a == MsgCancel)
            return;
        if (a == MsgYes) {
            btnSaveClick();
            if (m_modified)
                return; // not saved: the window stays
        }
    }
    QDialog::reject();
}

// Announces the style by file name, so the layout must be on disk in its current state first.
void TFCardDesign::btnUseClick() {
    // An unchanged style with a file is used at once. A changed one is saved under its name. One
    // without a file goes through Save As, which returns nothing, so success is read from m_file
    // being set and m_modified cleared. If saving fails or is cancelled, nothing is announced.
    if ((m_modified || m_file.isEmpty()) &&
        !(m_file.isEmpty() ? (btnSaveAsClick(), !m_file.isEmpty() && !m_modified) : saveAs(m_file)))
        return;
    Q_EMIT styleChosen(m_file);
    msgInfo(QStringLiteral("名片页将使用样式“%1”。").arg(m_layout.name));
}

} // namespace qv
