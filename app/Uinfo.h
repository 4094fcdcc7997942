// TFinfo, the contact details window: every field of one contact, read-only, on pages grouped and
// ordered as the field-name table arranges its input fields (common, personal, company, others).
// It opens on the page shown last (InfoPageIndex).
#pragma once

#include "Connection.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace qv {

class TFinfo : public QDialog {
    Q_OBJECT
public:
    TFinfo(db::Connection &conn, const QString &clientID, QWidget *parent = nullptr);

    // False (and the window stays empty) when the contact does not exist.
    bool isLoaded() const { return m_loaded; }
    // Runs the window modally for a contact; a missing contact gives a message instead.
    static void ShowInfo(db::Connection &conn, const QString &clientID, QWidget *parent = nullptr);

    QLabel *LblTitle;
    QTabWidget *PageControl;
    QPushButton *btnClose;

protected:
    void done(int result) override;

private:
    bool m_loaded = false;
};

} // namespace qv
