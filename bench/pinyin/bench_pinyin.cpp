// Initials of 100,000 generated Chinese names: get_pywb, the program's GetPinyinCode (with the
// UTF-8 to GBK step) and ICU's Han-Latin transliterator on the same names, with the speed-up over
// ICU printed at the end of the run.
#include "Pinyin.h"
#include "Text.h"
#include "qvpy.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNames = 100000;

struct Names {
    std::vector<QString> text;
    std::vector<QByteArray> gbk;
    std::vector<icu::UnicodeString> icu;
};

// Common surnames (a few double ones) and given-name characters; one or two given characters.
const Names &names() {
    static const Names n = [] {
        const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹"
                                                "彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈"
                                                "姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯"
                                                "龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
        const QStringList doubles = {QStringLiteral("欧阳"), QStringLiteral("司马"), QStringLiteral("诸葛"),
                                     QStringLiteral("上官"), QStringLiteral("东方")};
        const QString given = QStringLiteral(
            "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文辉力鹏飞宇浩然子轩梓涵欣怡思雨博文嘉琪"
            "志强春梅海燕红玉凤兵东晓玲慧颖婷雪琳晨阳佳俊峰永健世荣家乐天翔宏亮成龙德胜金宝福来长生行长");
        std::mt19937 rng(20240601);
        Names out;
        out.text.reserve(kNames);
        for (int i = 0; i < kNames; ++i) {
            QString name = rng() % 50 == 0 ? doubles[int(rng() % doubles.size())]
                                           : QString(surnames[int(rng() % surnames.size())]);
            const int count = 1 + int(rng() % 2);
            for (int k = 0; k < count; ++k)
                name += given[int(rng() % given.size())];
            out.text.push_back(name);
            out.gbk.push_back(qv::toGbk(name));
            out.icu.push_back(icu::UnicodeString::fromUTF8(name.toStdString()));
        }
        return out;
    }();
    return n;
}

void BM_GetPywbInitials(benchmark::State &state) {
    const auto &gbk = names().gbk;
    for (auto _ : state)
        for (const QByteArray &name : gbk)
            benchmark::DoNotOptimize(get_pywb(name.constData(), 3));
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_GetPywbInitials);

// The floor: one load from a flat table of 2-byte codes per character, no call and no output.
void BM_FlatTableFloor(benchmark::State &state) {
    static std::vector<unsigned char> initials(65536, 'Z');
    const auto &gbk = names().gbk;
    for (auto _ : state)
        for (const QByteArray &name : gbk) {
            const auto *p = reinterpret_cast<const unsigned char *>(name.constData());
            unsigned sum = 0;
            for (; *p; p += 2)
                sum += initials[p[0] << 8 | p[1]];
            benchmark::DoNotOptimize(sum);
        }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_FlatTableFloor);

void BM_GetPinyinCodeInitials(benchmark::State &state) {
    const auto &text = names().text;
    for (auto _ : state)
        for (const QString &name : text)
            benchmark::DoNotOptimize(qv::GetPinyinCode(name, 3));
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_GetPinyinCodeInitials)->Unit(benchmark::kMillisecond);

// Han-Latin writes "zhāng sān": the initial is the first letter of each word, tone mark dropped.
char latinInitial(UChar32 c) {
    switch (c) {
    case u'ā':
    case u'á':
    case u'ǎ':
    case u'à':
        return 'A';
    case u'ē':
    case u'é':
    case u'ě':
    case u'è':
        return 'E';
    case u'ō':
    case u'ó':
    case u'ǒ':
    case u'ò':
        return 'O';
    default:
        return c < 0x80 ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c) : '?';
    }
}

void BM_IcuHanLatinInitials(benchmark::State &state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> hanLatin(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        state.SkipWithError(u_errorName(status));
        return;
    }
    const auto &icuNames = names().icu;
    std::string initials;
    for (auto _ : state)
        for (const icu::UnicodeString &name : icuNames) {
            icu::UnicodeString latin(name);
            hanLatin->transliterate(latin);
            initials.clear();
            bool wordStart = true;
            for (int32_t i = 0; i < latin.length(); i = latin.moveIndex32(i, 1)) {
                UChar32 c = latin.char32At(i);
                if (c == ' ') {
                    wordStart = true;
                } else if (wordStart) {
                    initials += latinInitial(c);
                    wordStart = false;
                }
            }
            benchmark::DoNotOptimize(initials.data());
        }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_IcuHanLatinInitials)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the time per name of each run and the speed-up over ICU.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred && run.iterations > 0)
                m_nsPerName[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * nsPerUnit(run.time_unit) / kNames;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto icu = m_nsPerName.find("BM_IcuHanLatinInitials");
        for (const auto &[name, ns] : m_nsPerName) {
            std::printf("%-28s %12.2f ns a name", name.c_str(), ns);
            if (icu != m_nsPerName.end() && name != icu->first)
                std::printf("   %8.0f x faster than ICU Han-Latin", icu->second / ns);
            std::printf("\n");
        }
    }

private:
    static double nsPerUnit(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }
    std::map<std::string, double> m_nsPerName;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    names(); // generated before any timing
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
