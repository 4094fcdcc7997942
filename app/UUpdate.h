// The update notice: shows the version, date and notes of a new release that the check-in announced,
// opens its download page in the browser on request, and can switch further notices off.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qv {

class TFupgrade : public QDialog {
    Q_OBJECT
public:
    explicit TFupgrade(QWidget *parent = nullptr);

    // The release as the reply gave it. Texts are shown as plain text; the download command is only
    // there for an http or https address.
    void SetUpgrade(const QString &lastUpdate, const QString &version, const QString &comment,
                    const QString &url);

    QLabel *lblVersion, *lblLastUpdate;
    QPlainTextEdit *memComment;
    QCheckBox *chkNoCheck; // [Others] IsCheckUpdate off from now on
    QPushButton *btnDownload, *btnClose;

    void done(int result) override;

private:
    void btnDownloadClick();
    QString m_url;
};

} // namespace qv
