// Report templates and the print data set.
#include "ReportTemplate.h"

#include "CardLayout.h"
#include "Usettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <mutex>

namespace qv {

// The list is parsed once, on the first call, and not changed afterwards, so the pointers
// FindPrintField hands out stay valid. The order of the entries is also the order of the values in
// a row of TPrintData.
const std::vector<TPrintField> &PrintFields() {
    // The captions of the report data set; "-" marks the fields it hides.
    // clang-format off
    static const char *const kFields[] = {
        "ClientID=ID号", "AutoID=自动编号", "ClientName=姓名", "ClientSName=姓名缩写", "ClientSex=性别",
        "ClientGrade=等级", "ClientSource=来源", "-COCallName", "COHeadship=职务", "CODepartment=部门",
        "COName=单位名称", "COTel=办公电话", "COFax=办公传真", "COAddress=单位地址", "COCountry=国家",
        "COProvince=省份", "COCity=城市", "COPost=邮编", "COWeb=网址", "MobileTel=手机", "MobileTel2=备用手机",
        "COBankName=开户行", "COBankNumber=开户行帐号", "COTaxNumber=税号", "CORemark=单位备注",
        "COKind=单位性质", "COIndustry=所在行业", "COOperation=主营业务", "Email=电子邮件", "Email2=备用邮件",
        "MSN=MSN", "QQ=QQ", "Skype=Skype", "ICQ=ICQ", "MoveTel=小灵通", "IDClass=证件类型", "IDNumber=证件号码",
        "Gov=政治面貌", "School=毕业院校", "Specialty=所学专业", "Knowledge=学历", "HomeTel=家庭电话",
        "HomeFax=家庭传真", "HomeCountry=国家(家庭)", "HomeProvince=省份(家庭)", "HomeCity=城市(家庭)",
        "HomeAddress=家庭地址", "HomePost=家庭邮编", "Birthday=生日", "ComDay=纪念日", "ComEvent=纪要",
        "Like=爱好特长", "NetName=网络名称", "Duty=技术职称", "Remark=个人备注", "HomeWeb=个人主页",
        "Item1=自定义1", "Item2=自定义2", "Item3=自定义3", "Item4=自定义4", "Item5=自定义5", "Item6=自定义6",
        "Item7=自定义7", "Item8=自定义8", "Item9=自定义9", "Item10=自定义10", "InputDate=登记日期",
        "ClassView=隶属分组", "PhotoPath=照片路径", "-IsSelect"};
    // clang-format on
    static const std::vector<TPrintField> fields = [] {
        std::vector<TPrintField> out;
        for (const char *f : kFields) {
            const QString s = QString::fromUtf8(f);
            // A hidden entry is dropped before it gets a caption or a place in the data set, so
            // {COCallName} in a template counts as an unknown name.
            if (s.startsWith(QLatin1Char('-')))
                continue;
            // Splits at the first "=": "COTel=办公电话" gives the column COTel and the caption 办公电话.
            const auto eq = s.indexOf(QLatin1Char('='));
            out.push_back({s.left(eq), s.mid(eq + 1)});
        }
        return out;
    }();
    return fields;
}

// Captions must match exactly, column names in any letter case, and blanks around the name are
// dropped: " clientname " finds ClientName. The pointer refers to an element of the static list,
// so the caller must not free it.
const TPrintField *FindPrintField(const QString &name) {
    const QString n = name.trimmed();
    for (const TPrintField &f : PrintFields())
        if (f.alias == n || f.column.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// appPath must end with a separator, since the folder name is appended as it is.
QString ReportFolder(const QString &appPath) {
    return appPath + QStringLiteral("report/");
}

// A name cannot contain braces, so a lone brace is plain text and "{{姓名}}" is read as {姓名} inside
// two literal braces. "{}" gives an empty name, which matches no field and is returned. {sender}
// passes whatever the kind of the template.
QStringList UnknownPlaceholders(const QString &text) {
    static const QRegularExpression re(QStringLiteral("\\{([^{}]*)\\}"));
    static const QStringList specials{QStringLiteral("date"),  QStringLiteral("page"),
                                      QStringLiteral("pages"), QStringLiteral("count"),
                                      QStringLiteral("title"), QStringLiteral("sender")};
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!specials.contains(name.trimmed(), Qt::CaseInsensitive) && !FindPrintField(name))
            out << name;
    }
    return out;
}

namespace {

// Typed reads of one template file that also gather the verdict: a bad value leaves its message in
// error and the default is returned, so the loader can read straight on and test error once at the
// end. The IniFile is held by reference and must outlive the reader.
struct Reader {
    const IniFile &ini;
    QString file;
    QString error;

    bool fail(const QString &what) {
        // The first message wins, so the user sees the earliest mistake in reading order.
        if (error.isEmpty())
            error = QStringLiteral("报表模板 %1 有错误：%2").arg(file, what);
        return false;
    }
    QString text(const QString &section, const char *key, const QString &def = {}) {
        return ini.readString(section, QString::fromLatin1(key), def);
    }
    // Both limits are inclusive. A missing or blank value gives def without a message or a range
    // check; a value that is no number or lies outside the limits fails the template. With limits
    // 0 and 80, Margin=90 is an error and is not cut down to 80.
    double number(const QString &section, const char *key, double def, double lo, double hi) {
        const QString raw = text(section, key).trimmed();
        if (raw.isEmpty())
            return def;
        bool ok = false;
        const double v = raw.toDouble(&ok);
        if (!ok || v < lo || v > hi) {
            fail(QStringLiteral("[%1] %2 的值“%3”不对").arg(section, QString::fromLatin1(key), raw));
            return def;
        }
        return v;
    }
    // Stops at the first missing number: Line1, Line2 and Line4 give two lines. Numbers above 50
    // are not looked at.
    QStringList lines(const QString &section, const char *prefix) {
        QStringList out;
        for (int n = 1; n <= 50; ++n) {
            const QString key = QString::fromLatin1(prefix) + QString::number(n);
            if (!ini.valueExists(section, key))
                break;
            out << ini.readString(section, key);
        }
        return out;
    }
    void checkTexts(const QStringList &texts) {
        for (const QString &t : texts) {
            const QStringList bad = UnknownPlaceholders(t);
            if (!bad.isEmpty())
                fail(QStringLiteral("没有字段“%1”").arg(bad.first()));
        }
    }
};

} // namespace

// Fills a local template and copies it to tpl at the very end, so a failed load leaves the
// caller's template as it was. An unreadable file, a zero byte or a missing [Report] section ends
// the load at once; the later checks carry on through the Reader.
bool LoadReportTemplate(const QString &path, TReportTemplate &tpl, QString &error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("报表模板 %1 无法读取：%2").arg(path, f.errorString());
        return false;
    }
    // A zero byte in the first 64 KB marks the file as not being text. A UTF-16 file with Latin
    // letters contains such bytes too and is refused.
    if (f.read(65536).contains('\0')) {
        error = QStringLiteral("报表模板 %1 有错误：不是文本文件").arg(path);
        return false;
    }
    f.close();
    const IniFile ini(path);
    Reader r{ini, path, {}};
    TReportTemplate t;
    t.file = path;
    const QString rep = QStringLiteral("Report");
    if (!ini.sectionExists(rep)) {
        error = QStringLiteral("报表模板 %1 有错误：缺少 [Report] 节").arg(path);
        return false;
    }
    t.name = r.text(rep, "Name", QFileInfo(path).completeBaseName()).trimmed();
    const QString kind = r.text(rep, "Kind").trimmed().toLower();
    if (kind == QLatin1String("list"))
        t.kind = ReportKind::List;
    else if (kind == QLatin1String("record"))
        t.kind = ReportKind::Record;
    else if (kind == QLatin1String("label"))
        t.kind = ReportKind::Label;
    else if (kind == QLatin1String("envelope"))
        t.kind = ReportKind::Envelope;
    else
        r.fail(QStringLiteral("[Report] Kind 应为 List、Record、Label 或 Envelope"));
    static const QList<QPair<QString, QPageSize::PageSizeId>> papers{
        {QStringLiteral("a4"), QPageSize::A4},         {QStringLiteral("a5"), QPageSize::A5},
        {QStringLiteral("b5"), QPageSize::B5},         {QStringLiteral("letter"), QPageSize::Letter},
        {QStringLiteral("dl"), QPageSize::EnvelopeDL}, {QStringLiteral("c5"), QPageSize::EnvelopeC5},
        {QStringLiteral("c6"), QPageSize::EnvelopeC6}};
    const QString paper = r.text(rep, "Paper", QStringLiteral("A4")).trimmed().toLower();
    bool paperKnown = false;
    for (const auto &p : papers)
        if (p.first == paper) {
            t.paper = p.second;
            paperKnown = true;
        }
    if (!paperKnown)
        r.fail(QStringLiteral("[Report] Paper“%1”不认识").arg(paper));
    const QString orient = r.text(rep, "Orientation", QStringLiteral("Portrait")).trimmed().toLower();
    if (orient == QLatin1String("landscape"))
        t.orientation = QPageLayout::Landscape;
    else if (orient != QLatin1String("portrait"))
        r.fail(QStringLiteral("[Report] Orientation 应为 Portrait 或 Landscape"));
    t.margin = r.number(rep, "Margin", 15, 0, 80);
    t.font = r.text(rep, "Font").trimmed();
    t.fontSize = r.number(rep, "FontSize", 10, 4, 72);
    t.header = r.text(rep, "Header");
    t.footer = r.text(rep, "Footer");
    r.checkTexts({t.header, t.footer});
    const QString list = QStringLiteral("List");
    // Read for every kind, so a wrong name in [List] fails a label template too. The caption is
    // stored even when the column name is written, to match the captions in
    // TPrintOptions::columns: "ClientName,QQ" becomes 姓名 and QQ.
    for (const QString &name : r.text(list, "Fields").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const TPrintField *pf = FindPrintField(name);
        if (!pf)
            r.fail(QStringLiteral("[List] Fields 中没有字段“%1”").arg(name.trimmed()));
        else
            t.listFields << pf->alias;
    }
    if (t.kind == ReportKind::Label) {
        const QString s = QStringLiteral("Label");
        // Counts use the same reader as lengths and lose their fraction: Columns=2.9 gives 2.
        t.columns = int(r.number(s, "Columns", 3, 1, 20));
        t.rows = int(r.number(s, "Rows", 8, 1, 40));
        t.labelWidth = r.number(s, "Width", 70, 5, 500);
        t.labelHeight = r.number(s, "Height", 37, 5, 500);
        t.labelLeft = r.number(s, "Left", 0, 0, 500);
        t.labelTop = r.number(s, "Top", 0, 0, 500);
        t.hGap = r.number(s, "HGap", 0, 0, 100);
        t.vGap = r.number(s, "VGap", 0, 0, 100);
        t.padding = r.number(s, "Padding", 4, 0, 50);
        // The default is the size just read from [Report], so FontSize=12 there also holds for
        // labels unless [Label] sets its own.
        t.fontSize = r.number(s, "FontSize", t.fontSize, 4, 72);
        t.labelLines = r.lines(s, "Line");
        if (t.labelLines.isEmpty())
            r.fail(QStringLiteral("[Label] 没有 Line1"));
        r.checkTexts(t.labelLines);
    }
    if (t.kind == ReportKind::Envelope) {
        const QString s = QStringLiteral("Envelope");
        // Without the key n is 0 and no block is read, while a written value must lie between 1
        // and 50.
        const int n = int(r.number(s, "Blocks", 0, 1, 50));
        t.sender = r.lines(s, "Sender");
        r.checkTexts(t.sender);
        for (int i = 1; i <= n; ++i) {
            const QString b = QStringLiteral("Block%1").arg(i);
            if (!ini.sectionExists(b)) {
                r.fail(QStringLiteral("缺少 [%1] 节").arg(b));
                break;
            }
            TReportBlock blk;
            blk.left = r.number(b, "Left", 0, 0, 1000);
            blk.top = r.number(b, "Top", 0, 0, 1000);
            blk.width = r.number(b, "Width", 80, 1, 1000);
            blk.fontSize = r.number(b, "FontSize", 11, 4, 96);
            blk.bold = ini.readBool(b, QStringLiteral("Bold"), false);
            blk.align = AlignmentOfName(r.text(b, "Align"));
            blk.spacing = r.number(b, "Spacing", 0, 0, 100);
            blk.lines = r.lines(b, "Line");
            r.checkTexts(blk.lines);
            t.blocks.push_back(blk);
        }
    }
    if (!r.error.isEmpty()) {
        error = r.error;
        return false;
    }
    tpl = t;
    return true;
}

// A template that fails does not stop the others. A missing folder gives an empty result without a
// message, and with a null problems the messages are dropped.
std::vector<TReportTemplate> LoadReportTemplates(const QString &folder, QStringList *problems) {
    std::vector<TReportTemplate> out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        TReportTemplate t;
        QString error;
        if (LoadReportTemplate(dir.filePath(name), t, error))
            out.push_back(t);
        else if (problems)
            *problems << error;
    }
    return out;
}

// Puts each field of PrintFields() into exactly one group. Rows naming an unknown or hidden field,
// or one already seen, are skipped; fields with a class outside 0 to 2, or absent from the table,
// are collected in a last group. An empty table therefore gives that one group with the whole data
// set.
std::vector<std::pair<QString, std::vector<TPrintField>>> RecordGroups(db::Connection &conn) {
    std::vector<std::vector<QVariant>> rows;
    {
        // The lock covers the query alone; the grouping below works on the fetched rows.
        std::lock_guard<std::recursive_mutex> hold(conn.lock());
        rows = conn.rows(QStringLiteral("SELECT OldFieldName, InputClass FROM CFIELDNAME "
                                        "ORDER BY InputClass, InputSort, FieldID"));
    }
    static const char *const kTitles[] = {"常用信息", "个人信息", "单位信息"};
    std::vector<std::pair<QString, std::vector<TPrintField>>> groups;
    std::vector<TPrintField> other;
    int current = -2;
    std::vector<QString> seen;
    for (const auto &r : rows) {
        const TPrintField *f = FindPrintField(r[0].toString());
        if (!f || std::find(seen.begin(), seen.end(), f->column) != seen.end())
            continue;
        seen.push_back(f->column);
        const int cls = r[1].isNull() ? 0 : r[1].toInt();
        if (cls < 0 || cls > 2) {
            other.push_back(*f);
            continue;
        }
        // Relies on the sort by InputClass, which brings the fields of a class together. Classes
        // 0, 0, 1, 2, 5 give three titled groups, with the field of class 5 in the last,
        // untitled-class group.
        if (cls != current) {
            groups.push_back({QString::fromUtf8(kTitles[cls]), {}});
            current = cls;
        }
        groups.back().second.push_back(*f);
    }
    // Data-set fields the table does not name still print, last.
    for (const TPrintField &f : PrintFields())
        if (std::find(seen.begin(), seen.end(), f.column) == seen.end())
            other.push_back(f);
    if (!other.empty())
        groups.push_back({QStringLiteral("其他"), other});
    return groups;
}

} // namespace qv
