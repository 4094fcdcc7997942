#include "Pinyin.h"

#include "Text.h"
#include "qvpy.h"

namespace qv {

QString GetPinyinCode(const QString &text, int kind) {
    const QByteArray gbk = toGbk(text);
    // The library's buffer is reused by this thread's next call: copy it before anything else runs.
    return QString::fromLatin1(get_pywb(gbk.constData(), kind));
}

} // namespace qv
