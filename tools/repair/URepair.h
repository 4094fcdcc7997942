// The repair window "数据库修复": checks the contact database on a copy, lists what it found with a
// tick for each, mends the ticked findings and puts the mended copy in place (Repair.h). Open to
// administrators and ordinary users; the main window closes it when another user logs in.
#pragma once

#include "Repair.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qv {

class TFRepair : public QDialog {
    Q_OBJECT
public:
    explicit TFRepair(QWidget *parent = nullptr);
    ~TFRepair() override;

    // After the mended database is in place: the main window reloads its classes and contacts.
    std::function<void()> OnRepaired;

    void BtnCheckClick();
    void BtnRepairClick();
    void btnHelpClick();
    // The kinds whose row is ticked.
    QSet<RepairKind> tickedKinds() const;

    QLabel *LabelInfo;
    QPushButton *BtnCheck;
    QTreeWidget *ListFound;
    QPushButton *BtnRepair;
    QPlainTextEdit *MemoLog;
    QPushButton *btnHelp, *Bclose;

private:
    void addLog(const QString &line);

    std::unique_ptr<TRepairJob> m_job;
};

} // namespace qv
