#!/usr/bin/env python3
"""Writes pinyin/PyTables.h: the syllable list and the character table of libqvpy.

Readings come from the Unihan database (Debian package unicode-data,
/usr/share/unicode/Unihan_Readings.txt.bz2); GBK codes are decoded with the C library's iconv, the
converter the program itself uses. The output is committed, so building needs neither.

    python3 pinyin/gen/make_tables.py [Unihan_Readings.txt.bz2] > pinyin/PyTables.h
"""

import bz2
import ctypes
import ctypes.util
import re
import sys
import unicodedata

# Numbered from 1. The places of "ji" (92), "qiao" (127) and "yao" (206) are odd, but the codes the
# program has stored were built from this order, so it stays as it is.
SYLLABLES = """
a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang cao ce
ceng cha chai chan chang chao che chen cheng chi chong chou chu chuai chuan chuang chui chun chuo ci cong
cou cu cuan cui cun cuo da dai dan dang dao de deng di dian diao die ding diu dong dou du duan dui dun duo
e en er fa fan fang fei fen feng fu fou ga gai gan gang gao ge ji gen geng gong gou gu gua guai guan guang
gui gun guo ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo jia jian jiang
qiao jiao jie jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan
kuang kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu long lou lu luan
lue lun luo ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu na nai nan nang nao
ne nei nen neng ni nian niang niao nie nin ning niu nong nu nuan nue yao nuo o ou pa pai pan pang pao pei
pen peng pi pian piao pie pin ping po pou pu qi qia qian qiang qie qin qing qiong qiu qu quan que qun ran
rang rao re ren reng ri rong rou ru ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang
shao she shen sheng shi shou shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun suo ta
tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo
wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan yang ye yi yin ying yo yong you yu
yuan yue yun za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu
zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo
""".split() + [""] + "ei m n dia cen nou jv qv xv lv nv".split()

# Readings fixed whatever the source says.
FIXED = {"中": "zhong", "国": "guo", "张": "zhang", "长": "zhang", "行": "hang", "乐": "le",
         "的": "de", "一": "yi", "亍": "chu",
         # Readings of surnames and place names that an address book sorts by.
         "曾": "zeng", "厦": "xia"}

# Fields in the order their readings are tried: the customary reading first, then the dictionaries.
FIELDS = ("kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin", "kHanyuPinlu")

LEADS = range(0x81, 0xFF)
TRAILS = range(0x40, 0xFF)


def plain(reading):
    """Toneless syllable with ü written v; the list spells lüe and nüe as lue and nue."""
    s = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    s = "".join(c for c in s if not unicodedata.combining(c))
    return {"lve": "lue", "nve": "nue"}.get(s, s)


def readings(path):
    """Code point -> its readings, in field order, without repeats."""
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            cp, field, value = line.rstrip("\n").split("\t", 2)
            if field in FIELDS:
                # Dictionary fields carry "page.position:reading,reading ..."; kHanyuPinlu "reading(count)".
                words = [re.sub(r"\(\d+\)$", "", w.split(":")[-1]) for w in value.split()]
                words = [r for w in words for r in w.split(",")]
                fields.setdefault(int(cp[2:], 16), {})[field] = words
    result = {}
    for cp, by_field in fields.items():
        seen = []
        for field in FIELDS:
            for r in by_field.get(field, []):
                p = plain(r)
                if p and p not in seen:
                    seen.append(p)
        result[cp] = seen
    return result


class Iconv:
    def __init__(self, to, frm):
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_void_p),
                                                   ctypes.POINTER(ctypes.c_size_t)] * 2
        libc.iconv.restype = ctypes.c_size_t
        self.libc = libc
        self.cd = libc.iconv_open(to.encode(), frm.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            sys.exit("iconv cannot convert %s to %s" % (frm, to))

    def __call__(self, data):
        self.libc.iconv(self.cd, None, None, None, None)
        src = ctypes.create_string_buffer(data, len(data))
        dst = ctypes.create_string_buffer(16)
        sp, dp = ctypes.c_void_p(ctypes.addressof(src)), ctypes.c_void_p(ctypes.addressof(dst))
        sl, dl = ctypes.c_size_t(len(data)), ctypes.c_size_t(16)
        r = self.libc.iconv(self.cd, ctypes.byref(sp), ctypes.byref(sl), ctypes.byref(dp), ctypes.byref(dl))
        if r == ctypes.c_size_t(-1).value or sl.value:
            return None
        return dst.raw[:16 - dl.value].decode("utf-32-be")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/Unihan_Readings.txt.bz2"
    numbers = {s: i + 1 for i, s in enumerate(SYLLABLES) if s}
    assert len(SYLLABLES) == 405 and len(numbers) == 404 and SYLLABLES[393] == ""
    source = readings(path)
    decode = Iconv("UTF-32BE", "GBK")
    fixed = {}
    for ch, syl in FIXED.items():
        code = ch.encode("gbk")
        fixed[(code[0], code[1])] = numbers[syl]

    cells, misses = [], []
    for lead in LEADS:
        for trail in TRAILS:
            number = fixed.get((lead, trail), 0)
            text = decode(bytes((lead, trail))) if trail != 0x7F else None
            if not number and text and len(text) == 1:
                # Compatibility ideographs read as the character they stand for.
                canon = unicodedata.normalize("NFD", text)
                for cp in dict.fromkeys((ord(text), ord(canon) if len(canon) == 1 else ord(text))):
                    number = next((numbers[r] for r in source.get(cp, []) if r in numbers), 0)
                    if number or cp in source:
                        break
                if not number and ord(text) in source:
                    misses.append("%02X%02X %s %s" % (lead, trail, text, " ".join(source[ord(text)])))
            cells.append(number)
    assert len(cells) == 24066

    out = sys.stdout
    out.write("// Generated by gen/make_tables.py from the Unihan readings; do not edit.\n")
    out.write("// %d of %d cells have a syllable.\n" % (sum(1 for c in cells if c), len(cells)))
    out.write("// clang-format off\n#pragma once\n\nnamespace qvpy {\n\n")
    out.write("inline constexpr int kSyllableCount = 405;\n")
    out.write("inline constexpr int kCharRows = 126;  // lead bytes 0x81 to 0xFE\n")
    out.write("inline constexpr int kCharCells = 191; // trail bytes 0x40 to 0xFE\n\n")
    out.write("// Syllables by number; entry 0 is unused and entry 394 empty.\n")
    out.write("inline constexpr char kSyllables[kSyllableCount + 1][7] = {\n    \"\",")
    for i, s in enumerate(SYLLABLES):
        out.write("\n    " if i % 12 == 0 else " ")
        out.write('"%s",' % s)
    out.write("\n};\n\n")
    out.write("// Syllable number of each two-byte code, 0 for none; row by row from lead 0x81, trail 0x40.\n")
    out.write("inline constexpr unsigned short kCharTable[kCharRows * kCharCells] = {\n")
    for r in range(0, len(cells), 191):
        row = cells[r:r + 191]
        out.write("    // %02X\n" % (0x81 + r // 191))
        for i in range(0, len(row), 16):
            out.write("    " + " ".join("%d," % c for c in row[i:i + 16]) + "\n")
    out.write("};\n\n} // namespace qvpy\n")
    for m in misses:
        print("no listed reading: " + m, file=sys.stderr)


if __name__ == "__main__":
    main()
