// The calendar's festival store: festivals on fixed Gregorian dates, on fixed lunar dates and on the
// n-th or last weekday of a month, and background marks of the same three kinds.
#pragma once

#include "HvColors.h"
#include "HvLunar.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

// One row of a festival list: "MMDD=name" (marks: the bare key) and its colour.
struct TFestivalRow {
    QString text;
    TColor color = 0; // a row without a colour counts as black
    bool operator==(const TFestivalRow &) const = default;
};
using TFestivalRows = QList<TFestivalRow>;

// Rows of plain texts, each with colour 0 (the stored settings keep no colours).
TFestivalRows FestivalRows(const QStringList &texts);

struct TFestival {
    QString name;            // empty when none
    TColor color = kNoColor; // -1 when none
};

class TFestivalList {
public:
    enum Kind { fkSolar = 0, fkLunar = 1, fkWeek = 2 };

    // With the built-in festival rows; the mark lists start empty.
    TFestivalList();

    // Every list is kept sorted. Setting one copies the given rows and colours.
    const TFestivalRows &SolarFestivals() const { return m_lists[0]; }
    const TFestivalRows &LunarFestivals() const { return m_lists[1]; }
    const TFestivalRows &WeekFestivals() const { return m_lists[2]; }
    const TFestivalRows &SolarMarks() const { return m_lists[3]; }
    const TFestivalRows &LunarMarks() const { return m_lists[4]; }
    const TFestivalRows &WeekMarks() const { return m_lists[5]; }
    void setSolarFestivals(const TFestivalRows &rows) { setList(0, rows); }
    void setLunarFestivals(const TFestivalRows &rows) { setList(1, rows); }
    void setWeekFestivals(const TFestivalRows &rows) { setList(2, rows); }
    void setSolarMarks(const TFestivalRows &rows) { setList(3, rows); }
    void setLunarMarks(const TFestivalRows &rows) { setList(4, rows); }
    void setWeekMarks(const TFestivalRows &rows) { setList(5, rows); }

    // Replaces the row of `key` in the list of `kind` by key=name; false (and nothing changed) for an
    // unknown kind, an empty key or a name that is empty after trimming.
    bool AddFestival(int kind, const QString &key, TColor color, const QString &name);

    TFestival SolarFestival(TDateTime x) const;
    TFestival LunarFestival(const LunarDateRecord &r) const;
    TFestival WeekFestival(TDateTime x) const;
    TColor SolarMark(TDateTime x) const;
    TColor LunarMark(const LunarDateRecord &r) const;
    TColor WeekMark(TDateTime x) const;

    // Copies the rows and colours of the other list's six lists.
    void Assign(const TFestivalList &other);

    // Called after every change, so the owning control repaints.
    std::function<void()> onChange;

private:
    void setList(int index, const TFestivalRows &rows);
    void changed() const;

    TFestivalRows m_lists[6];
};

// Weeks from a day to the end of its month: 1 in the last seven days.
int WeeksFromMonthEnd(TDateTime x);

// All festival names of a day joined by blanks, in the colour of the first one found: New Year's Eve
// style rows ("MM00") when the next day opens a lunar month, then the lunar, solar and week rows.
TFestival FestivalText(TDateTime x, const TFestivalList &list);

// Background colour of a day from the lunar, else the solar, else the week marks; -1 when none.
TColor MarkColor(TDateTime x, const TFestivalList &list);

} // namespace qv
