// The contact-log entry dialog: one CONTACT row of a contact, added (mode 1) or edited (mode 2, the
// current row of the contact-log query).
#pragma once

#include "Connection.h"
#include "Dataset.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

class QComboBox;
class QPushButton;

namespace qv {

class TFContact : public QDialog {
    Q_OBJECT
public:
    // conn: the contact database; contacts: the contact-log query whose current row mode 2 edits.
    TFContact(db::Connection &conn, db::Dataset *contacts, QWidget *parent = nullptr);

    QString ClientName; // shown as the contact of the row
    QString ClientID;
    int Mode = 1; // 1 add a row, 2 edit the current row of the query

    // Fills the boxes for the mode and runs the dialog modally (through the modal hook that tests
    // drive); returns the dialog code.
    int ShowModal();

    // Writes the row; false (with the reason shown) when it could not be written.
    bool save();
    // The ContactID of the row written by the last save (mode 1: the new row).
    qint64 savedContactID() const { return m_savedID; }

    QLineEdit *EdtXClientName;
    QComboBox *cboClientType;
    QLineEdit *EdtProjectName;
    QDateTimeEdit *dtContactBeginTime;
    QLineEdit *EdtContactTime;
    QComboBox *cboContactMode;
    QComboBox *cboContactType;
    QLineEdit *EdtContactAddress;
    QLineEdit *EdtContactName;
    QLineEdit *EdtSalesName;
    QLineEdit *EdtContactResult;
    QPlainTextEdit *MemoContactContent;
    QPlainTextEdit *MemoContactCourse;
    QCheckBox *chkNextContact;
    QDateTimeEdit *dtNextContactDate;
    QPlainTextEdit *MemoNextTaskMatter;
    QPlainTextEdit *MemoRemark;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void loadRow();
    void btnOKClick();

    db::Connection &m_conn;
    db::Dataset *m_contacts;
    qint64 m_savedID = 0;
    QString m_oldNextDate;
};

} // namespace qv
