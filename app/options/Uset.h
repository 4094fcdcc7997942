// The options dialog "选项" (TFset): pages for start-up and tray, reminders, record entry, search, backup
// and the contact fields. It edits the Config.ini keys the options own (the program-wide switches of
// Udm) and the field-name table CFIELDNAME.
//
// OK checks every value, puts the changed ones into the switches and writes only those keys into
// Config.ini (one atomic replace; keys of other writers, and keys another copy of the program changed
// meanwhile, are kept); the field rows are written in one transaction, again only what changed. Cancel
// changes nothing. Read-only users and read-only media get the dialog for viewing only.
//
//     TFset w(TFset::PageSearch, this);
//     if (execModal(&w) == QDialog::Accepted) { /* apply w.fieldsChanged(), the switches */ }
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace qv {

struct SettingKey;

class TFset : public QDialog {
    Q_OBJECT
public:
    enum Page { PageGeneral = 0, PageRemind, PageInput, PageSearch, PageBackup, PageFields, PageCount };

    explicit TFset(int page = PageGeneral, QWidget *parent = nullptr);
    ~TFset() override;

    bool viewOnly() const { return m_viewOnly; }
    // OK: checks, stores and closes; false (the dialog stays) after the message naming the field.
    bool BtnOKClick();
    void btnHelpClick();
    void BtnWavBrowseClick();
    void BtnWavPlayClick();
    void BtnBakPathClick();
    // "全部联系记录重新提醒": IsRemindOver cleared on every contact-log row.
    void BtnClearRemindClick();
    void BtnFieldUpClick();
    void BtnFieldDownClick();
    void BtnFieldResetClick();
    // The keys whose values OK changed, and whether the field rows changed.
    QStringList changedKeys() const { return m_changed; }
    bool fieldsChanged() const { return m_fieldsChanged; }

    // Allowed range of an integer option ([DBAct] BakNumber 0..10, 0 keeping every backup); false for a
    // key without one.
    static bool OptionRange(const QString &section, const QString &key, int &min, int &max);
    // The message for a value outside its range, naming the field; empty when it is inside.
    static QString RangeMessage(const QString &section, const QString &key, const QString &label, int value);

    // The choosers; replaceable so tests pick files without a dialog. An empty text is a cancel.
    static std::function<QString(QWidget *parent, const QString &current)> WavFileChooser;
    static std::function<QString(QWidget *parent, const QString &current)> FolderChooser;

    QListWidget *ListPages;
    QStackedWidget *Pages;
    QTabWidget *PageSearchTabs; // [FindView] Code: the tab shown
    // Controls by key (objectName = the key, e.g. "IsRemind", "Birthday", "BakNumber").
    QCheckBox *check(const QString &key) const;
    QSpinBox *spin(const QString &key) const;
    QComboBox *combo(const QString &key) const;
    QLineEdit *edit(const QString &key) const;
    QButtonGroup *BakOptionGroup;
    QLabel *LabelAutoIDPreview;
    QPushButton *BtnWavBrowse, *BtnWavPlay, *BtnBakPath, *BtnClearRemind;
    QTableWidget *GridFields;
    QListWidget *ListSearchFields;
    QPushButton *BtnFieldUp, *BtnFieldDown, *BtnFieldReset;
    QPushButton *BtnOK, *BtnCancel, *btnHelp;

private:
    // One option control bound to its key.
    struct Bound {
        const SettingKey *key;
        QString label;
        QWidget *widget;
        QVariant loaded;
    };
    QWidget *buildGeneralPage();
    QWidget *buildRemindPage();
    QWidget *buildInputPage();
    QWidget *buildSearchPage();
    QWidget *buildBackupPage();
    QWidget *buildFieldsPage();
    QCheckBox *addCheck(QWidget *parent, const char *section, const char *key, const QString &text);
    QSpinBox *addSpin(QWidget *parent, const char *section, const char *key, const QString &label,
                      const QString &suffix = {});
    QComboBox *addCombo(QWidget *parent, const char *section, const char *key, const QString &label,
                        const QList<QPair<QString, int>> &items);
    QLineEdit *addEdit(QWidget *parent, const char *section, const char *key, const QString &label);
    void bind(const char *section, const char *key, const QString &label, QWidget *w);
    QVariant controlValue(const Bound &b) const;
    void updateAutoIDPreview();
    // The field page.
    void loadFields();
    void fillFieldRow(int row);
    void moveFieldRow(int from, int to);
    QString checkFields() const;
    bool saveFields(QString &error);
    QString checkTexts(); // sets m_textPage to the page of the field it names
    int pageOf(QWidget *w) const;

    struct FieldRow {
        qint64 id = 0;
        QString field, name, defaultName;
        int width = 80, sort = 0;
        bool display = false, fastInput = false, fastInputView = false, exportOn = false, exportView = false,
             detail = false, card = false, search = false, searchView = false;
    };
    std::vector<Bound> m_bound;
    std::vector<FieldRow> m_fieldsLoaded;
    std::vector<FieldRow> m_fields; // in the order shown
    QStringList m_changed;
    bool m_fieldsChanged = false;
    bool m_viewOnly = false;
    bool m_filling = false;
    int m_searchTabLoaded = 0;
    int m_textPage = 0;
};

} // namespace qv
