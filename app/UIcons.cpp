/*
 * Supplies the program icon, painted at five sizes, and command icons looked up by name in the
 * icon theme. Each function does its set-up once, in a function-local static run on the first
 * call, so that call must come after the application object exists.
 */
#include "UIcons.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>

namespace qv {

QIcon ProgramIcon() {
    static QIcon icon = [] {
        QIcon ic;
        for (int size : {16, 24, 32, 48, 64}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient g(0, 0, 0, size);
            g.setColorAt(0, QColor(0x3A, 0x8E, 0xE6));
            g.setColorAt(1, QColor(0x1C, 0x5D, 0xB0));
            QPainterPath path;
            // The half-pixel inset keeps the smoothed edge inside the pixmap: at size 16 the shape
            // runs from 0.5 to 15.5 with a corner radius of 3.2.
            path.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
            p.fillPath(path, g);
            QFont f(QStringLiteral("WenQuanYi Zen Hei"));
            f.setPixelSize(qRound(size * 0.62));
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("通"));
            p.end();
            ic.addPixmap(pm);
        }
        return ic;
    }();
    return icon;
}

QIcon CommandIcon(const char *themeName, QStyle::StandardPixmap fallback) {
    static const bool themeSet = [] {
        // Without a desktop platform theme (offscreen, bare X11) Qt looks for themes nowhere.
        QStringList paths = QIcon::themeSearchPaths();
        QStringList dataDirs =
            qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        dataDirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
        for (const QString &d : dataDirs)
            if (!paths.contains(d + QStringLiteral("/icons")) && QDir(d + QStringLiteral("/icons")).exists())
                paths << d + QStringLiteral("/icons");
        QIcon::setThemeSearchPaths(paths);
        // A theme that is already set is kept; only an empty name or hicolor is replaced, and only
        // if one of the search paths holds Adwaita.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            for (const QString &p : paths)
                if (QDir(p + QStringLiteral("/Adwaita")).exists()) {
                    QIcon::setThemeName(QStringLiteral("Adwaita"));
                    break;
                }
        return true;
    }();
    Q_UNUSED(themeSet);
    const QIcon fromTheme = QIcon::fromTheme(QString::fromLatin1(themeName));
    // SP_CustomBase stands for "no fallback", so the caller may then get a null icon.
    if (!fromTheme.isNull() || fallback == QStyle::SP_CustomBase)
        return fromTheme;
    return QApplication::style()->standardIcon(fallback);
}

} // namespace qv
