/*
 * Translates a VAT case into the codes the year exports write, by scanning a constant table from
 * top to bottom. An export first turns the customer's delivery kind into a letter with
 * Lieferbuchstabe, then passes it to Suchen with the UVA code, the VAT kind and the no-deduction
 * mark, and copies the codes from the row it gets back. The order of the rows is therefore part of
 * the logic, not just layout. Nothing here changes at run time, so calls need no set-up and do not
 * affect one another.
 */
#include "app/yearexport/Steuercodes.h"

namespace {

// Row by row as BMD and RZL number the VAT cases; the comment is the row number.
const TSteuercodeZeile kTabelle[] = {
    {1, maUmsatzsteuer, false, 0, 1, 2, 0, -1, "Umsatzsteuer"}, // 1
    {1, maVorsteuer, false, 0, 2, 1, 0, -1, "Vorsteuer"}, // 2
    {25, maVorsteuer, false, 0, 3, 0, 0, -1, "VSt §12/3 iVm Abs. 4 und 5"}, // 3
    {21, maVorsteuer, false, 0, 4, 0, 0, -1, "VSt f. igL neuer Fahrzeuge gem. Art. 2"}, // 4
    {5, maUmsatzsteuer, false, 0, 5, 2, 0, 1, "Ausfuhrlieferungen"}, // 5
    {50, maUmsatzsteuer, false, 'D', 6, 2, 3, 2, "Umsätze Dreiecksgeschäfte"}, // 6
    {10, maUmsatzsteuer, false, 0, 7, 2, 0, 2, "ig Lieferung"}, // 7
    {10, maVorsteuer, true, 0, 8, 3, 4, -1, "Aufw. ig Erwerb o. VSt-Abzug"}, // 8
    {10, maVorsteuer, false, 0, 9, 3, 0, -1, "Aufw. ig Erwerb m. VSt-Abzug"}, // 9
    {75, maUmsatzsteuer, false, 0, 9, 0, 0, -1, "Aufw. ig Erwerb m. VSt-Abzug"}, // 10
    {76, maVorsteuer, false, 0, 10, 0, 0, -1, "Erwerbe gem. Art. 3/8"}, // 11
    {77, maVorsteuer, false, 0, 11, 0, 0, -1, "Erwerbe gem. Art. 3/8, Art. 25/2"}, // 12
    {2, maUmsatzsteuer, false, 0, 12, 2, 18, -1, "Eigenverbrauch"}, // 13
    {6, maUmsatzsteuer, false, 0, 13, 2, 19, 1, "Lohnveredelung §6/1 Z 1 iVm §8"}, // 14
    {7, maUmsatzsteuer, false, 0, 14, 2, 20, 1, "Personenbeförderung §6/1 Z 2-6 sowie §23/5"}, // 15
    {8, maUmsatzsteuer, false, 0, 15, 2, 21, 1, "Grundstücksumsätze §6/1 Z 9"}, // 16
    {9, maUmsatzsteuer, false, 0, 16, 2, 22, 1, "Kleinunternehmer §6/1 Z 27"}, // 17
    {4, maUmsatzsteuer, false, 0, 17, 2, 13, 1, "Übrige Umsätze o. VSt-Abzug §6/1 Z_"}, // 18
    {15, maVorsteuer, true, 0, 18, 1, 6, -1, "Aufw. §19/1 Reverse Charge o. VSt-Abzug"}, // 19
    {15, maVorsteuer, false, 0, 19, 1, 5, -1, "Aufw. §19/1 Reverse Charge m. VSt-Abzug"}, // 20
    {5, maUmsatzsteuer, false, 0, 20, 0, 0, -1, "Umsätze grenzüb.DL §6 Ausfuhr (nicht ZMpflichtig)"}, // 21
    {21, maUmsatzsteuer, false, 0, 21, 2, 14, 1, "Umsätze §19/1b"}, // 22
    {44, maVorsteuer, true, 0, 22, 1, 25, -1, "Aufw. §19/1b o. VSt-Abzug"}, // 23
    {44, maVorsteuer, false, 0, 23, 1, 24, -1, "Aufw. §19/1b m. VSt-Abzug"}, // 24
    {19, maUmsatzsteuer, false, 0, 24, 2, 14, 1, "Umsätze §19/1c"}, // 25
    {46, maVorsteuer, true, 0, 25, 1, 6, -1, "Aufw. §19/1c o. VSt-Abzug"}, // 26
    {46, maVorsteuer, false, 0, 26, 1, 5, -1, "Aufw. §19/1c m. VSt-Abzug"}, // 27
    {16, maUmsatzsteuer, false, 0, 27, 2, 14, 1, "Umsätze §19/1a Bauleistungen"}, // 28
    {17, maVorsteuer, true, 0, 28, 1, 16, -1, "Aufw. §19/1a Bauleistungen o. VSt-Abzug"}, // 29
    {17, maVorsteuer, false, 0, 29, 1, 15, -1, "Aufw. §19/1a Bauleistungen m. VSt-Abzug"}, // 30
    {3, maUmsatzsteuer, false, 0, 30, 0, 0, -1, "Zusatzsteuer f. pausch. Landwirte"}, // 31
    {20, maUmsatzsteuer, false, 0, 31, 2, 2, 2, "Umsätze Art. 6/1 Z 4 sofern Lief. neuer Fzg.m.UID"}, // 32
    {15, maUmsatzsteuer, false, 0, 32, 2, 2, 2, "Umsätze Art. 6/1 Z 5 sofern Lief. neuer Fzg.o.UID"}, // 33
    {5, maVorsteuer, false, 0, 34, 4, 0, 5, "Einfuhrumsatzsteuer §12/1 Z2 lit. a"}, // 34
    {0, maVorsteuer, false, 0, 35, 0, 0, -1, "EUST lt. Abgabenkonto (U31)"}, // 35
    {6, maVorsteuer, false, 0, 36, 4, 23, 5, "EUST gesch. §12/1 Z 2 lit. b"}, // 36
    {30, maVorsteuer, false, 0, 37, 0, 0, -1, "VSt Berichtigung §12/10 u. 11"}, // 37
    {35, maVorsteuer, false, 0, 40, 0, 0, -1, "VSt Berichtigung §16 90 Umsätze §19/1 zweiter Satz"}, // 38
    {0, maKeine, false, 0, 41, 0, 0, -1, "VSt teilabzugsfähig"}, // 39
    {50, maVorsteuer, false, 0, 42, 1, 0, 0, "VSt nicht abzugsfähig"}, // 40
    {25, maUmsatzsteuer, false, 0, 43, 0, 0, -1, "Steuerschuld gem. §11/12 und 14, §16/2"}, // 41
    {57, maVorsteuer, false, 0, 44, 0, 0, -1, "VSt in KZ 066 §19/1 betreffend KFZ"}, // 42
    {58, maVorsteuer, false, 0, 45, 0, 0, -1, "VSt in KZ 066 §19/1 betreffend Gebäude"}, // 43
    {57, maVorsteuer, false, 0, 46, 0, 0, -1, "VSt in KZ 066 §19/1c betreffend KFZ"}, // 44
    {58, maVorsteuer, false, 0, 47, 0, 0, -1, "VSt in KZ 066 §19/1c betreffend Gebäude"}, // 45
    {57, maVorsteuer, false, 0, 48, 0, 0, -1, "VSt in KZ 066 sonst.Leist. betreffend KFZ"}, // 46
    {58, maVorsteuer, false, 0, 49, 0, 0, -1, "VSt in KZ 066 sonst.Leist. betreffend Gebäude"}, // 47
    {57, maVorsteuer, false, 0, 50, 0, 0, -1, "VSt in KZ 066 §19/1e betreffend KFZ"}, // 48
    {58, maVorsteuer, false, 0, 51, 0, 0, -1, "VSt in KZ 066 §19/1e betreffend Gebäude"}, // 49
    {18, maUmsatzsteuer, false, 0, 57, 2, 14, 1, "Umsätze §19/1d Schrott"}, // 50
    {45, maVorsteuer, true, 0, 58, 1, 27, -1, "Aufw. §19/1d Schrott o. VSt-Abzug"}, // 51
    {45, maVorsteuer, false, 0, 59, 1, 26, -1, "Aufw. §19/1d Schrott m. VSt-Abzug"}, // 52
    {27, maVorsteuer, false, 0, 60, 0, 0, -1, "VSt in KZ 060 betreffend KFZ"}, // 53
    {28, maVorsteuer, false, 0, 61, 0, 0, -1, "VSt in KZ 061 betreffend Gebäude"}, // 54
    {47, maVorsteuer, false, 0, 62, 0, 0, -1, "VSt in KZ 065 igE betreffend KFZ"}, // 55
    {48, maVorsteuer, false, 0, 63, 0, 0, -1, "VSt in KZ 065 igE betreffend Gebäude"}, // 56
    {99, maUmsatzsteuer, false, 0, 64, 2, 0, -1, "NICHT STEUERBARE Umsätze §19/1"}, // 57
    {0, maKeine, false, 0, 65, 0, 0, -1, "Eigenverbrauch Ausfuhrlieferungen"}, // 58
    {0, maKeine, false, 0, 66, 0, 0, -1, "Eigenverbrauch Lohnveredelung"}, // 59
    {0, maKeine, false, 0, 67, 0, 0, -1, "Eigenverbrauch Personenbeförderung"}, // 60
    {0, maKeine, false, 0, 68, 0, 0, -1, "Eigenverbrauch Umsätze Art. 6/1 Zeile 4"}, // 61
    {0, maKeine, false, 0, 69, 0, 0, -1, "Eigenverbrauch Umsätze Art. 6/1 Zeile 5"}, // 62
    {0, maKeine, false, 0, 70, 0, 0, -1, "Eigenverbrauch Grundstücksumsätze"}, // 63
    {0, maKeine, false, 0, 71, 0, 0, -1, "Eigenverbrauch Kleinunternehmer"}, // 64
    {2, maUmsatzsteuer, false, 0, 72, 2, 18, -1, "Eigenverbrauch übrige Umsätze"}, // 65
    {0, maKeine, false, 0, 73, 0, 0, -1, "Eigenverbrauch ig Lieferung"}, // 66
    {50, maUmsatzsteuer, false, 'R', 77, 2, 0, 3, "Umsätze sonst. Leistungen EU (ZM-pflichtig)"}, // 67
    {15, maVorsteuer, true, 0, 78, 0, 0, -1, "Aufw. sonst. Leistungen EU o. VSt-Abzug"}, // 68
    {15, maVorsteuer, false, 0, 79, 5, 0, -1, "Aufw. sonst. Leistungen EU m. VSt-Abzug"}, // 69
    {99, maVorsteuer, false, 0, 80, 1, 0, 0, "Aufwand nicht steuerbar"}, // 70
    {0, maKeine, false, 0, 81, 2, 0, 0, "Umsatz nicht steuerbar"}, // 71
    {99, maUmsatzsteuer, false, 0, 82, 2, 0, 0, "Umsätze DL nicht steuerbar (nicht ZM-pflichtig)"}, // 72
    {22, maUmsatzsteuer, false, 0, 87, 2, 14, 1, "Umsätze §19/1e"}, // 73
    {23, maUmsatzsteuer, false, 0, 87, 2, 14, 1, "Umsätze §19/1e"}, // 74
    {49, maVorsteuer, true, 0, 88, 1, 6, -1, "Aufw. §19/1e o. VSt-Abzug"}, // 75
    {49, maVorsteuer, false, 0, 89, 1, 5, -1, "Aufw. §19/1e m. VSt-Abzug"}, // 76
    {51, maVorsteuer, true, 0, 88, 1, 6, -1, "Aufw. §19/1e o. VSt-Abzug"}, // 77
    {51, maVorsteuer, false, 0, 89, 1, 5, -1, "Aufw. §19/1e m. VSt-Abzug"}, // 78
    {16, maVorsteuer, true, 0, 92, 1, 8, -1, "Dreiecksgeschäft o. VSt-Abzug"}, // 79
    {16, maVorsteuer, false, 0, 93, 1, 7, -1, "Dreiecksgeschäft m. VSt-Abzug"}, // 80
    {0, maKeine, false, 0, 99, 0, 0, -1, "Umbuchungen nicht steuerbar"}, // 81
};
// Stops the build when a row is added or dropped without changing this number, so the count in the
// header and the row numbers in the comments get looked at too. It checks the count alone: a
// swapped row or a key used twice still compiles.
static_assert(std::size(kTabelle) == 81);

} // namespace

namespace Steuercodes {

// A view of the static array, not a copy. It stays valid as long as the program runs, takes its
// length from the array and gives read access only.
std::span<const TSteuercodeZeile> Tabelle() { return kTabelle; }

// UVA code, VAT kind and no-deduction mark must match exactly; the letter counts only where the
// row has one. Code 50 with output tax shows it: "D" finds row 6 (RZL 2, special code 3,
// percentage 2), "R" finds row 67 (RZL 2, special code 0, percentage 3), and "W" finds nothing, as
// no row without a letter has that key. The result points into the static table, so the caller
// neither frees it nor has to copy it.
const TSteuercodeZeile* Suchen(int uvaCode, TMwstart mwstArt, bool nichtVstAbzug, QChar buchstabe)
{
    // Moving rows can change results. Code 5 with output tax and no mark fits rows 5 and 21; row 5
    // comes first and gives RZL code 2 with percentage 1. With row 21 ahead of it, the same
    // booking would get code 0 and the percentage of its journal line.
    for (const TSteuercodeZeile& z : kTabelle)
        if (z.uvaCode == uvaCode && z.mwstArt == mwstArt && z.nichtVstAbzug == nichtVstAbzug
            && (z.buchstabe == 0 || QChar(QLatin1Char(z.buchstabe)) == buchstabe))
            return &z;
    // Callers must expect this. The rows with the no-deduction mark are all input tax, so output
    // tax with the mark set ends here, as does input tax with the mark under code 1. The RZL
    // export then reports the case and writes zeros.
    return nullptr;
}

// Each kind gets a letter, but it matters only for code 50 with output tax, since rows 6 and 67
// are the only ones that carry one.
QChar Lieferbuchstabe(TKUUIDLieferart art)
{
    switch (art) {
    case lkDreiecksgeschaeft: return u'D';
    case lkReverseCharge: return u'R';
    // No row carries "W", so it fits only rows without a letter. A delivery kind added to the enum
    // lands here without any notice from the compiler.
    default: return u'W';
    }
}

} // namespace Steuercodes
