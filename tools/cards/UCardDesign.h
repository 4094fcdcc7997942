// TFCardDesign, the business-card layout designer: create, change, preview and save the layouts of
// folder "Cards". Fields are placed by dragging them from the field list onto the card, moved by
// dragging on the card or by their coordinates; fonts, sizes, colours, the background and the photo
// position are chosen on the right. Layouts are saved as .ini files (written, then moved over).
#pragma once

#include "CardLayout.h"

#include <QDialog>
#include <QListWidget>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qv {

// The card being designed, drawn as it will look; items are picked and dragged with the mouse and
// fields dropped from the field list.
class TCardCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TCardCanvas(QWidget *parent = nullptr);
    void setCard(const TCardLayout *layout, const TCardContact *sample, const QString &cardsFolder);
    void setSelected(int index);
    int selected() const { return m_selected; }
    // Card units of a widget position, and back.
    QPointF toCard(const QPointF &p) const;
    QRectF cardRect() const;

Q_SIGNALS:
    void itemPicked(int index);
    void itemMoved(int index);
    void fieldDropped(const QString &column, const QPoint &cardPos);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    const TCardLayout *m_layout = nullptr;
    const TCardContact *m_sample = nullptr;
    QString m_folder;
    int m_selected = -1;
    bool m_dragging = false;
    QPointF m_grab; // card units from the item's corner to the mouse
};

// The field list the designer drags from: each item carries its CLIENTINFO column.
class TCardFieldList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    static constexpr const char *kMime = "application/x-qvbook-card-field";

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

class TFCardDesign : public QDialog {
    Q_OBJECT
public:
    // `sample`: the contact the preview shows (the current one); fields without a value show their
    // caption. `currentStyle`: the file name of the layout in use.
    TFCardDesign(const TCardContact &sample, const QString &currentStyle, QWidget *parent = nullptr);

    QComboBox *cbStyles;
    QLineEdit *edtName;
    QSpinBox *spnCardWidth, *spnCardHeight;
    QPushButton *btnBackColor, *btnBackground, *btnNoBackground;
    QCheckBox *chkPhoto;
    QSpinBox *spnPhotoLeft, *spnPhotoTop, *spnPhotoWidth, *spnPhotoHeight;
    TCardFieldList *lstFields;
    QListWidget *lstItems;
    QPushButton *btnAddText, *btnDelItem;
    QComboBox *cbField;
    QLineEdit *edtLabel;
    QSpinBox *spnLeft, *spnTop, *spnWidth, *spnHeight, *spnSize;
    QFontComboBox *cbFont;
    QCheckBox *chkBold, *chkItalic;
    QPushButton *btnColor;
    QComboBox *cbAlign;
    TCardCanvas *CardCanvas;
    QPushButton *btnNew, *btnSave, *btnSaveAs, *btnUse, *btnHelp, *btnClose;

    TCardLayout &layout() { return m_layout; }
    // The file the layout was opened from or last saved to (file name in folder Cards).
    QString fileName() const { return m_file; }
    // Opens a layout of folder Cards; false (after the message) when it is missing or damaged.
    bool openStyle(const QString &fileName);
    // Adds an item for the column at a card position and selects it.
    void addField(const QString &column, const QPoint &pos);
    // Saves into folder Cards under the file name (".ini" added); false after the message.
    bool saveAs(const QString &fileName);
    void btnSaveClick();
    void btnSaveAsClick();
    void btnUseClick();

Q_SIGNALS:
    // "使用此样式": the layout file chosen for the card page.
    void styleChosen(const QString &fileName);

protected:
    // Closing with unsaved changes asks whether to save them first.
    void reject() override;

private:
    void fillStyles();
    void loadLayoutIntoControls();
    void loadItemIntoControls();
    void itemControlsChanged();
    void cardControlsChanged();
    void refreshItems();
    void chooseColour(QPushButton *b, QColor &target);
    QString captionOf(const QString &column) const;
    TCardLayout m_layout;
    TCardContact m_sample;
    QString m_file;
    QList<QPair<QString, QString>> m_fields; // (column, caption)
    bool m_loading = false;
    bool m_modified = false;
};

} // namespace qv
