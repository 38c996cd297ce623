#pragma once
// The options of BMD's exports that the BMD interfaces share: "BMD.cfg" and its section
// "Default", and the fillers of their number fields.

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstdint>

class TVtlBewImportLine;

// The options of section "Default" and the sections of fixed cost centres and profit centres.
struct TBmdKonfig {
    // Account length at which a "+" goes after the third digit ("Quendritz" of the NTCS export);
    // 1 in "EBMode": opening balances before the fiscal year carried over.
    int quendritz = 0, ebMode = 0;
    bool kstIgnorieren = false, ktrIgnorieren = false, ktrIstPrf = false, fibukreisIstPrf = false, mwstAusStamm = false;
    bool windows = false, utf8 = false, extBelegIgnorieren = false;
    QString kstIstPrf, kontoFilter, umbuchungsBelegart, nichtSteuerbar;
    bool splitTauschen = true, trotzSteuer = false, ohneGegenKonto = true, resort = false;
    int prfLaenge = 0, kstLaenge = 0, ktrLaenge = 0, kelmsprung = 0, legacy = 0, einzieher = 0, hausbank = 1;
    int belegOhneNull = 1, valutaIstRechnung = 1, headerIgnore = 0, sachkontoStellen = 0;
    // The regrouping's account ranges: group 1 and 2, two ranges each, bounds inclusive.
    int64_t gruppen[2][2][2] = {};
    QString resortFile2;
    QHash<QString, QString> kstFixiert, ktrToPrf;

    // The settings of the input file's "BMD.cfg" (see Bmd::KonfigDatei); all defaults without one.
    explicit TBmdKonfig(const QString& eingabe);
};

namespace Bmd {
// "BMD.cfg" for an input file: the input's own name with ".cfg", "BMD.cfg" beside it, then in the
// program folder; names compared case-insensitively. Empty when there is none (all defaults).
QString KonfigDatei(const QString& eingabe);
// The text without its leading zeros.
QString OhneNullen(const QString& t);
// A non-empty text shorter than breite filled with "0" on the left; otherwise unchanged.
QString Auffuellen(const QString& t, int breite);
// A cash-book payment names the invoice it pays: the personal account's movements from its last
// one back, the first whose receipt number is the line's invoice number and that has an open
// item not ending in "_", give the line that item's number and date. False for G/L accounts,
// unknown accounts and no match.
bool KassaOP(const QString& kontoNr, TVtlBewImportLine& l);
} // namespace Bmd
