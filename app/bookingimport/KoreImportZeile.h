#pragma once
// The text form of a cost line of a booking file: record type "K" (a cost line of the J line
// before it) and "X" (a stand-alone cost line, a cost voucher of its own). Fields followed by a
// TAB as in a J line; dates "dd.mm.yyyy", amounts with a comma or a point; codes of the cost
// master data as text. An empty field is no value.

#include <QtCore/QStringList>

#include <array>

class TKoreBewegung;
class TKontoBewegung;

namespace KoreImportZeile {

enum Feld : int {
    Satzart = 1,   // "K" or "X"
    Lfnd_Nr,
    Datum,         // the cost period's date; empty: the movement's (K) or the document date (X)
    Belegdatum,    // X: the cost voucher's date
    Belegnummer,   // X: the cost voucher's number
    Kostenstelle,
    Profitcenter,
    Kostenart,
    Kostentraeger,
    Waehrung,      // empty: the movement's currency (K) or the client's home currency (X)
    Betrag,        // in the transaction currency
    Betrag_Inland, // in the book currency; empty: Betrag
    Menge,
    KoartTyp,      // "F" fixed, "V" variable; empty: the cost type's
    Buchungstext,  // X: the cost voucher's text
    Zusatzfeld1,
    Zusatzfeld2,
    Seite,         // K: "S" the line belongs to the debit movement, "H" to the credit movement, empty: the G/L side
};
constexpr int AnzahlFelder = Seite;
// The fields' names, by field number less one (the names of the standard layout's columns).
inline constexpr std::array<const char*, AnzahlFelder> FeldNamen {
    "Satzart", "Lfnd_Nr", "Datum", "Belegdatum", "Belegnummer", "Kostenstelle", "Profitcenter", "Kostenart", "Kostentraeger",
    "Waehrung", "Betrag", "Betrag_Inland", "Menge", "KoartTyp", "Buchungstext", "Zusatzfeld1", "Zusatzfeld2", "Seite"};

// The field of a line split at its TABs (empty beyond its end).
QString Wert(const QStringList& felder, Feld f);

// The cost movement a line describes, a template that is never stored itself: its codes looked up
// (a missing one raises "<Art> <code> nicht gefunden!"), its amount in three parts. kb is the
// account movement of a K line (none for X).
void Vorlage(const QStringList& felder, TKontoBewegung* kb, TKoreBewegung& q);

} // namespace KoreImportZeile
