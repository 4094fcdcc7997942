// The record editor's input pages, built from the field-name table: one data-aware editor per
// CFIELDNAME row, bound to a dataset (the contact query), plus the four configurable number slots,
// the lunar-birthday boxes, the card view, the detail memos, the photo and the attachment list.
//
// Editors follow the dataset's current row; typing into a writable editor puts the row into Edit,
// as data-aware controls do. Editors carry objectNames ("cxClientName", "cxEF1", ...) so the main
// window and tests find them.
#pragma once

#include "CardLayout.h"

#include <memory>

#include "Connection.h"
#include "Dataset.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <vector>

class QTableView;
class QTabWidget;

class QGridLayout;
class QLabel;

namespace qv {

namespace db {
class DatasetModel;
}

// One CFIELDNAME row as the input pages use it.
struct TInputField {
    QString OldFieldName;
    QString DisplayName;
    int InputSort = 0;
    int InputWidth = 120;
    int InputClass = 0; // 0 common, 1 personal, 2 company, -1 not an input field
    int InputHeight = 1; // 3: a memo
    bool IsFastInput = false;
    bool IsAgain = false;
    bool IsCard = false;
    bool IsDetail = true;
    bool IsDate = false; // the column keeps a date
};

// The CLIENTINFO rows of CFIELDNAME in input order. Rows naming no column of CLIENTINFO are left out,
// so a damaged table can never bind an editor to a missing field.
std::vector<TInputField> ReadInputFields(db::Connection &conn);

// ---- data-aware editors ----

// A line edit with optional buttons inside its right edge (button edits of the editor pages).
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);
    // Adds a button; its index (0, 1, ...) comes back through buttonClicked.
    int addButton(const QString &text, const QString &toolTip);
    void setButtonsEnabled(bool on);
    // Runs the handler of button index as a click does.
    void clickButton(int index);
Q_SIGNALS:
    void buttonClicked(int index);

private:
    QList<QAction *> m_buttons;
};

// A multi-line editor for remarks.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);
};

// An editable pick list that can be made read-only (no pop-up, no typing, no wheel).
class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool m_readOnly = false;
};

// A date box: "yyyy-MM-dd" text (empty for none) with a calendar button.
class TDBDateEdit : public TDBEdit {
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);

private:
    void popupCalendar();
};

// Binds one editor to one field of a dataset.
class TDataLink : public QObject {
    Q_OBJECT
public:
    TDataLink(db::Dataset *ds, const QString &field, QWidget *editor, QObject *parent);
    QString field() const { return m_field; }
    void setField(const QString &field) {
        m_field = field;
        load(true);
    }
    QWidget *editor() const { return m_editor; }
    // Shows the field's value of the current row; a date being typed stays until it is complete,
    // unless `force` (the row moved, the edit ended).
    void load(bool force = false);
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // Never writable (the record identifier, the class box).
    void setAlwaysReadOnly(bool on) { m_alwaysReadOnly = on; }
    QString editorText() const;
    void setEditorText(const QString &text);

private:
    void userEdited();
    void dateFinished();

    db::Dataset *m_ds;
    QString m_field;
    QPointer<QWidget> m_editor;
    bool m_loading = false;
    bool m_storing = false; // this editor's text is going to the dataset: reloads pass it by
    bool m_pending = false; // a date box holds a date not yet complete
    bool m_readOnly = false;
    bool m_alwaysReadOnly = false;
};

// The photo of the current record: the picture file, or the default picture when there is none.
class TPhotoView : public QLabel {
    Q_OBJECT
public:
    explicit TPhotoView(QWidget *parent = nullptr);
    // A relative path is taken from the program folder; an empty or missing file shows the default.
    void showPhoto(const QString &path);
    QString shownFile() const { return m_file; }
    bool hasPhoto() const { return !m_image.isNull(); }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void rescale();
    QString m_file;
    QPixmap m_image;
};

// The business card of the current record, drawn through a card layout.
class TCardView : public QFrame {
    Q_OBJECT
public:
    explicit TCardView(QWidget *parent = nullptr);
    // The layout the card is drawn through ([CardStyle] Style of folder Cards).
    void setCardLayout(const TCardLayout &layout, const QString &cardsFolder);
    const TCardLayout &cardLayout() const { return m_layout; }
    void setContact(const TCardContact &contact);
    const TCardContact &contact() const { return m_contact; }
    QString plainText() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TCardLayout m_layout;
    QString m_folder;
    TCardContact m_contact;
};

// The editor pages and their editors. Builds into the pages of a page control; the main window owns
// the page control and the pages, this object owns the links.
class TInputPages : public QObject {
    Q_OBJECT
public:
    // customSlots: the columns of the four number slots cxEF1..cxEF4 ([Custom] Edit1..Edit4).
    TInputPages(db::Dataset *ds, std::vector<TInputField> fields, QStringList customSlots, QObject *parent = nullptr);

    static QStringList defaultCustomSlots();
    // Rebinds the four number slots (after the settings were read); unknown fields keep the default.
    void setCustomSlots(const QStringList &customSlots);
    QStringList customSlots() const { return m_slots; }
    // Columns whose editors run the phone-number exit check.
    static bool isPhoneField(const QString &field);

    // Fills the pages. Each may be null (its tab hidden by the settings, or not wanted).
    void buildCommon(QWidget *page);   // "常用信息": common fields and the four number slots
    void buildPersonal(QWidget *page); // "个人信息"
    void buildCompany(QWidget *page);  // "单位信息"
    void buildFastInput(QWidget *page); // "快速输入"
    void buildCard(QWidget *page);     // "名片模式"
    void buildDetail(QWidget *page);   // "细节显示": Memo1 and Memo2
    void buildAttachments(QWidget *page, db::Dataset *attach); // "附件"

    db::Dataset *dataset() const { return m_ds; }
    const std::vector<TInputField> &fields() const { return m_fields; }
    QList<TDataLink *> links() const { return m_links; }
    // Links of one field (a field may show on several pages).
    QList<TDataLink *> linksOf(const QString &field) const;
    TDataLink *linkOf(QWidget *editor) const;
    QWidget *editor(const QString &objectName) const;
    QString captionOf(const QString &field) const;

    TDBEdit *cxClientID = nullptr;
    TDBEdit *cxClientName = nullptr;
    TDBEdit *cxHClientName = nullptr;
    TDBEdit *cxClassView = nullptr;
    TDBEdit *btnEdtAutoID = nullptr;
    TDBEdit *cxEF[4] = {};
    TDBComboBox *cxClientSex = nullptr;
    QLineEdit *cxLastDateView = nullptr;
    TDBComboBox *cboxCnMonth = nullptr;
    TDBComboBox *cboxCnDay = nullptr;
    QLineEdit *EdtYearCn = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    TCardView *CardView = nullptr;
    QTableView *cxGridAttach = nullptr;

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // 1, 2: writable look (all edges, light face); 3: read-only look (bottom edge, grey); else unchanged.
    void setEditStyle(int kind);
    int editStyle() const { return m_style; }

    // Reload every editor from the current row (force: drop half-typed dates too).
    void loadAll(bool force = false);
    // Detail memos and card from the current row.
    void fillDetail();
    void fillCard();

Q_SIGNALS:
    // The user left a name, company or phone editor (the exit checks).
    void nameExited(QWidget *editor);
    void companyExited(QWidget *editor);
    void phoneExited(QWidget *editor);
    // The user changed the name or sex editor.
    void nameEdited();
    void sexEdited();
    // The user changed one of the three lunar-birthday boxes.
    void lunarEdited();
    // A button of a button edit (class box, record number, phone, identity card, postal code).
    void editorButtonClicked(QWidget *editor, int index);

private:
    QWidget *makeEditor(const TInputField &f, const QString &objectName, QWidget *parent);
    QString nameFor(const QString &field, const QString &pagePrefix) const;
    void layoutFields(QWidget *page, const std::vector<const TInputField *> &rows, const QString &prefix,
                      const QList<QPair<QString, QWidget *>> &extra = {});
    QWidget *makeLunarBoxes(QWidget *parent);
    // The caption/editor pairs of one page, laid out in as many columns as its width holds.
    struct FormPairs {
        QWidget *form = nullptr;
        QGridLayout *grid = nullptr;
        QList<QPair<QLabel *, QWidget *>> pairs;
        QList<QPair<QLabel *, QWidget *>> memos;
        int columns = 0;
    };
    FormPairs *formOf(QWidget *page);
    void addPair(FormPairs &f, const QString &caption, QWidget *editor);
    void arrange(FormPairs &f, int width);
    bool eventFilter(QObject *watched, QEvent *event) override;
    TDataLink *bind(const QString &field, QWidget *editor);
    void applyStyle(QWidget *w) const;
    const TInputField *field(const QString &name) const;

    db::Dataset *m_ds;
    std::vector<TInputField> m_fields;
    QStringList m_slots;
    void normaliseSlots();
    QList<TDataLink *> m_links;
    QList<QWidget *> m_pages;
    std::vector<std::unique_ptr<FormPairs>> m_forms;
    QList<QWidget *> m_plainEditors; // editors not bound to a field (lunar boxes)
    QLabel *m_slotLabels[4] = {};
    bool m_readOnly = false;
    int m_style = 0;
};

} // namespace qv
