// The RZL layout: "Journal.csv" (";", dates "ddmmyyyy") with an RZL booking kind per line, and
// "Sachkonto.csv" holding only its header and the technical contra account.

#include "app/yearexport/BilanzExport.h"

#include "app/yearexport/Steuercodes.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"

namespace {

// Must equal the number of headings in BuchungsKopfSchreiben. Each journal line starts as this
// many empty fields and is then filled by index, so a column added there needs this count and the
// indexes behind it changed as well.
constexpr int kJournalSpalten = 37;
// Likewise the number of headings in KontenKopfSchreiben.
constexpr int kKontenSpalten = 30;

// Asks a fresh movement, not one read from the journal, for the domestic currency, so it also
// serves opening lines. Without a currency the column stays empty.
QString waehrungsName()
{
    TKontoBewegung kb;
    TWaehrung* w = kb.LWaehrung_Inland();
    return w ? w->LBezeichnung().trimmed() : QString();
}

// Rounds to the nearest whole number, halves away from zero: 20.00 gives "20", 12.50 gives "13".
QString ganzzahl(Currency c) { return QString::number(qRound64(double(c.Raw()) / double(Currency::Scale))); }

} // namespace

// Qt reads the month from capital MM; lower-case mm stands for minutes.
QString TRZLExport::DatumsFormat() const { return QStringLiteral("ddMMyyyy"); }

// A number outside 0 to 3 gives a null string.
QString TRZLExport::DateiName(int art) const
{
    switch (art) {
    case 0: return QStringLiteral("Sachkonto.csv");
    case 1: return QStringLiteral("Journal.csv");
    case 2: return QStringLiteral("Anlage.csv");
    case 3: return QStringLiteral("RZL.cfg");
    default: return QString();
    }
}

void TRZLExport::KontenKopfSchreiben()
{
    ZeileAusgeben({QStringLiteral("Kontonummer"), QStringLiteral("Externe Kontonummer"), QStringLiteral("Kontenart"), QStringLiteral("Währung"),
                   QStringLiteral("1. Textzeile"), QStringLiteral("2. Textzeile"), QStringLiteral("Kostenstelle"), QStringLiteral("Kostenart"),
                   QStringLiteral("Kostenträger"), QStringLiteral("KER - Gliederung"), QStringLiteral("RLG - Gliederung Soll"),
                   QStringLiteral("RLG - Gliederung Haben"), QStringLiteral("bisherige Gliederung Soll"), QStringLiteral("bisherige Gliederung Haben"),
                   QStringLiteral("Bilanz - /GuV - Kreis"), QStringLiteral("USt - Land"), QStringLiteral("USt - Code"), QStringLiteral("USt - Sondercode"),
                   QStringLiteral("USt - Prozentsatz"), QStringLiteral("Skontokreis"), QStringLiteral("OP - Verwaltung"),
                   QStringLiteral("Eröffnung bei Jahresübernahme"), QStringLiteral("Kennziffer E1a"), QStringLiteral("Betriebskreis"),
                   QStringLiteral("Dienstleistungsnummer"), QStringLiteral("Dienstleistungsexport"), QStringLiteral("VSt betr. KFZ (KZ 027)"),
                   QStringLiteral("VSt betr. Geb. (KZ 028)"), QStringLiteral("Kennziffer K1"), QStringLiteral("Kennziffer E6")});
}

void TRZLExport::TechnischesGegenkontoSchreiben()
{
    // In the file's own 30 columns: the number and its text.
    QStringList f;
    for (int i = 0; i < kKontenSpalten; ++i)
        f << QString();
    f[0] = FKonto9999;
    f[4] = QStringLiteral("techn. Gegenkonto");
    ZeileAusgeben(f);
}

void TRZLExport::BuchungsKopfSchreiben()
{
    ZeileAusgeben({QStringLiteral("Kontonummer"), QStringLiteral("Gegenkonto"), QStringLiteral("OP-Nummer"), QStringLiteral("Beleg-Datum"),
                   QStringLiteral("Valuta-Datum"), QStringLiteral("Währung"), QStringLiteral("Sollbetrag"), QStringLiteral("Habenbetrag"),
                   QStringLiteral("Steuerbetrag"), QStringLiteral("Fremdwährung"), QStringLiteral("Fremdwährung-Sollbetrag"),
                   QStringLiteral("Fremdwährung-Habenbetrag"), QStringLiteral("Kostenstelle"), QStringLiteral("Belegkreis"), QStringLiteral("Belegnummer"),
                   QStringLiteral("USt-Land"), QStringLiteral("USt-Prozentsatz"), QStringLiteral("USt-Code"), QStringLiteral("USt-Sondercode"),
                   QStringLiteral("Buchungsart"), QStringLiteral("Abweichende Zahlungsfrist"), QStringLiteral("Abweichende Skontofrist"),
                   QStringLiteral("Abw. Skontoprozentsatz"), QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext 2. Zeile"),
                   QStringLiteral("UID-Nummer"), QStringLiteral("Dienstleistungsnummer"), QStringLiteral("Dienstleistungsland"),
                   QStringLiteral("Dienstleistungsexport"), QStringLiteral("DMS-Schlüssel"), QStringLiteral("Kostenträger"),
                   QStringLiteral("Fremdbelegnummer"), QStringLiteral("Wert 1"), QStringLiteral("Wert 2"), QStringLiteral("Mahnsperre"),
                   QStringLiteral("Zahlungsreferenz"), QStringLiteral("Belegpfad")});
}

// Writes the opening balance as two mirrored lines. With 500 on account 2000 and ebKonto 9800, the
// first line is 2000 against 9800 with 500 in debit (index 6), the second 9800 against 2000 with
// 500 in credit (index 7). The side does not depend on the sign of the balance.
void TRZLExport::EroeffnungsbuchungSchreiben(TSaldoJahr& saldo, const QString& ebKonto)
{
    // Both lines in the journal's own 37 columns: document type "EB", number "1", the kinds 0,
    // 0, 0, 1 and the text in the booking-text column.
    const QString konto = Ktonr(saldo.fKonto_ID), datum = Datum(fVon), betrag = BetragText(saldo.LEB_Inland()), waehrung = waehrungsName();
    for (const bool erste : {true, false}) {
        QStringList f;
        for (int i = 0; i < kJournalSpalten; ++i)
            f << QString();
        f[0] = erste ? konto : ebKonto;
        f[1] = erste ? ebKonto : konto;
        f[3] = datum;
        f[5] = waehrung;
        f[erste ? 6 : 7] = betrag;
        f[13] = QStringLiteral("EB");
        f[14] = QStringLiteral("1");
        f[19] = QStringLiteral("0");
        f[20] = QStringLiteral("0");
        f[21] = QStringLiteral("0");
        f[22] = QStringLiteral("1");
        f[23] = QStringLiteral("Eröffnungsbuchung");
        ZeileAusgeben(f);
    }
}

// Decides per journal line which booking kind goes into FBuchungsart. BuchungsZeileSchreiben
// copies that member into index 19, so it must be set before each call. Kind 1 is a debit and
// credit pair, 4 a one-sided line that opens a group, 3 a line that follows in the group.
void TRZLExport::BelegSchreiben(TBeleg& beleg)
{
    FBuchungsart = 1;
    QString gegen;
    GruppenDurchgehen(beleg, [&](TZeile& z, bool erste) {
        // Counts journal lines, not output lines: a pair below writes two lines under one number.
        ++AktSplitZeilenNR;
        if (!erste) {
            FBuchungsart = 3;
            // Names the account that opened the group as contra account. At least one side must be
            // there, since the credit side is dereferenced when there is no debit.
            BuchungsZeileSchreiben({z.soll ? *z.soll : *z.haben, z}, gegen, false, false);
            return;
        }
        // Without this the contra account of the previous group would carry over. After a pair it
        // stays empty.
        gegen.clear();
        if (z.soll && z.haben) {
            FBuchungsart = 1;
            const TBew s {*z.soll, z}, h {*z.haben, z};
            const QString ns = KontoNummer(s), nh = KontoNummer(h);
            BuchungsZeileSchreiben(s, nh, false, false);
            BuchungsZeileSchreiben(h, ns, false, false);
        } else {
            const TBew m {z.soll ? *z.soll : *z.haben, z};
            // The opening line itself gets no contra account; its number is kept for the lines
            // that follow in the group.
            gegen = KontoNummer(m);
            FBuchungsart = 4;
            BuchungsZeileSchreiben(m, QString(), false, false);
        }
    });
}

void TRZLExport::BuchungsZeileSchreiben(const TBew& m, const QString& gegenkonto, bool, bool)
{
    TKontoBewegung& kb = m.kb;
    QStringList f;
    for (int i = 0; i < kJournalSpalten; ++i)
        f << QString();
    const bool neutral = IstSteuerneutral(kb);
    Currency betrag;
    // Neutral movements and the tax movement itself give their posted amount, or 0 when they have
    // no amount record. The others give the net amount here and the tax at index 8: 120 gross at
    // 20 % becomes 100 and 20.
    if (neutral || kb.LBetragstyp_Nr() == btMwst) {
        TbetragRec* b = kb.LKonto_Betrag();
        betrag = b ? b->LBetragInland() : Currency();
    } else {
        betrag = kb.LNetto_KB_Inland();
    }
    f[0] = KontoNummer(m);
    f[1] = gegenkonto;
    f[3] = Datum(kb.LBelegdatum());
    f[5] = waehrungsName();
    f[kb.fSollbuchung ? 6 : 7] = BetragText(betrag);
    // Left empty, not zero, for neutral movements and for the tax movement, whose amount already
    // is the tax.
    if (!neutral && kb.LBetragstyp_Nr() != btMwst)
        f[8] = BetragText(kb.fMitGegenUVADetail ? GegenSteuer(m) : kb.LMwst_KB_Inland());
    f[13] = Belegart().name;
    f[14] = kb.LBelegnummer().trimmed();
    // Neutral lines keep indexes 15 to 18 empty; other lines get numbers in 16 to 18 even when no
    // code is found.
    if (!neutral) {
        TBaseHausfinanzamt fa;
        if (kb.fMwst_Hausf_ID != 0 && LiesID(fa, kb.fMwst_Hausf_ID)) {
            TNation n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyAlle_Nationen(fa.LNation_Code());
            n.GetPB()->Curr();
            // The country field stays empty when the tax office's nation cannot be read or is none
            // of these three.
            if (n.GetPB()->status() == 0)
                switch (n.LInterne_Zuordnung_Nr()) {
                case lrOesterreich: f[15] = QStringLiteral("1"); break;
                case lrDeutschland: f[15] = QStringLiteral("2"); break;
                case lrSchweiz: f[15] = QStringLiteral("18"); break;
                default: break;
                }
        }
        int code = 0, sonder = 0, prozent = 0;
        const Currency zeilenProzent(m.zeile.zeile->fMwst_Prozent);
        // Kennzahl 1 with deductible input tax finds row 2: code 1, special code 0 and percentage
        // -1, so a 20 % line writes "20". Kennzahl 10 with output tax finds row 7 and writes its
        // percentage 2 as it stands. If no row fits, the line is still written with zeros and a
        // message names the document and account.
        if (kb.fUVA_Detail_ID != 0 && !DrittlandLeistung(kb)) {
            const int uva = UvaCode(kb);
            if (const TSteuercodeZeile* z = Steuercodes::Suchen(uva, kb.LMwst_Art_Nr(), kb.fNichtVstAbzugsberch,
                                                                Steuercodes::Lieferbuchstabe(kb.LKU_UID_Lieferart_Nr()))) {
                code = z->rzlCode;
                sonder = z->rzlSonder;
                prozent = z->rzlProzent;
            } else {
                Melden(QStringLiteral("Beleg %1, Konto %2: kein RZL-Steuercode für Kennzahl %3, Steuercode 0 geschrieben.")
                           .arg(kb.LBelegnummer().trimmed(), f[0])
                           .arg(uva));
            }
        }
        f[16] = prozent == -1 ? ganzzahl(zeilenProzent) : QString::number(prozent);
        f[17] = QString::number(code);
        f[18] = QString::number(sonder);
    }
    f[19] = QString::number(FBuchungsart);
    QString text = m.zeile.zeile->LBuchungstext().trimmed();
    // Must run before the text goes into index 23, as it works on this variable.
    BuchungstextErgaenzen(m, text);
    f[23] = text;
    f[25] = kb.LUIDNR().trimmed();
    TBaseOeNBLeistungsart la;
    TNation ln;
    // The three service fields are filled together or not at all: both IDs must be set and both
    // records readable.
    if (kb.fOeNB_Leistungsart_ID != 0 && kb.fOeNB_Leist_Nation_ID != 0 && LiesID(la, kb.fOeNB_Leistungsart_ID) && LiesID(ln, kb.fOeNB_Leist_Nation_ID)) {
        f[26] = QString::number(la.fCode);
        f[27] = ln.LISO_Code().trimmed();
        f[28] = kb.fOeNB_IstExport ? QStringLiteral("1") : QStringLiteral("0");
    }
    ZeileAusgeben(f);
}
