/*
** libqvpy: pinyin codes of GBK text.
**
** get_pywb(Text, Kind) turns the zero-terminated GBK text Text into a code of upper-case pinyin
** letters: each Chinese character's whole syllable when Kind is 1, its initial for any other Kind.
** ASCII letters and digits are kept (upper-cased), full-width letters and digits are kept as they
** are, numbered symbols give their digits and Greek letters their Latin spelling; everything else
** is dropped. The code is cut to its first 20 characters.
**
** The result is never NULL: an empty or NULL Text, or one with nothing to code, gives "". It points
** into a buffer the library owns, one per thread, valid until that thread's next call; copy it at
** once and never free it. The function keeps no other state, reports no errors and throws nothing.
*/
#ifndef QVPY_H
#define QVPY_H

#define QVPY_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

QVPY_API const char *get_pywb(const char *Text, int Kind);

#ifdef __cplusplus
}
#endif

#endif /* QVPY_H */
