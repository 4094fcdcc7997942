// Text at the edges: GBK bytes where a file or an interface defines bytes, UTF-8 everywhere else.
#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// GBK bytes of a text; characters GBK lacks become "?".
QByteArray toGbk(const QString &text);
// GB2312 bytes of a text (the text-message service's code page); characters it lacks become "?".
QByteArray toGb2312(const QString &text);
// Text of GBK bytes; invalid sequences become U+FFFD.
QString fromGbk(const QByteArray &bytes);
// True when the bytes are well-formed UTF-8 (plain ASCII counts as UTF-8).
bool isUtf8(QByteArrayView bytes);
// Decodes file bytes: UTF-8 (a BOM is dropped) when they are valid UTF-8, else GBK.
QString decodeUtf8OrGbk(const QByteArray &bytes);
// The GBK code of one character (lead byte << 8 | trail byte), the byte itself for ASCII, 0 when GBK
// lacks it. Table-driven, safe from any thread.
unsigned gbkCode(char32_t ch);

} // namespace qv
