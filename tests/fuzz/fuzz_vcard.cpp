// libFuzzer entry for the vCard reader: any bytes, decoded as the import decodes a file, read card by
// card; the fields read then go through the writer and are read back once more.
#include "Text.h"
#include "VCardDriver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = qv::decodeUtf8OrGbk(bytes);

    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line);
    }
    qv::TVCard card;
    card.parse(lines);

    qv::TnewCard writer;
    for (int variant : {0, qv::kVCardVariantWandoujia, qv::kVCardVariant91}) {
        writer.Clear();
        const std::pair<const char *, QVariant> fields[] = {
            {"ClientName", card.clientName()},
            {"Email", card.email},
            {"COName", card.organisation},
            {"COHeadship", card.title},
            {"Birthday", card.birthday},
            {"ClientSex", card.gender},
            {"COTel", card.workPhone},
            {"COFax", card.fax},
            {"MobileTel", card.mobilePhone},
            {"COWeb", card.url},
            {"Remark", card.note},
            {"QQ", card.qq},
            {"ClassView", card.groups},
            {"MSN", card.msn},
            {"COAddress", card.workAddress.street},
            {"HomeAddress", card.homeAddress.street},
            {"HomeTel", card.homePhone},
        };
        for (const auto &[name, value] : fields)
            qv::AssignVCardField(writer, QString::fromLatin1(name), value, variant);
        writer.FormatProperties(variant);
        qv::TVCard again;
        again.parse(writer.GetVCardLines());
        // Every card the writer makes reads back with VERSION as its first known line.
        if (again.properties().empty() || again.properties().front().name != QLatin1String("VERSION"))
            __builtin_trap();
    }
    return 0;
}
