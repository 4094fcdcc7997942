// TFsms: the text-message page of the main window's top page control. Page "发送短信": recipients
// from the contacts (by class, the main grid's selection, or typed), the text with its live count,
// sending with progress and a stop; page "发送记录": the history, searchable, sent again on demand;
// page "短信设置": the service address, account, password and signature.
#pragma once

#include "SmsClient.h"
#include "SmsData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <functional>

namespace qv {

class TFsms : public QWidget {
    Q_OBJECT
public:
    explicit TFsms(QWidget *parent = nullptr);
    ~TFsms() override;

    // The ClientIDs selected in the main window's list or grid (set by the main window).
    std::function<QStringList()> SelectedClientIDs;
    // The time limit of one request (tests shorten it).
    int TimeoutMs = kSmsTimeoutMs;

    // The page is shown: classes and the files read again.
    void RefreshSms();

    // Recipients.
    void FillClasses();
    void btnAddClassClick();
    void btnAddSelectedClick();
    void btnAddMobileClick();
    void AddContactsOf(const QString &sql, const std::vector<QVariant> &params = {});
    void btnRemoveClick();
    void btnClearClick();
    // Text.
    void UpdateCount();
    // Sending; false when nothing was started (the reason was shown).
    bool btnSendClick();
    void btnStopClick();
    bool IsSending() const { return m_sender != nullptr; }
    // History.
    void LoadRecords();
    void ShowRecords(const QString &filter);
    void btnResendClick();
    // Settings.
    void LoadConfig();
    bool btnSaveConfigClick();

    const TRecipientList &Recipients() const { return m_recipients; }
    const QList<TSmsRecord> &Records() const { return m_records; }
    const TSmsConfig &Config() const { return m_config; }

    // Controls (member name = objectName).
    QTabWidget *PageSms;
    QWidget *TabSheetSend, *TabSheetRecord, *TabSheetConfig;
    QComboBox *cbClass;
    QPushButton *btnAddClass, *btnAddSelected, *btnAddMobile, *btnRemove, *btnClear;
    QLineEdit *EdtMobile;
    QTableWidget *gridRecipients;
    QLabel *LblRecipients;
    QListWidget *lstInvalid;
    QPlainTextEdit *MemoText;
    QLabel *LblCount;
    QCheckBox *chkName;
    QPushButton *btnSend, *btnStop, *btnHelp;
    QProgressBar *PBSend;
    QLabel *LblStatus;
    QLineEdit *EdtRecordSeach;
    QTableWidget *gridRecord;
    QCheckBox *chkFailedOnly;
    QPushButton *btnResend;
    QLineEdit *EdtUrl, *EdtAccount, *EdtSmsPass, *EdtSign;
    QPushButton *btnSaveConfig;

Q_SIGNALS:
    // The history file was written after a send (tests wait on it).
    void sendFinished();

private:
    void showRecipients();
    void setSending(bool on);
    void senderProgress(int done, int total, const TSmsResult &result);
    void senderFinished();

    TRecipientList m_recipients;
    TSmsConfig m_config;
    QList<TSmsRecord> m_records;
    QList<int> m_shownRecords; // row of gridRecord -> index into m_records
    QPointer<TSmsSender> m_sender;
    QString m_sendingText;
    QDateTime m_sendTime;
};

} // namespace qv
