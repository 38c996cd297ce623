#pragma once
// The limits of the spreadsheet file format: a cell it cannot hold is an error that names the
// cell, never a cell the writer drops while the export reports success. Header only, so every
// writer of workbooks (the list export, the evaluation export) checks the same way.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdint>

namespace XlsxGrenzen {

constexpr int64_t MaxZeilen = 1048576;
constexpr int64_t MaxSpalten = 16384;
constexpr int64_t MaxText = 32767;

// "A1", "XFD1048576"; row and col count from 0 (inside the limits).
inline QString ZellName(int64_t row, int64_t col)
{
    QString spalte;
    for (int64_t c = col + 1; c > 0; c = (c - 1) / 26)
        spalte.prepend(QChar(u'A' + char16_t((c - 1) % 26)));
    return spalte + QString::number(row + 1);
}

inline void PruefeZelle(int64_t row, int64_t col)
{
    if (row < 0 || row >= MaxZeilen)
        throw EInOutError(QStringLiteral("Zeile %1 liegt außerhalb der Tabelle: ein Blatt fasst höchstens %2 Zeilen.")
                              .arg(row + 1)
                              .arg(MaxZeilen));
    if (col < 0 || col >= MaxSpalten)
        throw EInOutError(QStringLiteral("Spalte %1 liegt außerhalb der Tabelle: ein Blatt fasst höchstens %2 Spalten.")
                              .arg(col + 1)
                              .arg(MaxSpalten));
}

inline void PruefeText(int64_t row, int64_t col, const QString& text)
{
    PruefeZelle(row, col);
    const qsizetype zeichen = text.toUcs4().size();
    if (zeichen > MaxText)
        throw EInOutError(QStringLiteral("Der Text der Zelle %1 hat %2 Zeichen; eine Zelle fasst höchstens %3.")
                              .arg(ZellName(row, col))
                              .arg(zeichen)
                              .arg(MaxText));
}

inline void PruefeZahl(int64_t row, int64_t col, double wert)
{
    PruefeZelle(row, col);
    if (!std::isfinite(wert))
        throw EInOutError(QStringLiteral("Die Zelle %1 soll keine Zahl halten (%2); die Tabelle kann sie nicht speichern.")
                              .arg(ZellName(row, col), std::isnan(wert) ? QStringLiteral("NaN") : QStringLiteral("unendlich")));
}

// What the writer answered for a cell: anything but success is an error of the export.
inline void Geschrieben(lxw_error e, int64_t row, int64_t col)
{
    if (e != LXW_NO_ERROR)
        throw EInOutError(QStringLiteral("Die Zelle %1 kann nicht geschrieben werden: %2")
                              .arg(ZellName(row, col), QString::fromUtf8(lxw_strerror(e))));
}

} // namespace XlsxGrenzen
