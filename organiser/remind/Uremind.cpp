#include "Uremind.h"

#include "DialogParts.h"
#include "HvLunar.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "Shell.h"
#include "UHelp.h"
#include "Udm.h"
#include "Umanage.h"
#include "Usettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

struct PageDesc {
    const char *name;
    const char *title;
    QStringList headers;
};

const std::array<PageDesc, 5> &pages() {
    static const std::array<PageDesc, 5> p{{
        {"cxGridBirthday", "生日提醒", {"姓名", "生日", "还有", "年龄", "电话"}},
        {"cxGridComDay", "纪念日提醒", {"姓名", "纪念日", "还有", "周年", "电话", "纪要"}},
        {"cxGridContact", "到期联系", {"姓名", "下次联系时间", "状态", "电话", "联系事项"}},
        {"cxGridDayContact", "今日联系", {"姓名", "联系时间", "状态", "电话", "联系事项"}},
        {"cxGridCnBirthday", "农历生日", {"姓名", "农历生日", "公历日期", "还有", "年龄", "电话"}},
    }};
    return p;
}

QString aheadText(int days) {
    if (days == 0)
        return QStringLiteral("今天");
    if (days < 0)
        return QStringLiteral("已过期 %1 天").arg(-days);
    return QStringLiteral("%1 天").arg(days);
}

QString yearsText(int years) {
    return years >= 0 ? QString::number(years) : QString();
}

QString dateWithWeek(const QDate &d) {
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           WeekDayName(d.dayOfWeek() % 7, wnChinese);
}

QString contactState(const TRemindRow &r, const QDateTime &now) {
    if (r.Done)
        return QStringLiteral("已处理");
    if (r.DateTime.isValid() && r.DateTime <= now)
        return r.DaysAhead < 0 ? aheadText(r.DaysAhead) : QStringLiteral("已到时间");
    return r.DaysAhead == 0 ? QStringLiteral("今天") : aheadText(r.DaysAhead);
}

QStringList cellsOf(TRemindKind kind, const TRemindRow &r, const QDateTime &now) {
    switch (kind) {
    case TRemindKind::Birthday:
        return {r.Name, dateWithWeek(r.Date), aheadText(r.DaysAhead), yearsText(r.Years), r.Phone};
    case TRemindKind::ComDay:
        return {r.Name, dateWithWeek(r.Date), aheadText(r.DaysAhead), yearsText(r.Years), r.Phone, r.Text};
    case TRemindKind::Contact:
    case TRemindKind::DayContact:
        return {r.Name, r.DateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")), contactState(r, now),
                r.Phone, r.Text};
    case TRemindKind::CnBirthday:
        return {r.Name, r.Text, dateWithWeek(r.Date), aheadText(r.DaysAhead), yearsText(r.Years), r.Phone};
    }
    return {};
}

bool mayWrite() {
    return !ReadOnlyMedia && UserGrade != 2;
}

} // namespace

TFremind::TFremind(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fremind"));
    setWindowTitle(QStringLiteral("提醒"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    root->setSpacing(8);

    auto *head = new GradientBox(this);
    head->setObjectName(QStringLiteral("PaintBox"));
    auto *hl = new QVBoxLayout(head);
    hl->setContentsMargins(16, 10, 16, 10);
    LabelToday = new QLabel(head);
    LabelToday->setObjectName(QStringLiteral("LabelToday"));
    QFont tf = LabelToday->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.15);
    LabelToday->setFont(tf);
    LabelSummary = new QLabel(head);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    hl->addWidget(LabelToday);
    hl->addWidget(LabelSummary);
    root->addWidget(head);

    auto *settings = new QHBoxLayout;
    settings->setContentsMargins(12, 0, 12, 0);
    settings->addWidget(new QLabel(QStringLiteral("提前"), this));
    SpinDays = new QSpinBox(this);
    SpinDays->setObjectName(QStringLiteral("SpinDays"));
    SpinDays->setRange(0, 365);
    SpinDays->setValue(qBound(0, RemindDays, 365));
    settings->addWidget(SpinDays);
    settings->addWidget(new QLabel(QStringLiteral("天提醒生日、纪念日和到期联系，联系记录提前"), this));
    SpinMinutes = new QSpinBox(this);
    SpinMinutes->setObjectName(QStringLiteral("SpinMinutes"));
    SpinMinutes->setRange(0, 1440);
    SpinMinutes->setValue(qBound(0, RemindMinutes, 1440));
    settings->addWidget(SpinMinutes);
    settings->addWidget(new QLabel(QStringLiteral("分钟提醒"), this));
    settings->addStretch(1);
    root->addLayout(settings);
    auto *checks = new QHBoxLayout;
    checks->setContentsMargins(12, 0, 12, 0);
    ChkIsRemind = new QCheckBox(QStringLiteral("有提醒时自动打开本窗口"), this);
    ChkIsRemind->setObjectName(QStringLiteral("ChkIsRemind"));
    ChkIsRemind->setChecked(IsRemind);
    ChkViewCnday = new QCheckBox(QStringLiteral("显示农历生日"), this);
    ChkViewCnday->setObjectName(QStringLiteral("ChkViewCnday"));
    ChkViewCnday->setChecked(RemindViewCnday);
    checks->addWidget(ChkIsRemind);
    checks->addSpacing(16);
    checks->addWidget(ChkViewCnday);
    checks->addStretch(1);
    root->addLayout(checks);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (int i = 0; i < 5; ++i) {
        const PageDesc &p = pages()[i];
        auto *g = new QTableWidget(this);
        g->setObjectName(QString::fromLatin1(p.name));
        g->setColumnCount(p.headers.size());
        g->setHorizontalHeaderLabels(p.headers);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->setAlternatingRowColors(true);
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
        g->horizontalHeader()->setStretchLastSection(true);
        g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        Grids[i] = g;
        auto *tab = new QWidget;
        tab->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        auto *tl = new QVBoxLayout(tab);
        tl->setContentsMargins(4, 4, 4, 4);
        tl->addWidget(g);
        PageControl->addTab(tab, QString::fromUtf8(p.title));
        connect(g, &QTableWidget::cellDoubleClicked, this,
                [this, i](int row, int) { gridDoubleClicked(i, row); });
        connect(g, &QTableWidget::itemSelectionChanged, this, &TFremind::updateButtons);
    }
    auto *pl = new QHBoxLayout;
    pl->setContentsMargins(12, 0, 12, 0);
    pl->addWidget(PageControl);
    root->addLayout(pl, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    BtnDone = NamedButton(this, "BtnDone", QStringLiteral("标记为已处理"));
    BtnResetDone = NamedButton(this, "BtnResetDone", QStringLiteral("全部重新提醒"));
    BtnRefresh = NamedButton(this, "BtnRefresh", QStringLiteral("刷新"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助(&H)"));
    BtnClose = NamedButton(this, "BtnClose", QStringLiteral("关闭(&C)"));
    buttons->addWidget(BtnDone);
    buttons->addWidget(BtnResetDone);
    buttons->addWidget(BtnRefresh);
    buttons->addStretch(1);
    buttons->addWidget(btnHelp);
    buttons->addWidget(BtnClose);
    root->addLayout(buttons);

    connect(BtnDone, &QPushButton::clicked, this, &TFremind::BtnDoneClick);
    connect(BtnResetDone, &QPushButton::clicked, this, &TFremind::BtnResetDoneClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TFremind::Reload);
    connect(btnHelp, &QPushButton::clicked, this, &TFremind::btnHelpClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    InstallHelpKey(this, QStringLiteral("Remind.htm"));

    connect(SpinDays, &QSpinBox::valueChanged, this, [this](int v) {
        RemindDays = v;
        m_dirty = true;
        Reload();
    });
    connect(SpinMinutes, &QSpinBox::valueChanged, this, [this](int v) {
        RemindMinutes = v;
        m_dirty = true;
        Reload();
    });
    connect(ChkIsRemind, &QCheckBox::toggled, this, [this](bool on) {
        IsRemind = on;
        m_dirty = true;
    });
    connect(ChkViewCnday, &QCheckBox::toggled, this, [this](bool on) {
        RemindViewCnday = on;
        m_dirty = true;
        applyLunarPage();
    });
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_loading && i >= 0) {
            RemindPageIndex = i;
            m_dirty = true;
        }
        updateButtons();
    });
    connect(this, &QDialog::finished, this, [this] {
        if (m_dirty)
            SaveRemindSettings();
        m_dirty = false;
    });

    resize(720, 460);
    Reload();
    applyLunarPage();
    m_loading = true;
    const int first =
        RemindPageIndex >= 0 && RemindPageIndex < 5 && PageControl->isTabVisible(RemindPageIndex)
            ? RemindPageIndex
            : 0;
    PageControl->setCurrentIndex(first);
    m_loading = false;
    updateButtons();
}

TFremind::~TFremind() {
    // Closed together with the main window: the changed settings still go into the file.
    if (m_dirty)
        SaveRemindSettings();
}

void TFremind::Reload() {
    if (!DM || !DM->ADOCM.isOpen())
        return;
    const TRemindScope scope = CurrentRemindScope();
    for (int i = 0; i < 5; ++i) {
        try {
            m_rows[i] = RemindersOf(static_cast<TRemindKind>(i), DM->ADOCM, scope);
        } catch (const std::exception &) {
            m_rows[i].clear();
        }
        fillPage(static_cast<TRemindKind>(i));
    }
    const LunarDateRecord l = LunarDate(SerialOf(scope.today));
    QString today = QStringLiteral("今天是 ") + dateWithWeek(scope.today);
    if (l.year)
        today += QStringLiteral("  农历") + LunarMonthText(l.month, l.leap) + LunarDayText(l.day);
    LabelToday->setText(today);
    const TRemindCounts c = counts();
    LabelSummary->setText(
        c.total() ? QStringLiteral("%1 天内有 %2 个生日、%3 个纪念日、%4 个农历生日，%5 条联系记录到期。")
                        .arg(scope.days)
                        .arg(c.birthdays)
                        .arg(c.comDays)
                        .arg(c.cnBirthdays)
                        .arg(c.contacts)
                  : QStringLiteral("%1 天内没有需要提醒的事项。").arg(scope.days));
    updateTabTexts();
    updateButtons();
    Q_EMIT remindersChanged(c.total());
}

void TFremind::SettingsChanged() {
    {
        const QSignalBlocker a(SpinDays), b(SpinMinutes), c(ChkIsRemind), d(ChkViewCnday);
        SpinDays->setValue(qBound(0, RemindDays, 365));
        SpinMinutes->setValue(qBound(0, RemindMinutes, 1440));
        ChkIsRemind->setChecked(IsRemind);
        ChkViewCnday->setChecked(RemindViewCnday);
    }
    applyLunarPage();
    Reload();
}

TRemindCounts TFremind::counts() const {
    TRemindCounts c;
    c.birthdays = m_rows[0].size();
    c.comDays = m_rows[1].size();
    c.contacts = m_rows[2].size();
    c.dayContacts = m_rows[3].size();
    c.cnBirthdays = m_rows[4].size();
    return c;
}

void TFremind::fillPage(TRemindKind kind) {
    const int i = static_cast<int>(kind);
    QTableWidget *g = Grids[i];
    const QDateTime now = QDateTime::currentDateTime();
    g->clearContents();
    g->setRowCount(m_rows[i].size());
    for (int r = 0; r < m_rows[i].size(); ++r) {
        const TRemindRow &row = m_rows[i][r];
        const QStringList cells = cellsOf(kind, row, now);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c > 0 && c + 1 < cells.size())
                item->setTextAlignment(Qt::AlignCenter);
            if (row.DaysAhead == 0 || (kind == TRemindKind::Contact && row.DaysAhead < 0))
                item->setForeground(QColor(0xC0, 0x20, 0x20));
            g->setItem(r, c, item);
        }
    }
    g->resizeColumnsToContents();
    for (int c = 0; c < g->columnCount() - 1; ++c)
        g->setColumnWidth(c, qMax(g->columnWidth(c) + 16, 72));
}

void TFremind::updateTabTexts() {
    for (int i = 0; i < 5; ++i) {
        const QString title = QString::fromUtf8(pages()[i].title);
        PageControl->setTabText(
            i, m_rows[i].isEmpty() ? title : QStringLiteral("%1(%2)").arg(title).arg(m_rows[i].size()));
    }
}

void TFremind::applyLunarPage() {
    PageControl->setTabVisible(4, RemindViewCnday);
}

void TFremind::updateButtons() {
    const bool contactPage = PageControl->currentIndex() == static_cast<int>(TRemindKind::Contact);
    BtnDone->setEnabled(mayWrite() && contactPage && !Grids[2]->selectionModel()->selectedRows().isEmpty());
    BtnResetDone->setEnabled(mayWrite());
}

void TFremind::gridDoubleClicked(int page, int row) {
    if (row < 0 || row >= m_rows[page].size() || !OnLocateContact)
        return;
    OnLocateContact(m_rows[page][row].ClientID);
}

void TFremind::BtnDoneClick() {
    if (!mayWrite())
        return;
    QList<int> picked;
    for (const QModelIndex &i : Grids[2]->selectionModel()->selectedRows())
        picked << i.row();
    std::sort(picked.begin(), picked.end());
    int done = 0;
    for (int r : picked) {
        if (r >= m_rows[2].size())
            continue;
        const TRemindRow &row = m_rows[2][r];
        try {
            if (MarkContactDone(DM->ADOCM, row.ContactID)) {
                ++done;
                WriteXLog(DM->ADOCM, QStringLiteral("联系提醒已处理:") + row.Name);
            }
        } catch (const std::exception &e) {
            msgError(QStringLiteral("不能标记联系记录：") + QString::fromUtf8(e.what()));
            break;
        }
    }
    if (done)
        Reload();
}

void TFremind::BtnResetDoneClick() {
    if (mayWrite() && ResetAllContactReminders())
        Reload();
}

bool TFremind::ResetAllContactReminders() {
    if (!DM ||
        !msgYesNo(QStringLiteral("确定要把全部联系记录重新设为需要提醒吗？"), QStringLiteral("提示"), false))
        return false;
    try {
        SetColumnForAll(DM->ADOCM, QStringLiteral("CONTACT"), QStringLiteral("IsRemindOver"), false);
    } catch (const std::exception &e) {
        msgError(QStringLiteral("不能重新设置联系提醒：") + QString::fromUtf8(e.what()));
        return false;
    }
    WriteXLog(DM->ADOCM, QStringLiteral("全部联系记录重新提醒"));
    return true;
}

void TFremind::btnHelpClick() {
    ShowHelpTopic(QStringLiteral("Remind.htm"));
}

bool TFremind::SaveRemindSettings() {
    if (ReadOnlyMedia)
        return false;
    IniFile ini(ConfigFilePath());
    WriteSetting(ini, QStringLiteral("Remind"), QStringLiteral("Birthday"), RemindDays);
    WriteSetting(ini, QStringLiteral("Others"), QStringLiteral("PMinute"), RemindMinutes);
    WriteSetting(ini, QStringLiteral("Others"), QStringLiteral("RemindPageIndex"), RemindPageIndex);
    WriteSetting(ini, QStringLiteral("Others"), QStringLiteral("IsRemind"), IsRemind);
    WriteSetting(ini, QStringLiteral("Others"), QStringLiteral("RemindViewCnday"), RemindViewCnday);
    return ini.updateFile();
}

} // namespace qv
