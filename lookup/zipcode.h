// The query tool qvfind: one window that looks up postal codes and telephone area codes in
// dat/city.dat and the place and carrier of a mobile number in dat/mob.dat. It writes nothing.
#pragma once

#include "Connection.h"
#include "Dataset.h"

#include <QFrame>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace qv {

namespace db {
class DatasetModel;
}

// The maker's web domain shown in the caption.
constexpr const char *kMakerDomain = "www.halvorn.com";

// The rounded panel that shows a mobile number's place in the grid's stead.
class TRoundPanel : public QFrame {
    Q_OBJECT
public:
    explicit TRoundPanel(QWidget *parent = nullptr);
    // The panel takes the grid's whole place; its rounded face sits this far inside.
    static constexpr QMargins kInset{40, 56, 40, 120};

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TfrmZipcode : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: a missing data file is told in a warning box and the program is to end.
    explicit TfrmZipcode(QWidget *parent = nullptr);
    ~TfrmZipcode() override;

    // True when FormCreate found a data file missing; the window then never shows.
    bool terminated() const { return m_terminate; }

    db::Connection ADOC1; // dat/city.dat
    db::Connection ADOC2; // dat/mob.dat
    db::Dataset Qry{&ADOC1};
    db::Dataset QryMob{&ADOC2};

    QLineEdit *edtFind;
    QToolButton *btnFind;
    QTableView *DBGrid1;
    TRoundPanel *PanelMob;
    QLabel *MobCityEdit;
    QLabel *MobClassEdit;

public Q_SLOTS:
    void btnFindClick();

protected:
    void closeEvent(QCloseEvent *event) override;               // FormCloseQuery
    bool eventFilter(QObject *watched, QEvent *event) override; // edtFindKeyPress

private:
    void FormCreate();
    void openLookup(db::Connection &conn, const QString &path);
    void searchMobile(const QString &t);
    void searchCode(const QString &typed);
    QVariant cellStyle(int row, int col, int role) const; // DBGrid1DrawColumnCell
    void setupColumns();

    db::DatasetModel *m_model;
    QString m_cityPath, m_mobPath;
    bool m_terminate = false;
};

// The program: application set-up, the window, the message loop.
int RunQvfind(int argc, char **argv);

} // namespace qv
