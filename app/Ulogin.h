// The login dialog: who works with the program when SYSUSER holds users. Passwords are checked
// against their salted hashes; a user whose "记住密码" is set gets a placeholder in the password box
// that logs that user in without the password being stored or shown. Typing replaces it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

class TFlogin : public QDialog {
    Q_OBJECT
public:
    explicit TFlogin(QWidget *parent = nullptr);
    ~TFlogin() override;

    // Handlers, public so that the program and the tests run them as the controls do.
    void FormShow(); // fills the name list
    void cxCBoxNameChange();
    void cxBtnYesClick();
    void Image2Click();

    // Whether the password box holds the placeholder of a remembered user.
    bool PlaceholderActive() const { return m_placeholderUserID != 0; }
    int FailCount() const { return m_failCount; }

    QComboBox *cxCBoxName;
    QLineEdit *cxEditPassword;
    QCheckBox *cxCBoxSavePassword;
    QPushButton *cxBtnYes, *cxBtnNo;
    QLabel *Image2; // the password hint picture

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void failedAttempt();
    void clearPlaceholder();
    int m_failCount = 0;
    int m_placeholderUserID = 0;
};

extern TFlogin *Flogin;

// True when the typed password matches a stored SYSUSER.Password: a salted hash, or a scrambled
// password of an older database (which the caller then replaces by a hash).
bool UserPasswordMatches(const QString &typed, const QString &stored, bool *isLegacy = nullptr);

} // namespace qv
