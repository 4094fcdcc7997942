// TFmain: the look-ups of the record editor over dat/city.dat and dat/mob.dat (province, area and
// city pick lists of the three address blocks, postal-code, number-location and identity-card
// buttons), the two companion programs, the import wizard and the two record jobs it hands back
// (automatic classes from ClassView, pinyin initials). The look-ups themselves live in qvlookup.
#include "Umain.h"

#include "ModalHook.h"
#include "Msg.h"
#include "UIDNumber.h"
#include "UInputPages.h"
#include "Uclass.h"
#include "Udm.h"
#include "Ufile.h"
#include "Ulookup.h"
#include "Umanage.h"
#include "Uxinput.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

namespace qv {

namespace {

using State = db::Dataset::State;

// One address block: its editors and the columns behind them.
struct AddressBlock {
    const char *province, *area, *city, *post; // editor names
    const char *provinceColumn, *areaColumn, *cityColumn, *postColumn;
};

enum { BlockCO = 0, BlockCCO = 1, BlockHome = 2 };

constexpr AddressBlock kBlocks[3] = {
    {"cxCOProvince", "cxCOCArea", "cxCOCity", "cxCOPost", "COProvince", "COCountry", "COCity", "COPost"},
    {"cxCCOProvince", "cxCCOArea", "cxCCOCity", "cxCCOPost", "COProvince", "COCountry", "COCity", "COPost"},
    {"cxHomeProvince", "cxHomeArea", "cxHomeCity", "cxHomePost", "HomeProvince", "HomeCountry", "HomeCity",
     "HomePost"},
};

const char *const kUnclassified = "未分组记录";

QComboBox *combo(const TFmain &w, const char *name) {
    return w.FInputPages ? qobject_cast<QComboBox *>(w.FInputPages->editor(QString::fromLatin1(name)))
                         : nullptr;
}

// The text of a block's editor; an editor the field-name table leaves off the pages reads the record.
QString blockText(const TFmain &w, const char *editor, const char *column) {
    if (QComboBox *c = combo(w, editor))
        return c->currentText();
    const db::Dataset &q = DM->QryViewClient;
    const QString col = QString::fromLatin1(column);
    return q.isActive() && q.recNo() >= 0 && q.hasField(col) ? q.text(col) : QString();
}

void fillAreas(TFmain &w, int block) {
    const AddressBlock &b = kBlocks[block];
    QComboBox *area = combo(w, b.area);
    if (!area)
        return;
    FillAreaCombo(DM->conCity, blockText(w, b.province, b.provinceColumn), area,
                  [&w](const QString &s) { w.RzSP2->setText(s); });
}

void fillCities(TFmain &w, int block) {
    const AddressBlock &b = kBlocks[block];
    QComboBox *city = combo(w, b.city);
    if (!city)
        return;
    FillCityCombo(DM->conCity, blockText(w, b.province, b.provinceColumn), city,
                  blockText(w, b.area, b.areaColumn), [&w](const QString &s) { w.RzSP2->setText(s); });
}

// The editors write the record only where the user may edit it: in edit mode, or while a record
// is being inserted or edited.
bool recordWritable(const TFmain &w) {
    const State s = DM->QryViewClient.state();
    return w.FEditMode || s == State::Insert || s == State::Edit;
}

void postalCode(TFmain &w, int block) {
    if (!recordWritable(w))
        return;
    const AddressBlock &b = kBlocks[block];
    try {
        PostalCodeButton(DM->QryViewClient, QString::fromLatin1(b.postColumn), DM->ADOCCity,
                         blockText(w, b.area, b.areaColumn), blockText(w, b.city, b.cityColumn),
                         [&w](const QString &s) { w.RzSP2->setText(s); });
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
    }
}

// Leaving and pressing a combo box. Focus that goes to the combo's own pop-up, or away with the
// whole window, is no leaving.
class ComboEvents : public QObject {
public:
    ComboEvents(QComboBox *combo, std::function<void()> onExit, std::function<void()> onPress)
        : QObject(combo), m_combo(combo), m_exit(std::move(onExit)), m_press(std::move(onPress)) {
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::FocusOut && watched == m_combo && m_exit) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
                m_exit();
        } else if (e->type() == QEvent::MouseButtonPress && m_press) {
            m_press(); // before the combo opens its list
        }
        return false;
    }

private:
    QComboBox *m_combo;
    std::function<void()> m_exit, m_press;
};

void watch(TFmain &w, const char *name, std::function<void()> onExit, std::function<void()> onPress,
           std::function<void()> onChange) {
    QComboBox *c = combo(w, name);
    if (!c)
        return;
    new ComboEvents(c, std::move(onExit), std::move(onPress));
    if (onChange)
        QObject::connect(c, &QComboBox::currentTextChanged, &w, [fn = std::move(onChange)] { fn(); });
}

// The scope of the record jobs: the rows an import marked, or every contact the user may see.
std::vector<std::vector<QVariant>> jobRows(db::Connection &c, const QString &columns, bool selectedOnly) {
    if (selectedOnly)
        return c.rows(
            QStringLiteral("SELECT %1 FROM CLIENTINFO WHERE IsSelect = 1 ORDER BY ClientID").arg(columns));
    return c.rows(
        QStringLiteral("SELECT %1 FROM CLIENTINFO WHERE RangeEdit < ? ORDER BY ClientID").arg(columns),
        {RightsLevel});
}

} // namespace

// ======== wiring ========

void TFmain::InitLookups() {
    if (FInputPages) {
        watch(
            *this, "cxCOProvince", [this] { cxCOProvinceExit(); }, {},
            [this] { cxCOProvincePropertiesChange(); });
        watch(
            *this, "cxCCOProvince", [this] { cxCCOProvinceExit(); }, {},
            [this] { cxCCOProvincePropertiesChange(); });
        watch(
            *this, "cxHomeProvince", [this] { cxHomeProvinceExit(); }, {},
            [this] { cxHomeProvincePropertiesChange(); });
        watch(
            *this, "cxCOCArea", [this] { cxCOCAreaExit(); }, [this] { cxCOCAreaMouseDown(); },
            [this] { cxCOCAreaPropertiesChange(); });
        watch(
            *this, "cxCCOArea", [this] { cxCCOAreaExit(); }, [this] { cxCCOAreaMouseDown(); },
            [this] { cxCOCAreaPropertiesChange(); });
        watch(
            *this, "cxHomeArea", [this] { cxHomeAreaExit(); }, [this] { cxHomeAreaMouseDown(); },
            [this] { cxHomeAreaPropertiesChange(); });
        watch(*this, "cxCOCity", {}, [this] { cxCOCityMouseDown(); }, {});
        watch(*this, "cxCCOCity", {}, [this] { cxCCOCityMouseDown(); }, {});
        watch(*this, "cxHomeCity", {}, [this] { cxHomeCityMouseDown(); }, {});

        connect(FInputPages, &TInputPages::editorButtonClicked, this, [this](QWidget *e, int) {
            for (TDBEdit *slot : FInputPages->cxEF)
                if (e == slot) {
                    cxEF1PropertiesButtonClick(e);
                    return;
                }
            TDataLink *link = FInputPages->linkOf(e);
            if (!link)
                return;
            const QString field = link->field();
            if (field.compare(QLatin1String("IDNumber"), Qt::CaseInsensitive) == 0) {
                cxIDNumberPropertiesButtonClick();
            } else if (field.compare(QLatin1String("HomePost"), Qt::CaseInsensitive) == 0) {
                cxHomePostPropertiesButtonClick();
            } else if (field.compare(QLatin1String("COPost"), Qt::CaseInsensitive) == 0) {
                if (e->objectName() == QLatin1String(kBlocks[BlockCCO].post))
                    cxCCOPostPropertiesButtonClick();
                else
                    cxCOPostPropertiesButtonClick();
            }
        });
    }

    OnCommand(BXItemImport, [this] { BXItemImportClick(); });
    OnCommand(BXItemAutoClass, [this] { NAutoAddsortClick(); });
    OnCommand(BXItemPinyinCheck, [this] { NCheckPYClick(); });
}

bool TFmain::LookupBusy() const {
    return FUpdatingRecord || FGridLoading || FListLoading;
}

// ======== pick lists ========

void TFmain::FillProvinceCombos() {
    if (!DM || !FInputPages)
        return;
    QStringList provinces;
    FillProvinceList(DM->ADOCCity, provinces); // an unreadable file leaves the list empty, silently
    // Every province editor (the three blocks and any copy on the fast-input page) gets the list;
    // the text it shows is the record's and stays.
    for (TDataLink *l : FInputPages->links()) {
        auto *c = qobject_cast<QComboBox *>(l->editor());
        if (!c || (l->field().compare(QLatin1String("COProvince"), Qt::CaseInsensitive) != 0 &&
                   l->field().compare(QLatin1String("HomeProvince"), Qt::CaseInsensitive) != 0))
            continue;
        const QSignalBlocker block(c);
        const QString text = c->currentText();
        c->clear();
        c->addItems(provinces);
        c->setEditText(text);
    }
}

void TFmain::cxCOProvinceExit() {
    if (!LookupBusy())
        fillAreas(*this, BlockCO);
}
void TFmain::cxCCOProvinceExit() {
    if (!LookupBusy())
        fillAreas(*this, BlockCCO);
}
void TFmain::cxHomeProvinceExit() {
    if (!LookupBusy())
        fillAreas(*this, BlockHome);
}
void TFmain::cxCOCAreaExit() {
    if (!LookupBusy())
        fillCities(*this, BlockCO);
}
void TFmain::cxCCOAreaExit() {
    if (!LookupBusy())
        fillCities(*this, BlockCCO);
}
void TFmain::cxHomeAreaExit() {
    if (!LookupBusy())
        fillCities(*this, BlockHome);
}

void TFmain::cxCOProvincePropertiesChange() {
    ProvinceChanged = true;
}
void TFmain::cxCCOProvincePropertiesChange() {
    ProvinceChanged = true;
}
void TFmain::cxHomeProvincePropertiesChange() {
    HomeProvinceChanged = true;
}
void TFmain::cxCOCAreaPropertiesChange() {
    AreaChanged = true;
}
void TFmain::cxHomeAreaPropertiesChange() {
    HomeAreaChanged = true;
}

void TFmain::cxCOCAreaMouseDown() {
    if (LookupBusy() || !std::exchange(ProvinceChanged, false))
        return;
    fillAreas(*this, BlockCO);
}
void TFmain::cxCCOAreaMouseDown() {
    if (LookupBusy() || !std::exchange(ProvinceChanged, false))
        return;
    fillAreas(*this, BlockCCO);
}
void TFmain::cxHomeAreaMouseDown() {
    if (LookupBusy() || !std::exchange(HomeProvinceChanged, false))
        return;
    fillAreas(*this, BlockHome);
}
void TFmain::cxCOCityMouseDown() {
    if (LookupBusy() || !std::exchange(AreaChanged, false))
        return;
    fillCities(*this, BlockCO);
}
void TFmain::cxCCOCityMouseDown() {
    if (LookupBusy() || !std::exchange(AreaChanged, false))
        return;
    fillCities(*this, BlockCCO);
}
void TFmain::cxHomeCityMouseDown() {
    if (LookupBusy() || !std::exchange(HomeAreaChanged, false))
        return;
    fillCities(*this, BlockHome);
}

QString TFmain::GetAreaOfCity(const QString &province, const QString &city) {
    return DM ? qv::GetAreaOfCity(DM->conCity, province, city) : QString();
}

// ======== buttons ========

void TFmain::cxCOPostPropertiesButtonClick() {
    postalCode(*this, BlockCO);
}
void TFmain::cxCCOPostPropertiesButtonClick() {
    postalCode(*this, BlockCCO);
}
void TFmain::cxHomePostPropertiesButtonClick() {
    postalCode(*this, BlockHome);
}

void TFmain::cxEF1PropertiesButtonClick(QWidget *sender) {
    auto *edit = qobject_cast<QLineEdit *>(sender);
    TDataLink *link = FInputPages ? FInputPages->linkOf(sender) : nullptr;
    if (!edit || !DM)
        return;
    NumberLocationButton(DM->ADOCMobile, DM->ADOCCity, edit->text(), link ? link->field() : QString(),
                         [this](const QString &s) { RzSP2->setText(s); });
}

void TFmain::cxIDNumberPropertiesButtonClick() {
    auto *edit =
        FInputPages ? qobject_cast<QLineEdit *>(FInputPages->editor(QStringLiteral("cxIDNumber"))) : nullptr;
    if (!edit || !DM)
        return;
    auto status = [this](const QString &s) { RzSP2->setText(s); };
    if (!recordWritable(*this)) {
        // Browsing without edit mode: the number is still checked, the record is not written.
        const TIDNumInfo info = ParseIDNumber(edit->text());
        if (!info.Valid && info.CheckResult == TIDNumInfo::CheckDigitWrong)
            status(QStringLiteral("身份证校验错误"));
        return;
    }
    try {
        IDNumberButton(DM->QryViewClient, edit->text(), status);
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
    }
}

// ======== companion programs and the import ========

void TFmain::StartCompanion(const QString &name) {
    const QString file = IncludeTrailingPathDelimiter(AppPath) + name;
    if (!QFileInfo(file).isExecutable()) {
        msgBox(QStringLiteral("程序文件 %1 不存在！").arg(name), QStringLiteral("系统提示"),
               MsgIcon::Critical);
        return;
    }
    if (!StartCompanionProgram(AppPath, name))
        msgBox(QStringLiteral("无法启动程序 %1！").arg(name), QStringLiteral("系统提示"), MsgIcon::Critical);
}

void TFmain::BXItemImportClick() {
    TFxinput dlg(this);
    dlg.OnAutoAddSort = [this] {
        FSelectedOnly = true;
        NAutoAddsortClick();
    };
    dlg.OnCheckPinyin = [this] {
        FSelectedOnly = true;
        NCheckPYClick();
    };
    execModal(&dlg);
    if (dlg.imported()) {
        RecountClasses();
        actStRefreshExecute(); // the tree, and with its focus the contact list
    }
}

// ======== record jobs ========

void TFmain::NAutoAddsortClick() {
    const bool selectedOnly = std::exchange(FSelectedOnly, false);
    if (!DM || !DM->ADOCM.isOpen())
        return;
    db::Connection &c = DM->ADOCM;
    RzSP2->setText(QStringLiteral(" 正在自动添加分组......"));
    int created = 0, linked = 0;
    try {
        // One transaction: a failure leaves neither new classes nor class rows behind.
        db::Transaction tr(c);
        const auto rows = jobRows(c, QStringLiteral("ClientID, ClassView"), selectedOnly);
        RzPS->setRange(0, static_cast<int>(rows.size()));
        QHash<QString, int> classOf; // caption (case folded as the table compares) -> class ID
        int done = 0;
        for (const auto &r : rows) {
            const QString id = r[0].toString();
            for (const QString &caption : ClassViewItems(r[1].toString())) {
                if (caption == QString::fromUtf8(kUnclassified))
                    continue;
                const QString key = caption.toLower();
                auto it = classOf.find(key);
                if (it == classOf.end()) {
                    const QVariant found =
                        c.scalar(QStringLiteral("SELECT ID FROM CLASS WHERE Caption = ? ORDER BY ID LIMIT 1"),
                                 {caption});
                    int classID = 0;
                    if (found.isValid() && !found.isNull()) {
                        classID = found.toInt();
                    } else {
                        QString message;
                        if (!AddClassChild(c, kRootClassID, caption, classID, message))
                            throw db::Error(message);
                        ++created;
                    }
                    it = classOf.insert(key, classID);
                }
                if (c.scalar(QStringLiteral("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = ? AND CID = ?"),
                             {it.value(), id})
                        .toInt() == 0) {
                    c.exec(QStringLiteral("INSERT INTO CLASSRECORD(CLASSID,CID) VALUES(?,?)"),
                           {it.value(), id});
                    ++linked;
                }
            }
            RzPS->setValue(++done);
        }
        tr.commit();
    } catch (const std::exception &e) {
        RzPS->reset();
        RzSP2->setText(QStringLiteral(" 自动添加分组失败!"));
        msgError(QStringLiteral("自动添加分组失败：") + QString::fromUtf8(e.what()));
        return;
    }
    RzPS->reset();
    WriteXLog(c, QStringLiteral("自动添加分组: 新建 %1 个分组, %2 条分组记录").arg(created).arg(linked));
    RzSP2->setText(QStringLiteral(" 操作完成! 新建了 %1 个分组。").arg(created));
    actStRefreshExecute();
}

void TFmain::NCheckPYClick() {
    const bool selectedOnly = std::exchange(FSelectedOnly, false);
    if (!DM || !DM->ADOCM.isOpen())
        return;
    db::Connection &c = DM->ADOCM;
    RzSP2->setText(QStringLiteral(" 正在检查姓名缩写......"));
    int changed = 0;
    try {
        db::Transaction tr(c);
        const auto rows = jobRows(c, QStringLiteral("ClientID, ClientName, ClientSName"), selectedOnly);
        RzPS->setRange(0, static_cast<int>(rows.size()));
        int done = 0;
        for (const auto &r : rows) {
            const QString name = r[1].toString().trimmed();
            if (!name.isEmpty()) {
                const QString initials = PinyinInitials(name);
                if (initials != r[2].toString()) {
                    c.exec(QStringLiteral("UPDATE CLIENTINFO SET ClientSName = ? WHERE ClientID = ?"),
                           {initials, r[0]});
                    ++changed;
                }
            }
            RzPS->setValue(++done);
        }
        tr.commit();
    } catch (const std::exception &e) {
        RzPS->reset();
        RzSP2->setText(QStringLiteral(" 检查姓名缩写失败!"));
        msgError(QStringLiteral("检查姓名缩写失败：") + QString::fromUtf8(e.what()));
        return;
    }
    RzPS->reset();
    WriteXLog(c, QStringLiteral("检查姓名缩写: 更新了 %1 条记录").arg(changed));
    // The shown rows take the new initials; a record being edited is left alone.
    db::Dataset &q = DM->QryViewClient;
    if (changed > 0 && q.isActive() && q.state() == State::Browse) {
        try {
            q.refresh();
        } catch (const std::exception &) {
        }
    }
    RzSP2->setText(QStringLiteral(" 操作完成! 更新了 %1 条记录的姓名缩写。").arg(changed));
}

} // namespace qv
