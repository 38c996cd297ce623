// The BMD layouts: NTCS (";" and "dd.mm.yyyy") and classic (TAB and "yyyymmdd"), the accounts
// file "Sachkonto.csv", the bookings "Buerf.csv", the fixed assets "Anlage.csv" and "BMD.cfg".

#include "app/yearexport/BilanzExport.h"

#include "app/automation/DAUtilities.h"
#include "app/yearexport/Steuercodes.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"

// NTCS also selects the separator and the booking column names, so it must keep one value for a
// whole export. Otherwise the dates, separators and header of one file would belong to different
// layouts.
QString TBMDExport::DatumsFormat() const { return NTCS ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyyMMdd"); }

QChar TBMDExport::Trennzeichen() const { return NTCS ? QChar(u';') : QChar(u'\t'); }

QString TBMDExport::DateiName(int art) const
{
    // The numbers are the kinds passed to DateiInhalt() and VorhandeneDatei() below. An unknown
    // kind yields an empty name, which means that kind is not written.
    switch (art) {
    case 0: return QStringLiteral("Sachkonto.csv");
    case 1: return QStringLiteral("Buerf.csv");
    case 2: return QStringLiteral("Anlage.csv");
    case 3: return QStringLiteral("BMD.cfg");
    default: return QString();
    }
}

void TBMDExport::KonfigurationSchreiben()
{
    // The text of the BMD.cfg already in the target folder is the input. An empty result queues no
    // configuration file at all, rather than an empty one.
    const QString neu = KonfigurationMitStellen(VorhandeneDatei(3));
    if (!neu.isEmpty())
        DateiInhalt(3, StrToAnsi(neu));
}

void TBMDExport::AnlagenSchreiben()
{
    // The closing date is an argument of the call and not a field of the export, so it has this
    // fixed form in both layouts and does not go through DatumsFormat().
    const QString text = DAUtilities::Anlagebewegungen(fBis.ToDate().toString(QStringLiteral("yyyyMMdd")), QString(), QString(), 4);
    DateiInhalt(2, StrToAnsi(text));
}

void TBMDExport::KontenKopfSchreiben()
{
    // The order of these eight names is the order of the fields in KontoZeile(), so a column can
    // only be added or moved in both places together.
    ZeileAusgeben({QStringLiteral("Konto-Nr"), QStringLiteral("Kontoklasse"), QStringLiteral("Bezeichnung"), QStringLiteral("Kontoart"),
                   QStringLiteral("UST-StCode"), QStringLiteral("USt-StC fix"), QStringLiteral("USt-Pz"), QStringLiteral("USt-Pz fix")});
}

void TBMDExport::KontoZeile(const QString& nr, const QString& klasse, const QString& name, const QString& art, const QString& stCode,
                            const QString& prozent)
{
    ZeileAusgeben({nr, klasse, name, art, stCode, QStringLiteral("0"), prozent, QStringLiteral("0")});
}

// BuchungsZeileSchreiben() compares this number as text with the contra account's to recognise a
// line against its own account, so both have to come in the same form.
QString TBMDExport::KontoNummer(const TBew& m) { return Ktonr(m.kb.fKonto_ID); }

void TBMDExport::PersonenkontenSchreiben()
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (const TKontoart art : {kaKundenkonto, kaLieferantenkonto}) {
        k.SetKeyKontoart(art, QString());
        // The read starts at the kind's first key, with an empty number. The check of the kind
        // stops it at the first account of another kind, and any status other than 0 ends it too.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == art; k.GetPB()->Next()) {
            const QString nr = k.LKtonr().trimmed();
            KontoZeile(nr, nr.left(1), k.LKurztext().trimmed(), art == kaKundenkonto ? QStringLiteral("1") : QStringLiteral("2"), QString(), QString());
        }
    }
}

// Customers and vendors are written here, just ahead of the technical account. A subclass that
// empties PersonenkontenSchreiben(), as TBraxExport does, keeps only the technical line.
void TBMDExport::TechnischesGegenkontoSchreiben()
{
    PersonenkontenSchreiben();
    KontoZeile(FKonto9999, QStringLiteral("9"), QStringLiteral("techn. Gegenkonto"), QStringLiteral("2"), QString(), QString());
}

QString TBMDExport::UstStCode(const TSachkonto& konto) const
{
    return konto.LMwst_Art_Nr() != maKeine ? QStringLiteral("0") : QString();
}

// The account's place in the client's structure decides first, then its type with its VAT kind,
// and last the sign of its balance. Without an account record the ID is 0 and the balance zero, so
// the structure is not asked.
QString TBMDExport::Kontoart(TSachkonto& konto)
{
    TKonto* k = konto.LKontoWoPB();
    const int32_t kontoID = k ? int32_t(k->fID) : 0;
    const Currency saldo = k ? k->LSaldo_Inl() : Currency();
    // A zero balance counts with the negative ones and gives "2"; only a balance above zero gives
    // "1".
    const QString nachSaldo = saldo <= Currency() ? QStringLiteral("2") : QStringLiteral("1");
    if (KontenHabenGliederung() && kontoID != 0)
        if (TEAGldSachkontoEAHlpBase* hlp = glbEAGldSachkontoEAHlpBase()) {
            switch (hlp->SachkontoEAArt(kontoID)) {
            // An account left undefined in the structure leaves the switch and is judged by type
            // and balance below. A value not listed here returns an empty column instead and ends
            // the search.
            case sa2Undefiniert: break;
            case sa2Ertraege: return QStringLiteral("4");
            case sa2Aufwaende: return QStringLiteral("3");
            case sa2Geldkonto: return QStringLiteral("1");
            case sa2Verrechnung: return nachSaldo;
            case sa2Afakonto: return QStringLiteral("1");
            case sa2Wareneingang: return QStringLiteral("3");
            case sa2Privatkonto: return nachSaldo;
            case sa2Aktiva: return QStringLiteral("1");
            case sa2Passiva: return QStringLiteral("2");
            default: return QString();
            }
        }
    if (konto.LArt_Nr() == saAufwand) {
        if (konto.LMwst_Art_Nr() == maVorsteuer)
            return QStringLiteral("3");
        if (konto.LMwst_Art_Nr() == maUmsatzsteuer)
            return QStringLiteral("4");
        return saldo <= Currency() ? QStringLiteral("3") : QStringLiteral("4");
    }
    return nachSaldo;
}

void TBMDExport::KontoZeileSchreiben(TSachkonto& konto)
{
    const QString nr = konto.LKtonr().trimmed();
    QString prozent;
    TMwstProzent p;
    // The rate is written as a whole number, so 20.00 becomes "20" and 9.5 becomes "10". The
    // column stays empty when the account has no VAT kind or no rate, or when the rate's record
    // cannot be read.
    if (konto.LMwst_Art_Nr() != maKeine && konto.fMwst_Prozent_ID != 0 && LiesID(p, konto.fMwst_Prozent_ID))
        prozent = QString::number(qRound64(double(Currency(p.fProzentsatz).Raw()) / double(Currency::Scale)));
    KontoZeile(nr, nr.left(1), konto.LBezeichnung().trimmed(), Kontoart(konto), UstStCode(konto), prozent);
}

void TBMDExport::BuchungsKopfSchreiben()
{
    // The first line names the file's kind for BMD's import, in both layouts.
    ZeileAusgeben({QStringLiteral("bmdfibu-buerf type=ntcs prog_kz=buc_export characterset=ansi")});
    // Both layouts have the same 24 columns in the same order and differ only in some names. That
    // is why the opening and booking lines below can fill one field list for either.
    QStringList n = NTCS ? QStringList {QStringLiteral("satzart"), QStringLiteral("konto"), QStringLiteral("buchdatum"), QStringLiteral("gkonto"),
                                        QStringLiteral("belegnr"), QStringLiteral("belegdatum"), QStringLiteral("prozent"), QStringLiteral("steuercode"),
                                        QStringLiteral("ebkennz"), QStringLiteral("buchcode"), QStringLiteral("betrag"), QStringLiteral("steuer"),
                                        QStringLiteral("Landkz"), QStringLiteral("text"), QStringLiteral("buchsymbol"), QStringLiteral("extbelegnr"),
                                        QStringLiteral("Zmart"), QStringLiteral("buchart"), QStringLiteral("leistdat"), QStringLiteral("uva-periode"),
                                        QStringLiteral("uidnr"), QStringLiteral("gegenbuchkz"), QStringLiteral("verbuchkz"), QStringLiteral("Beleg-ID")}
                         : QStringList {QStringLiteral("satzart"), QStringLiteral("konto"), QStringLiteral("buchdat"), QStringLiteral("gkto"),
                                        QStringLiteral("belegnr"), QStringLiteral("belegdat"), QStringLiteral("mwst"), QStringLiteral("steucod"),
                                        QStringLiteral("ebkennz"), QStringLiteral("bucod"), QStringLiteral("betrag"), QStringLiteral("steuer"),
                                        QStringLiteral("Landkz"), QStringLiteral("text"), QStringLiteral("symbol"), QStringLiteral("extbelegnr"),
                                        QStringLiteral("Zmart"), QStringLiteral("buchart"), QStringLiteral("leistdat"), QStringLiteral("uva-periode"),
                                        QStringLiteral("uidnr"), QStringLiteral("gegenbuchkz"), QStringLiteral("verbuchkz"), QStringLiteral("Beleg-ID")};
    // The extra column comes last. The opening and booking lines append their field under the same
    // condition, so header and lines keep equal column counts.
    if (MitArchiv)
        n << QStringLiteral("dokument");
    ZeileAusgeben(n);
}

// The side comes from the sign of the primary amount, with zero going to "2", while the amount
// written is the inland one with its own sign.
void TBMDExport::EroeffnungsbuchungSchreiben(TSaldoJahr& saldo, const QString& ebKonto)
{
    const QString von = Datum(fVon);
    const Currency eb = saldo.LEB_Inland();
    QStringList f = {QStringLiteral("0"), Ktonr(saldo.fKonto_ID), von, ebKonto, QStringLiteral("1"), von, QString(), QString(), QStringLiteral("1"),
                     saldo.LEB_Primaer() > Currency() ? QStringLiteral("1") : QStringLiteral("2"), BetragText(eb), QString(), QString(),
                     QStringLiteral("Eröffnungsbuchung"), QStringLiteral("EB"), QString(), QString(), QStringLiteral("3001"), QString(), QString(),
                     QString(), QStringLiteral("E"), QStringLiteral("A"), QString::number(saldo.fID)};
    if (MitArchiv)
        f << QString();
    ZeileAusgeben(f);
}

// Writes one movement as one line. Debit has code "1" and keeps the sign of its amounts, credit
// has code "2" and reverses it: a credit of 100.00 net with 20.00 VAT gives "-100,00" and
// "-20,00".
void TBMDExport::BuchungsZeileSchreiben(const TBew& m, const QString& gegenkonto, bool gespiegelt, bool nurInfo)
{
    const QString konto = KontoNummer(m);
    QString gegen = gegenkonto;
    if (gegen == konto) {
        // A line against its own account goes against the technical contra account, as
        // information, after its mirror image. The group's other lines already book its amount
        // on this account, so the pair must net to nothing also when the line is information
        // only: BMD books an information line that names a contra account.
        gegen = FKonto9999;
        // The mirrored call gets the same contra account and enters this branch again; gespiegelt
        // then stops a further call. A debit of 100.00 thus gives "-100,00" on code "2", then
        // "100,00" on code "1", both against FKonto9999.
        if (!gespiegelt)
            BuchungsZeileSchreiben(m, gegenkonto, true, true);
        nurInfo = true;
    }
    TKontoBewegung& kb = m.kb;
    const bool soll = bool(kb.fSollbuchung) != gespiegelt;
    const Currency faktor = soll ? Currency(1) : Currency(-1);
    const bool neutral = IstSteuerneutral(kb);
    Currency betrag, steuer;
    bool mitSteuer = false;
    // Tax-neutral movements and pure VAT movements carry their whole amount in one column and
    // leave the VAT column empty. For the others mitSteuer makes a VAT of zero appear as "0,00".
    if (neutral || kb.LBetragstyp_Nr() == btMwst) {
        TbetragRec* b = kb.LKonto_Betrag();
        betrag = (b ? b->LBetragInland() : Currency()) * faktor;
    } else {
        betrag = kb.LNetto_KB_Inland() * faktor;
        // Reverse-charge VAT runs against the net amount: 100.00 net at 20 % in debit gives
        // "100,00" and "-20,00". GegenSteuer() also records a deviation from the stored VAT for
        // the difference lines.
        steuer = kb.fMitGegenUVADetail ? GegenSteuer(m) * -faktor : kb.LMwst_KB_Inland() * faktor;
        mitSteuer = true;
    }
    const int uva = UvaCode(kb);
    QString prozent;
    if (!neutral)
        prozent = kb.LMwst_Art_Nr() == maVorsteuer && uva == 5 ? BetragText(Currency()) : BetragText(Currency(m.zeile.zeile->fMwst_Prozent));
    QString steuercode;
    // An empty code and the code "0" differ here. The column is empty for a movement that is
    // neutral, has no VAT-return line or is a third-country service; "0" also stands for a
    // combination missing from the table, which is reported.
    if (!neutral && kb.fUVA_Detail_ID != 0 && !DrittlandLeistung(kb)) {
        const TSteuercodeZeile* z = Steuercodes::Suchen(uva, kb.LMwst_Art_Nr(), kb.fNichtVstAbzugsberch,
                                                        Steuercodes::Lieferbuchstabe(kb.LKU_UID_Lieferart_Nr()));
        if (!z)
            Melden(QStringLiteral("Beleg %1, Konto %2: kein BMD-Steuercode für Kennzahl %3, Steuercode 0 geschrieben.")
                       .arg(kb.LBelegnummer().trimmed(), konto)
                       .arg(uva));
        steuercode = QString::number(z ? z->bmdCode : 0);
    }
    QString text = m.zeile.zeile->LBuchungstext().trimmed();
    BuchungstextErgaenzen(m, text);
    // The other side's movement adds to the same text after this one. A line without a counterpart
    // has no g and skips the step.
    if (TKontoBewegung* g = m.gegen())
        BuchungstextErgaenzen({*g, m.zeile}, text);
    QString symbol = Belegart().name;
    if (symbol == QLatin1String("AR") || symbol == QLatin1String("ER"))
        symbol += u'_';
    const QString buchart = Belegart().mitWarengruppe ? QStringLiteral("2001") : QString();
    const TDateTime belegdatum = kb.LBelegdatum();
    TDateTime buchdatum = belegdatum;
    // The posting date is the later of the document and creation dates: a document of 28 December
    // entered on 3 January is posted on 3 January, while its document date column keeps 28
    // December.
    if (fKopf && fKopf->LErstellungsdatum().Value() > buchdatum.Value())
        buchdatum = fKopf->LErstellungsdatum();
    QString periode;
    if (!neutral) {
        const QDate p = kb.LMwst_PeriodeAsDateTime().ToDate();
        const QDate b = belegdatum.ToDate();
        // The period is written only if its month or year differs from the document date's. A
        // March document taxed in April 2024 gets "202404", one taxed in March gets an empty
        // column.
        if (p.isValid() && (p.year() != b.year() || p.month() != b.month()))
            periode = p.toString(QStringLiteral("yyyyMM"));
    }
    // Falls back to the movement's own header ID when no voucher is being written, so the Beleg-ID
    // below can still be formed.
    const int32_t kopfID = fKopf ? fKopf->fID : kb.fJouHead_ID;
    // The Beleg-ID joins header and split number: header 1234 with split 2 gives 123402, which is
    // unambiguous while split numbers stay below 100. Widening to 64 bits before multiplying keeps
    // large header IDs from overflowing. The text is cut to 240 characters only after the
    // additions, so those at its end are lost first.
    QStringList f = {QStringLiteral("0"), konto, Datum(buchdatum), gegen, kb.LBelegnummer().trimmed(), Datum(belegdatum), prozent, steuercode,
                     QStringLiteral("0"), soll ? QStringLiteral("1") : QStringLiteral("2"), BetragText(betrag),
                     mitSteuer ? BetragText(steuer) : QString(), QString(), text.left(240), symbol, QString(), QString(), buchart, QString(),
                     periode, neutral ? QString() : kb.LUIDNR().trimmed(), nurInfo ? QStringLiteral("O") : QStringLiteral("E"),
                     AktSplitZeilenNR == 1 ? QStringLiteral("Z") : QStringLiteral("A"),
                     QString::number(int64_t(kopfID) * 100 + m.zeile.split)};
    if (MitArchiv)
        f << DokumentSpalte();
    ZeileAusgeben(f);
}
