/*
 * Builds the contact entry pages from a field table and keeps their editors in step with the
 * current row of a dataset. ReadInputFields supplies the field descriptions, TInputPages turns
 * them into editors, and a TDataLink ties an editor to its field: load copies the value into the
 * editor, userEdited writes the user's change back. Dataset signals reach the links through
 * loadAll, so a field shown on several pages stays the same on each. The lunar date boxes, the
 * last-modified box, the detail memos and the card have no link and are not touched by loadAll.
 */
#include "UInputPages.h"

#include "DatasetModel.h"
#include "URecordCheck.h"
#include "Udm.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace qv {

// Reads the real columns of CLIENTINFO first and keeps only CFIELDNAME rows that name one of them,
// so no editor is made for a column the table lacks. Names are compared in lower case; if two rows
// name the same column, the first by InputSort and then FieldID wins.
std::vector<TInputField> ReadInputFields(db::Connection &conn) {
    std::vector<TInputField> out;
    QSet<QString> columns;
    QSet<QString> dates;
    const QStringList names = conn.columnNames(QStringLiteral("CLIENTINFO"));
    const QStringList types = conn.columnTypes(QStringLiteral("CLIENTINFO"));
    for (int i = 0; i < names.size(); ++i) {
        columns.insert(names[i].toLower());
        // A column counts as a date if its type merely contains "date", so "datetime" does too.
        // The index test covers a type list shorter than the name list.
        if (i < types.size() && types[i].contains(QLatin1String("date"), Qt::CaseInsensitive))
            dates.insert(names[i].toLower());
    }
    const auto rows = conn.rows(QStringLiteral(
        "SELECT OldFieldName, DisplayName, InputSort, InputWidth, InputClass, InputHeight, IsFastInput, IsAgain,"
        " IsCard, IsDetail, TableName FROM CFIELDNAME ORDER BY InputSort, FieldID"));
    QSet<QString> seen;
    for (const auto &r : rows) {
        TInputField f;
        f.OldFieldName = r[0].toString();
        const QString table = r[10].toString();
        const QString key = f.OldFieldName.toLower();
        // An empty TableName counts as CLIENTINFO. A row for another table is skipped before its
        // name enters seen, so it does not block a later row for the same field.
        if ((!table.isEmpty() && table.compare(QLatin1String("CLIENTINFO"), Qt::CaseInsensitive) != 0) ||
            !columns.contains(key) || seen.contains(key))
            continue;
        seen.insert(key);
        f.DisplayName = r[1].toString().isEmpty() ? f.OldFieldName : r[1].toString();
        f.InputSort = r[2].toInt();
        // Null and 0 differ in these columns: a null width becomes 120 while a stored 0 stays 0,
        // and a null IsDetail shows the field while a stored 0 hides it.
        f.InputWidth = r[3].isNull() ? 120 : r[3].toInt();
        f.InputClass = r[4].isNull() ? 0 : r[4].toInt();
        f.InputHeight = r[5].isNull() ? 1 : r[5].toInt();
        f.IsFastInput = r[6].toInt() != 0;
        f.IsAgain = r[7].toInt() != 0;
        f.IsCard = r[8].toInt() != 0;
        f.IsDetail = r[9].isNull() || r[9].toInt() != 0;
        f.IsDate = dates.contains(key);
        out.push_back(f);
    }
    return out;
}

// ---- editors ----

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent) {}

// The returned index is the button's position in the order of addButton calls, and buttonClicked
// carries the same number. Changing the order of the calls therefore changes what a receiver of
// the signal sees.
int TDBEdit::addButton(const QString &text, const QString &toolTip) {
    const int index = static_cast<int>(m_buttons.size());
    // A small text glyph as the button face: the icon themes of the desktops differ too much.
    QPixmap pm(18, 16);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the icon.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x1f, 0x4f, 0x8a));
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(pm.rect(), Qt::AlignCenter, text);
    }
    QAction *a = addAction(QIcon(pm), QLineEdit::TrailingPosition);
    a->setToolTip(toolTip);
    connect(a, &QAction::triggered, this, [this, index] { Q_EMIT buttonClicked(index); });
    m_buttons << a;
    return index;
}

void TDBEdit::setButtonsEnabled(bool on) {
    for (QAction *a : m_buttons)
        a->setEnabled(on);
}

// Sends the same signal as a mouse click. An index out of range or a disabled button does nothing.
void TDBEdit::clickButton(int index) {
    if (index >= 0 && index < m_buttons.size() && m_buttons[index]->isEnabled())
        Q_EMIT buttonClicked(index);
}

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setMinimumHeight(54);
}

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus); // no wheel changes while scrolling the page past it
}

// QComboBox has no read-only mode, so it is put together here: the line edit refuses typing, and
// the flag makes showPopup, keyPressEvent and wheelEvent refuse the other ways to change the
// value. A combo that is not editable has no line edit, hence the test.
void TDBComboBox::setReadOnly(bool on) {
    m_readOnly = on;
    if (lineEdit())
        lineEdit()->setReadOnly(on);
}

void TDBComboBox::showPopup() {
    if (!m_readOnly)
        QComboBox::showPopup();
}

void TDBComboBox::keyPressEvent(QKeyEvent *e) {
    // Tab and Backtab still get through, so the focus can leave a read-only box by keyboard.
    if (m_readOnly && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TDBComboBox::wheelEvent(QWheelEvent *e) {
    if (m_readOnly || !hasFocus()) {
        // An ignored wheel event goes on to the parent, so the page scrolls when the pointer is
        // over the box.
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

TDBDateEdit::TDBDateEdit(QWidget *parent) : TDBEdit(parent) {
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    addButton(QStringLiteral("▾"), QStringLiteral("选择日期"));
    connect(this, &TDBEdit::buttonClicked, this, [this](int) { popupCalendar(); });
}

void TDBDateEdit::popupCalendar() {
    if (isReadOnly())
        return;
    // exec returns only when the popup closes, so the dialog can live on the stack and the
    // handlers below can capture by reference.
    QDialog popup(this, Qt::Popup);
    auto *cal = new QCalendarWidget(&popup);
    cal->setGridVisible(true);
    const QDate d = StrToDate(text());
    if (d.isValid())
        cal->setSelectedDate(d);
    auto *lay = new QVBoxLayout(&popup);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->addWidget(cal);
    connect(cal, &QCalendarWidget::activated, &popup, [&](const QDate &picked) {
        setText(DateToStr(picked));
        // setText does not emit textEdited, so the signal is sent by hand; without it the data
        // link would not store the picked date.
        Q_EMIT textEdited(text());
        popup.accept();
    });
    connect(cal, &QCalendarWidget::clicked, &popup, [&](const QDate &picked) {
        setText(DateToStr(picked));
        Q_EMIT textEdited(text());
        popup.accept();
    });
    popup.move(mapToGlobal(QPoint(0, height())));
    popup.exec();
}

// ---- links ----

TDataLink::TDataLink(db::Dataset *ds, const QString &field, QWidget *editor, QObject *parent)
    : QObject(parent), m_ds(ds), m_field(field), m_editor(editor) {
    // The date editor is tested first because it is a QLineEdit too; in the general branch it
    // would lose its editingFinished handler. Line edits report only the user's typing through
    // textEdited, but a memo's textChanged also fires when a value is loaded, which is why
    // userEdited checks m_loading.
    if (auto *date = qobject_cast<TDBDateEdit *>(editor)) {
        connect(date, &QLineEdit::textEdited, this, &TDataLink::userEdited);
        connect(date, &QLineEdit::editingFinished, this, &TDataLink::dateFinished);
    } else if (auto *le = qobject_cast<QLineEdit *>(editor)) {
        connect(le, &QLineEdit::textEdited, this, &TDataLink::userEdited);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        connect(memo, &QPlainTextEdit::textChanged, this, &TDataLink::userEdited);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, &TDataLink::userEdited);
        connect(combo, &QComboBox::activated, this, &TDataLink::userEdited);
    }
}

QString TDataLink::editorText() const {
    if (auto *le = qobject_cast<QLineEdit *>(m_editor.data()))
        return le->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor.data()))
        return memo->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()))
        return combo->currentText();
    return {};
}

void TDataLink::setEditorText(const QString &text) {
    if (editorText() == text)
        return; // keeps the cursor of the editor being typed into
    // The previous flag is put back afterwards, not simply cleared, so a nested call does not end
    // the loading state of the outer one.
    const bool was = m_loading;
    m_loading = true;
    if (auto *le = qobject_cast<QLineEdit *>(m_editor.data())) {
        le->setText(text);
        // A long value is shown from its beginning, not from its end.
        le->setCursorPosition(0);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor.data())) {
        memo->setPlainText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(m_editor.data())) {
        combo->setEditText(text);
        // Text missing from the list stays as typed text in an editable combo; a combo that is not
        // editable goes to "nothing selected".
        const int i = combo->findText(text);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (!combo->isEditable())
            combo->setCurrentIndex(-1);
    }
    m_loading = was;
}

// Copies the field into the editor, or blanks the editor when there is no current row, no such
// field or a null value. With force, a half-typed date is given up. Even force does not get past
// m_storing, so a link never reloads its editor in the middle of its own write.
void TDataLink::load(bool force) {
    // A row going into Edit on the first key press reloads every editor before the value is set.
    if (m_storing || (m_pending && !force))
        return;
    m_pending = false;
    QString text;
    if (m_ds->isActive() && m_ds->recNo() >= 0 && m_ds->hasField(m_field)) {
        const QVariant v = m_ds->value(m_field);
        if (!v.isNull())
            text = v.toString();
    }
    setEditorText(text);
}

void TDataLink::setReadOnly(bool on) {
    // An always read-only link stays locked when the page is opened for editing, whatever the
    // caller passes.
    m_readOnly = on || m_alwaysReadOnly;
    if (auto *date = qobject_cast<TDBDateEdit *>(m_editor.data())) {
        date->setReadOnly(m_readOnly);
        // A locked date editor loses its calendar button as well. The buttons of other line edits
        // are left alone here, so the picker button of the always read-only ClassView can still be
        // clicked.
        date->setButtonsEnabled(!m_readOnly);
    } else if (auto *le = qobject_cast<QLineEdit *>(m_editor.data())) {
        le->setReadOnly(m_readOnly);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(m_editor.data())) {
        memo->setReadOnly(m_readOnly);
    } else if (auto *combo = qobject_cast<TDBComboBox *>(m_editor.data())) {
        combo->setReadOnly(m_readOnly);
    }
}

void TDataLink::userEdited() {
    if (m_loading || m_readOnly || !m_ds->isActive() || m_ds->recNo() < 0 || !m_ds->hasField(m_field))
        return;
    const QString text = editorText();
    m_storing = true;
    // Clears m_storing on each way out of the method, the early return for dates included.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_storing};
    try {
        if (qobject_cast<TDBDateEdit *>(m_editor.data())) {
            const QString t = text.trimmed();
            // Only a full match with kShortDateFormat is stored at once. "1990-05" on the way to
            // "1990-05-06" does not match and becomes pending, and an emptied editor stores null.
            const QDate whole = QDate::fromString(t, QString::fromLatin1(kShortDateFormat));
            if (t.isEmpty() || whole.isValid()) {
                m_pending = false;
                m_ds->setValue(m_field, t.isEmpty() ? QVariant() : QVariant(DateToStr(whole)));
            } else {
                // A date half typed: the row is being edited, the value comes when it is complete.
                m_pending = true;
                // Only a browsed row is switched to editing; a row already being edited or
                // inserted keeps its state.
                if (m_ds->state() == db::Dataset::State::Browse)
                    m_ds->edit();
            }
            return;
        }
        // Cleared text is stored as null, not as an empty string.
        m_ds->setValue(m_field, text.isEmpty() ? QVariant() : QVariant(text));
    } catch (const std::exception &) {
        // The guard object is still alive in this handler, so the flag has to be cleared by hand;
        // otherwise load would return at once and the refused text would stay in the editor.
        m_storing = false;
        load(true);
    }
}

// Completes a date that userEdited left pending when the user leaves the editor or presses Enter.
// With nothing pending the value has already been stored or was never touched, so there is nothing
// to do.
void TDataLink::dateFinished() {
    if (!m_pending)
        return;
    m_pending = false;
    const QDate d = StrToDate(editorText());
    if (d.isValid() && !m_readOnly && m_ds->isActive() && m_ds->recNo() >= 0) {
        try {
            m_ds->setValue(m_field, DateToStr(d)); // "1990-5-6" is taken as 1990-05-06
        } catch (const std::exception &) {
        }
    }
    load(true); // an impossible date goes back to the stored one
}

// ---- photo ----

TPhotoView::TPhotoView(QWidget *parent) : QLabel(parent) {
    setObjectName(QStringLiteral("ImagePhoto"));
    setAlignment(Qt::AlignCenter);
    setMinimumSize(96, 120);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("QLabel#ImagePhoto { background: #f7f9fc; color: #8a99ad; }"));
    showPhoto(QString());
}

// Tries the given file, then the default picture, and leaves the text to rescale if neither loads.
// m_file is set only when the given file was loaded, so the default picture never appears there as
// the contact's own.
void TPhotoView::showPhoto(const QString &path) {
    m_image = QPixmap();
    m_file.clear();
    if (!path.trimmed().isEmpty()) {
        QString file = path.trimmed();
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A relative name such as "pic\a.jpg" becomes AppPath followed by "pic/a.jpg". AppPath
        // must end with a separator, because the name is appended directly.
        if (QFileInfo(file).isRelative())
            file = AppPath + file;
        if (QFileInfo::exists(file) && m_image.load(file))
            m_file = file;
        else
            m_image = QPixmap();
    }
    if (m_image.isNull()) {
        const QString def = AppPath + QStringLiteral("syspic/default.jpg");
        if (QFileInfo::exists(def))
            m_image.load(def);
    }
    rescale();
}

void TPhotoView::rescale() {
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        setText(QStringLiteral("无照片"));
        return;
    }
    // Scaling starts from the stored full image, not from the pixmap on show, so repeated resizing
    // does not wear the picture down.
    setPixmap(m_image.scaled(size() - QSize(6, 6), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPhotoView::resizeEvent(QResizeEvent *e) {
    QLabel::resizeEvent(e);
    if (!m_image.isNull())
        rescale();
}

// ---- card ----

TCardView::TCardView(QWidget *parent) : QFrame(parent), m_layout(DefaultCardLayout()) {
    setObjectName(QStringLiteral("CardView"));
    setMinimumSize(340, 200);
}

void TCardView::setCardLayout(const TCardLayout &layout, const QString &cardsFolder) {
    m_layout = layout;
    m_folder = cardsFolder;
    update();
}

void TCardView::setContact(const TCardContact &contact) {
    m_contact = contact;
    update();
}

QString TCardView::plainText() const {
    return CardPlainText(m_layout, m_contact);
}

void TCardView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // At the minimum size of 340 by 200 these margins leave 316 by 180 for the card.
    const QRectF area = QRectF(rect()).adjusted(12, 10, -12, -10);
    // The card keeps its proportions and is not blown up past twice its design size.
    const QSizeF s = QSizeF(m_layout.size).scaled(area.size().boundedTo(QSizeF(m_layout.size) * 2), Qt::KeepAspectRatio);
    // The shadow is drawn first, 2 pixels right and 3 down, so the card then covers all but a
    // strip at its right and lower edges.
    p.fillRect(QRectF(area.topLeft() + QPointF(2, 3), s), QColor(0, 0, 0, 28));
    PaintCard(p, QRectF(area.topLeft(), s), m_layout, m_contact, m_folder);
}

// ---- pages ----

namespace {

// Leaving an editable line edit bound to one of these fields sends phoneExited; see makeEditor.
const QStringList kPhoneFields{QStringLiteral("COTel"),     QStringLiteral("COFax"),   QStringLiteral("MobileTel"),
                               QStringLiteral("MobileTel2"), QStringLiteral("MoveTel"), QStringLiteral("HomeTel"),
                               QStringLiteral("HomeFax")};

// Fields whose values come from pick lists: editable combos the pick-list job fills.
const QStringList kPickFields{QStringLiteral("ClientGrade"), QStringLiteral("ClientSource"), QStringLiteral("COCallName"),
                              QStringLiteral("COKind"),      QStringLiteral("COIndustry"),   QStringLiteral("IDClass"),
                              QStringLiteral("Gov"),         QStringLiteral("Knowledge"),    QStringLiteral("COProvince"),
                              QStringLiteral("COCountry"),   QStringLiteral("COCity"),       QStringLiteral("HomeProvince"),
                              QStringLiteral("HomeCountry"), QStringLiteral("HomeCity")};

bool same(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

const char *kWritableStyle =
    "QLineEdit, QPlainTextEdit, QComboBox { background: #ffffff; border: 1px solid #a9b7c9; border-radius: 2px;"
    " padding: 1px 3px; min-height: 20px; }"
    "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 1px solid #3a7bd5; }"
    "QLineEdit[readOnly=\"true\"] { background: #f3f5f8; }";
const char *kReadOnlyStyle =
    "QLineEdit, QPlainTextEdit, QComboBox { background: #eceff3; border: none; border-bottom: 1px solid #b7c2d0;"
    " padding: 1px 3px; min-height: 20px; color: #1f2933; }"
    "QComboBox::drop-down { border: none; width: 0px; }";

} // namespace

TInputPages::TInputPages(db::Dataset *ds, std::vector<TInputField> fields, QStringList customSlots, QObject *parent)
    : QObject(parent), m_ds(ds), m_fields(std::move(fields)), m_slots(std::move(customSlots)) {
    // Needs m_fields, which the initialiser list has already filled, because each slot is checked
    // against the known fields.
    normaliseSlots();
    // A new row or result set forces the reload, since a half-typed date belongs to the row before
    // it. A mere change of values in the row does not, so typing in progress survives. A state
    // change forces it only when the dataset is back in Browse or is closed.
    connect(m_ds, &db::Dataset::changed, this, [this] { loadAll(true); });
    connect(m_ds, &db::Dataset::currentChanged, this, [this] { loadAll(true); });
    connect(m_ds, &db::Dataset::rowChanged, this, [this] { loadAll(false); });
    connect(m_ds, &db::Dataset::stateChanged, this, [this](db::Dataset::State s) {
        loadAll(s == db::Dataset::State::Browse || s == db::Dataset::State::Inactive);
    });
}

// Afterwards there are exactly four slots, each holding a known field or an empty string. If the
// table knows the defaults, a list with only "MoveTel" becomes MoveTel, MobileTel2, COTel, COFax:
// the missing places take the default of the same position.
void TInputPages::normaliseSlots() {
    const QStringList defaults = defaultCustomSlots();
    m_slots = m_slots.mid(0, 4);
    while (m_slots.size() < 4)
        m_slots << defaults[m_slots.size()];
    // A slot naming a field the table does not know falls back to its default.
    for (int i = 0; i < 4; ++i)
        if (!field(m_slots[i]))
            m_slots[i] = field(defaults[i]) ? defaults[i] : QString();
}

void TInputPages::setCustomSlots(const QStringList &customSlots) {
    m_slots = customSlots;
    normaliseSlots();
    for (int i = 0; i < 4; ++i) {
        // Keeps the existing editors and only points their links and captions at the new fields.
        // Slots without an editor are passed over. After normaliseSlots a slot that is not empty
        // names a known field, so field() below cannot return null.
        if (!cxEF[i] || m_slots[i].isEmpty())
            continue;
        if (TDataLink *l = linkOf(cxEF[i]))
            l->setField(field(m_slots[i])->OldFieldName);
        if (m_slotLabels[i])
            m_slotLabels[i]->setText(captionOf(m_slots[i]) + QStringLiteral("："));
    }
}

QStringList TInputPages::defaultCustomSlots() {
    return {QStringLiteral("MobileTel"), QStringLiteral("MobileTel2"), QStringLiteral("COTel"), QStringLiteral("COFax")};
}

bool TInputPages::isPhoneField(const QString &f) { return kPhoneFields.contains(f, Qt::CaseInsensitive); }

// The result points into m_fields, and the row lists of the build methods hold such pointers, so
// the vector must not change while a page is being built.
const TInputField *TInputPages::field(const QString &name) const {
    for (const TInputField &f : m_fields)
        if (f.OldFieldName.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString TInputPages::captionOf(const QString &name) const {
    const TInputField *f = field(name);
    return f ? f->DisplayName : name;
}

// Returns a list because one field may have editors on several pages, for example ClientName on
// the common, personal and fast-input pages.
QList<TDataLink *> TInputPages::linksOf(const QString &f) const {
    QList<TDataLink *> out;
    for (TDataLink *l : m_links)
        if (l->field().compare(f, Qt::CaseInsensitive) == 0)
            out << l;
    return out;
}

TDataLink *TInputPages::linkOf(QWidget *editor) const {
    for (TDataLink *l : m_links)
        if (l->editor() == editor)
            return l;
    return nullptr;
}

// Looks through the linked editors first, then the plain ones. nameFor relies on it to see whether
// a name is taken, so an editor must be in one of the two lists before the next name is chosen.
QWidget *TInputPages::editor(const QString &objectName) const {
    for (TDataLink *l : m_links)
        if (l->editor() && l->editor()->objectName() == objectName)
            return l->editor();
    for (QWidget *w : m_plainEditors)
        if (w->objectName() == objectName)
            return w;
    return nullptr;
}

// Tries a fixed or plain name, then one with the page's prefix, then numbered ones. ClientName is
// cxClientName on the page built first; with prefix F it then becomes cxFClientName, and a further
// one cxFClientName2. The order in which pages are built thus decides who gets the plain name.
QString TInputPages::nameFor(const QString &f, const QString &prefix) const {
    // The names other code knows the editors by.
    static const QHash<QString, QString> company{{QStringLiteral("coprovince"), QStringLiteral("cxCCOProvince")},
                                                 {QStringLiteral("cocountry"), QStringLiteral("cxCCOArea")},
                                                 {QStringLiteral("cocity"), QStringLiteral("cxCCOCity")},
                                                 {QStringLiteral("copost"), QStringLiteral("cxCCOPost")}};
    QString name;
    if (prefix == QLatin1String("C") && company.contains(f.toLower()))
        name = company.value(f.toLower());
    else if (prefix == QLatin1String("H") && same(f, "ClientName"))
        name = QStringLiteral("cxHClientName");
    else if (same(f, "HomeCountry"))
        name = QStringLiteral("cxHomeArea");
    else if (same(f, "AutoID"))
        name = QStringLiteral("btnEdtAutoID");
    else if (same(f, "COCountry"))
        name = QStringLiteral("cxCOCArea");
    else
        name = QStringLiteral("cx") + f;
    if (editor(name))
        name = QStringLiteral("cx") + prefix + f;
    for (int n = 2; editor(name); ++n)
        name = QStringLiteral("cx%1%2%3").arg(prefix, f).arg(n);
    return name;
}

// Registers the link, gives it the current read-only state and loads the value, so an editor made
// after the dataset was opened shows its data at once.
TDataLink *TInputPages::bind(const QString &f, QWidget *editor) {
    auto *link = new TDataLink(m_ds, f, editor, this);
    m_links << link;
    link->setReadOnly(m_readOnly);
    link->load();
    return link;
}

// The first matching test decides the kind of editor: lunar boxes, date, memo, sex, pick list,
// then plain line edit. A pick-list field with InputHeight 3 therefore becomes a memo, and a date
// field stays a date editor whatever its height.
QWidget *TInputPages::makeEditor(const TInputField &f, const QString &objectName, QWidget *parent) {
    const QString &n = f.OldFieldName;
    QWidget *w = nullptr;
    bool alwaysReadOnly = false;
    // Returns before bind: these boxes get names of their own and no link, so objectName is not
    // used for them.
    if (same(n, "CnBirthday"))
        return makeLunarBoxes(parent);
    if (f.IsDate) {
        w = new TDBDateEdit(parent);
    } else if (f.InputHeight >= 3) {
        w = new TDBMemo(parent);
    } else if (same(n, "ClientSex")) {
        auto *c = new TDBComboBox(parent);
        c->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
        w = c;
    } else if (kPickFields.contains(n, Qt::CaseInsensitive)) {
        w = new TDBComboBox(parent);
    } else {
        auto *e = new TDBEdit(parent);
        if (same(n, "ClientID")) {
            e->setToolTip(QStringLiteral("此栏不能修改，系统自动产生"));
            alwaysReadOnly = true;
        } else if (same(n, "AutoID")) {
            // This button is index 0 and the next one index 1 in editorButtonClicked.
            e->addButton(QStringLiteral("+"), QStringLiteral("取下一个编号"));
            e->addButton(QStringLiteral("…"), QStringLiteral("编号"));
        } else if (same(n, "ClassView")) {
            e->addButton(QStringLiteral("…"), QStringLiteral("选择隶属分组"));
            alwaysReadOnly = true; // classes are chosen in the class picker
        } else if (same(n, "IDNumber")) {
            e->addButton(QStringLiteral("?"), QStringLiteral("由证件号码取生日和性别"));
        } else if (same(n, "COPost") || same(n, "HomePost")) {
            e->addButton(QStringLiteral("?"), QStringLiteral("查询邮编"));
        }
        connect(e, &TDBEdit::buttonClicked, this, [this, e](int i) { Q_EMIT editorButtonClicked(e, i); });
        w = e;
    }
    w->setObjectName(objectName);
    // InputWidth is held between 60 and 400: 0 gives 60, 120 stays 120, 500 gives 400.
    w->setMinimumWidth(qBound(60, f.InputWidth, 400));
    TDataLink *link = bind(n, w);
    // bind has already applied the page's read-only state, but without this flag. Setting the flag
    // and applying the state again is what locks ClientID and ClassView on a page that is open for
    // editing.
    link->setAlwaysReadOnly(alwaysReadOnly);
    link->setReadOnly(m_readOnly);
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        if (same(n, "ClientName"))
            connect(le, &QLineEdit::textEdited, this, &TInputPages::nameEdited);
        // editingFinished is also sent when the user only passes through the field, so the exit
        // signals are held back while the editor or the pages are read-only.
        connect(le, &QLineEdit::editingFinished, this, [this, le, n] {
            if (!le->isReadOnly() && !m_readOnly) {
                if (same(n, "ClientName"))
                    Q_EMIT nameExited(le);
                else if (same(n, "COName"))
                    Q_EMIT companyExited(le);
                else if (isPhoneField(n))
                    Q_EMIT phoneExited(le);
            }
        });
    }
    // Picking from the list and typing are reported separately, so both lead to sexEdited. Loading
    // a value triggers neither.
    if (auto *c = qobject_cast<QComboBox *>(w); c && same(n, "ClientSex")) {
        connect(c, &QComboBox::activated, this, &TInputPages::sexEdited);
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, &TInputPages::sexEdited);
    }
    return w;
}

QWidget *TInputPages::makeLunarBoxes(QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("PanelCnBirthday"));
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(3);
    EdtYearCn = new QLineEdit(box);
    EdtYearCn->setObjectName(QStringLiteral("EdtYearCn"));
    EdtYearCn->setPlaceholderText(QStringLiteral("年"));
    EdtYearCn->setMaximumWidth(56);
    cboxCnMonth = new TDBComboBox(box);
    cboxCnMonth->setObjectName(QStringLiteral("cboxCnMonth"));
    cboxCnMonth->setEditable(false);
    cboxCnMonth->addItems(LunarMonthItems());
    cboxCnDay = new TDBComboBox(box);
    cboxCnDay->setObjectName(QStringLiteral("cboxCnDay"));
    cboxCnDay->setEditable(false);
    cboxCnDay->addItems(LunarDayItems());
    lay->addWidget(EdtYearCn);
    lay->addWidget(cboxCnMonth, 1);
    lay->addWidget(cboxCnDay, 1);
    // Listing the boxes as plain editors lets editor() find them by name although they have no
    // link.
    m_plainEditors << EdtYearCn << cboxCnMonth << cboxCnDay;
    connect(EdtYearCn, &QLineEdit::textEdited, this, &TInputPages::lunarEdited);
    connect(cboxCnMonth, &QComboBox::activated, this, &TInputPages::lunarEdited);
    connect(cboxCnDay, &QComboBox::activated, this, &TInputPages::lunarEdited);
    // No link passes the read-only state to these boxes, so it is applied here and again in
    // setReadOnly.
    const bool on = !m_readOnly;
    EdtYearCn->setEnabled(on);
    cboxCnMonth->setEnabled(on);
    cboxCnDay->setEnabled(on);
    return box;
}

// Puts a scrolling form on the page, with the extra pairs first and then one editor for each row.
// The page's layout must be a QVBoxLayout or not exist yet; with another kind nothing is built.
// The page needs its object name beforehand, because formOf finds the form by that name.
void TInputPages::layoutFields(QWidget *page, const std::vector<const TInputField *> &rows, const QString &prefix,
                               const QList<QPair<QString, QWidget *>> &extra) {
    if (!page)
        return;
    m_pages << page;
    auto *outer = page->layout() ? qobject_cast<QVBoxLayout *>(page->layout()) : new QVBoxLayout(page);
    if (!outer)
        return;
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget(scroll);
    form->setObjectName(page->objectName() + QStringLiteral("Form"));
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    auto pairs = std::make_unique<FormPairs>();
    pairs->form = form;
    pairs->grid = grid;
    FormPairs &f = *pairs;
    // The vector owns the record through a pointer, so the reference f and the address stored on
    // the viewport stay valid when more forms are added.
    m_forms.push_back(std::move(pairs));
    for (const auto &p : extra)
        addPair(f, p.first, p.second);
    for (const TInputField *field : rows)
        addPair(f, field->DisplayName, makeEditor(*field, nameFor(field->OldFieldName, prefix), form));
    scroll->setWidget(form);
    scroll->viewport()->installEventFilter(this);
    // eventFilter reads this address back to know which form to rearrange. The viewport is
    // watched, not the page, because its width is what the form really gets.
    scroll->viewport()->setProperty("qvForm", QVariant::fromValue(static_cast<void *>(&f)));
    outer->addWidget(scroll);
    arrange(f, 0);
    applyStyle(page);
}

TInputPages::FormPairs *TInputPages::formOf(QWidget *page) {
    auto *form = page ? page->findChild<QWidget *>(page->objectName() + QStringLiteral("Form")) : nullptr;
    for (auto &f : m_forms)
        if (f->form == form)
            return f.get();
    return nullptr;
}

void TInputPages::addPair(FormPairs &f, const QString &caption, QWidget *editor) {
    auto *label = new QLabel(caption + QStringLiteral("："), f.form);
    label->setBuddy(editor);
    // Memos go into a list of their own, since arrange places them below the other pairs. Their
    // caption sits at the top, beside the first line of text.
    if (qobject_cast<QPlainTextEdit *>(editor)) {
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setContentsMargins(0, 3, 0, 0);
        f.memos.append({label, editor});
    } else {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f.pairs.append({label, editor});
    }
}

// Three caption/editor columns on a wide page, fewer on a narrow one, so nothing is cut off; memos
// take the whole width below.
void TInputPages::arrange(FormPairs &f, int width) {
    constexpr int kPairWidth = 200;
    // A width of 0 or less means "not known yet" and gives three columns. Otherwise 430 gives (430
    // - 20) / 200 = 2, 620 or more gives 3, and 200 works out as 0 and is raised to 1.
    const int columns = width <= 0 ? 3 : std::clamp((width - 20) / kPairWidth, 1, 3);
    // Resizing within the same column count costs nothing. Code that adds pairs later must first
    // set columns to 0, as buildCommon does, or the new pairs are never placed.
    if (columns == f.columns)
        return;
    f.columns = columns;
    QGridLayout *grid = f.grid;
    for (const auto &p : f.pairs + f.memos) {
        grid->removeWidget(p.first);
        grid->removeWidget(p.second);
    }
    // A grid layout remembers its stretch factors after the widgets are gone. Left over from three
    // columns, they would keep space for columns that two no longer use.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowStretch(r, 0);
    int row = 0, col = 0;
    for (const auto &p : f.pairs) {
        // A pair takes two grid columns, caption and editor. With two pairs in a row, the third
        // pair lands in row 1, grid columns 0 and 1.
        grid->addWidget(p.first, row, col * 2);
        grid->addWidget(p.second, row, col * 2 + 1);
        if (++col == columns) {
            col = 0;
            ++row;
        }
    }
    // Steps past a partly filled last row, so that the memos do not land on top of it.
    if (col != 0)
        ++row;
    for (const auto &m : f.memos) {
        grid->addWidget(m.first, row, 0);
        // The memo spans what the caption leaves free: with three pairs in a row that is 3 * 2 - 1
        // = 5 grid columns.
        grid->addWidget(m.second, row, 1, 1, columns * 2 - 1);
        ++row;
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    // The empty row after the last one takes the spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(row, 1);
}

// Rearranges a form when its viewport changes width. An object without the property gives a null
// pointer and is passed over, and the event goes on to the viewport in either case.
bool TInputPages::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        if (auto *f = static_cast<FormPairs *>(watched->property("qvForm").value<void *>()))
            arrange(*f, static_cast<QResizeEvent *>(event)->size().width());
    }
    return QObject::eventFilter(watched, event);
}

// Works in two steps: layoutFields creates the form with the number and name fields, then the
// slots, the remaining common fields and the last-modified box are added to the same form. The
// page must be one that layoutFields accepts, or formOf finds nothing and the method stops.
void TInputPages::buildCommon(QWidget *page) {
    if (!page)
        return;
    std::vector<const TInputField *> rows;
    for (const TInputField &f : m_fields)
        if (f.InputClass == 0)
            rows.push_back(&f);
    // The four number slots come first after the common fields' names; their editors are always cxEF1..4.
    QList<QPair<QString, QWidget *>> extra;
    std::vector<const TInputField *> before, after;
    for (const TInputField *f : rows)
        (same(f->OldFieldName, "ClientID") || same(f->OldFieldName, "AutoID") || same(f->OldFieldName, "ClientName")
             ? before
             : after)
            .push_back(f);
    layoutFields(page, before, QString());
    FormPairs *pairs = formOf(page);
    if (!pairs)
        return;
    QWidget *form = pairs->form;
    // Continue the same page: slots, then the remaining common fields, then the last-modified box.
    for (int i = 0; i < 4; ++i) {
        const TInputField *f = field(m_slots[i]);
        if (!f)
            continue;
        auto *e = new TDBEdit(form);
        // The name follows the slot, not the field, so it still holds after setCustomSlots has
        // given the editor another field.
        e->setObjectName(QStringLiteral("cxEF%1").arg(i + 1));
        e->addButton(QStringLiteral("?"), QStringLiteral("查询号码归属地"));
        connect(e, &TDBEdit::buttonClicked, this, [this, e](int b) { Q_EMIT editorButtonClicked(e, b); });
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (!e->isReadOnly() && !m_readOnly)
                Q_EMIT phoneExited(e);
        });
        // A common field that is also in a slot gets a second editor further down; both have links
        // to the same field and so show the same value.
        bind(f->OldFieldName, e);
        cxEF[i] = e;
        addPair(*pairs, f->DisplayName, e);
        // addPair has just appended this line edit to pairs, so the last entry is its caption. It
        // is kept so that setCustomSlots can change the text.
        m_slotLabels[i] = pairs->pairs.last().first;
    }
    for (const TInputField *f : after)
        addPair(*pairs, f->DisplayName, makeEditor(*f, nameFor(f->OldFieldName, QString()), form));
    // This box has no link and is not listed as a plain editor, so neither loadAll nor editor()
    // reaches it; it is used through its member.
    cxLastDateView = new QLineEdit(form);
    cxLastDateView->setObjectName(QStringLiteral("cxLastDateView"));
    cxLastDateView->setReadOnly(true);
    cxLastDateView->setToolTip(QStringLiteral("最后修改日期"));
    addPair(*pairs, QStringLiteral("最后修改"), cxLastDateView);
    // Forgets the column count so that arrange does not return early and the pairs added above are
    // placed.
    pairs->columns = 0;
    arrange(*pairs, form->parentWidget() ? form->parentWidget()->width() : 0);
    applyStyle(page);
    // Looked up by name once all editors exist. A member stays null if its field is not in the
    // table or was given another kind of editor, such as a memo.
    cxClientID = qobject_cast<TDBEdit *>(editor(QStringLiteral("cxClientID")));
    cxClientName = qobject_cast<TDBEdit *>(editor(QStringLiteral("cxClientName")));
    cxClassView = qobject_cast<TDBEdit *>(editor(QStringLiteral("cxClassView")));
    btnEdtAutoID = qobject_cast<TDBEdit *>(editor(QStringLiteral("btnEdtAutoID")));
    applyStyle(page);
}

void TInputPages::buildPersonal(QWidget *page) {
    std::vector<const TInputField *> rows;
    // The name heads this page whatever its own InputClass is, as a second editor with a link to
    // the same field.
    if (const TInputField *name = field(QStringLiteral("ClientName")))
        rows.push_back(name);
    for (const TInputField &f : m_fields)
        if (f.InputClass == 1)
            rows.push_back(&f);
    layoutFields(page, rows, QStringLiteral("H"));
    cxHClientName = qobject_cast<TDBEdit *>(editor(QStringLiteral("cxHClientName")));
    // Keeps a box that was found earlier; the lookup is done only while the member is still null.
    if (!cxClientSex)
        cxClientSex = qobject_cast<TDBComboBox *>(editor(QStringLiteral("cxClientSex")));
}

void TInputPages::buildCompany(QWidget *page) {
    std::vector<const TInputField *> rows;
    for (const TInputField &f : m_fields)
        if (f.InputClass == 2)
            rows.push_back(&f);
    // The prefix C makes nameFor use the fixed company names for province, area, city and
    // postcode.
    layoutFields(page, rows, QStringLiteral("C"));
}

// Takes the marked fields of each class from 0 up. The lunar birthday is left out because its
// three boxes are kept in single members, which a second set would overwrite.
void TInputPages::buildFastInput(QWidget *page) {
    std::vector<const TInputField *> rows;
    for (const TInputField &f : m_fields)
        if (f.IsFastInput && !same(f.OldFieldName, "CnBirthday") && f.InputClass >= 0)
            rows.push_back(&f);
    layoutFields(page, rows, QStringLiteral("F"));
}

void TInputPages::buildCard(QWidget *page) {
    if (!page)
        return;
    auto *lay = page->layout() ? page->layout() : new QVBoxLayout(page);
    CardView = new TCardView(page);
    lay->addWidget(CardView);
    // Fills the card at once, so it does not stay blank until the next call of fillCard.
    fillCard();
}

void TInputPages::buildDetail(QWidget *page) {
    if (!page)
        return;
    auto *lay = page->layout() ? page->layout() : new QHBoxLayout(page);
    lay->setContentsMargins(6, 6, 6, 6);
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(page);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    for (QPlainTextEdit *m : {Memo1, Memo2}) {
        m->setReadOnly(true);
        m->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fbfcfe; border: 1px solid #c9d3e0; }"));
        lay->addWidget(m);
    }
}

void TInputPages::buildAttachments(QWidget *page, db::Dataset *attach) {
    if (!page || !attach)
        return;
    auto *lay = page->layout() ? page->layout() : new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    cxGridAttach = new QTableView(page);
    cxGridAttach->setObjectName(QStringLiteral("cxGridAttach"));
    // The grid is the model's parent, so the model is deleted along with the grid.
    auto *model = new db::DatasetModel(attach, cxGridAttach);
    model->setCaption(QStringLiteral("Title"), QStringLiteral("标题"));
    model->setCaption(QStringLiteral("ExName"), QStringLiteral("类型"));
    model->setCaption(QStringLiteral("FileSize"), QStringLiteral("大小"));
    model->setCaption(QStringLiteral("CreateDate"), QStringLiteral("添加日期"));
    model->setCaption(QStringLiteral("Remark"), QStringLiteral("备注"));
    model->setCaption(QStringLiteral("Name"), QStringLiteral("文件"));
    cxGridAttach->setModel(model);
    cxGridAttach->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridAttach->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridAttach->verticalHeader()->setDefaultSectionSize(22);
    cxGridAttach->horizontalHeader()->setStretchLastSection(true);
    cxGridAttach->setAlternatingRowColors(true);
    lay->addWidget(cxGridAttach);
}

void TInputPages::setReadOnly(bool on) {
    m_readOnly = on;
    for (TDataLink *l : m_links)
        l->setReadOnly(on);
    // The lunar boxes have no link and are enabled or disabled directly. They are null until a
    // page with the lunar birthday has been built.
    for (QWidget *w : {static_cast<QWidget *>(EdtYearCn), static_cast<QWidget *>(cboxCnMonth),
                       static_cast<QWidget *>(cboxCnDay)})
        if (w)
            w->setEnabled(!on);
}

// Kinds 1 and 2 share the writable look and 3 is the read-only look. With another value the page
// keeps the style sheet it has.
void TInputPages::applyStyle(QWidget *page) const {
    if (m_style == 1 || m_style == 2)
        page->setStyleSheet(QString::fromLatin1(kWritableStyle));
    else if (m_style == 3)
        page->setStyleSheet(QString::fromLatin1(kReadOnlyStyle));
}

void TInputPages::setEditStyle(int kind) {
    // An unknown kind changes nothing. The accepted one is remembered, and layoutFields applies it
    // to pages built later.
    if (kind != 1 && kind != 2 && kind != 3)
        return;
    m_style = kind;
    for (QWidget *p : m_pages)
        applyStyle(p);
}

void TInputPages::loadAll(bool force) {
    for (TDataLink *l : m_links)
        l->load(force);
}

// Lists the non-empty fields marked for detail, one "caption：value" line each. Class 2 goes to
// Memo2, the other classes from 0 up to Memo1, and fields with a negative class are left out.
// Without a current row both memos are emptied.
void TInputPages::fillDetail() {
    if (!Memo1 || !Memo2)
        return;
    QStringList personal, company;
    const bool row = m_ds->isActive() && m_ds->recNo() >= 0;
    for (const TInputField &f : m_fields) {
        if (!f.IsDetail || f.InputClass < 0 || !row || !m_ds->hasField(f.OldFieldName))
            continue;
        const QString v = m_ds->value(f.OldFieldName).toString().trimmed();
        if (v.isEmpty())
            continue;
        (f.InputClass == 2 ? company : personal) << f.DisplayName + QStringLiteral("：") + v;
    }
    Memo1->setPlainText(personal.join(QLatin1Char('\n')));
    Memo2->setPlainText(company.join(QLatin1Char('\n')));
}

void TInputPages::fillCard() {
    if (!CardView)
        return;
    const bool row = m_ds->isActive() && m_ds->recNo() >= 0;
    TCardContact c;
    if (row) {
        for (const TInputField &f : m_fields)
            if (m_ds->hasField(f.OldFieldName))
                c.values.insert(f.OldFieldName.toLower(), m_ds->value(f.OldFieldName).toString());
        // These four are read even if the field table does not list them, as long as the dataset
        // has them. Values already taken by the loop above are simply set again.
        for (const char *f : {"PhotoPath", "ClientName", "COName", "COHeadship"})
            if (m_ds->hasField(QString::fromLatin1(f)))
                c.values.insert(QString::fromLatin1(f).toLower(), m_ds->value(QString::fromLatin1(f)).toString());
    }
    QString photo = c.value(QStringLiteral("PhotoPath")).trimmed();
    photo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!photo.isEmpty()) {
        if (QFileInfo(photo).isRelative())
            photo = AppPath + photo;
        c.photo.load(photo);
    }
    // Reached without a current row as well, so an empty contact replaces the previous one on the
    // card.
    CardView->setContact(c);
}

} // namespace qv
