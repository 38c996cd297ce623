// The Brax journal of a cash-basis client ("KoreJourEA.txt", TAB, "dd.mm.yyyy"): each booking
// line as an income or expense line with net, VAT and gross, split over its cost movements so
// that each line carries one cost centre; the accounts "Sachkonto.txt" and "Brax.cfg".

#include "app/yearexport/BilanzExport.h"

#include "app/converters/KonverterRechnen.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"

#include <vector>

QString TBraxExport::DatumsFormat() const { return QStringLiteral("dd.MM.yyyy"); }

QString TBraxExport::DateiName(int art) const
{
    switch (art) {
    case 0: return QStringLiteral("Sachkonto.txt");
    case 1: return QStringLiteral("KoreJourEA.txt");
    case 2: return QStringLiteral("Anlage.txt");
    case 3: return QStringLiteral("Brax.cfg");
    default: return QString();
    }
}

QString TBraxExport::KontoNummer(const TBew& m) { return Ktonr(m.kb.fKonto_ID); }

// The code follows the account's own VAT kind: "V" for maVorsteuer, "U" for maUmsatzsteuer. An
// account of another kind gets an empty text.
QString TBraxExport::UstStCode(const TSachkonto& konto) const
{
    switch (konto.LMwst_Art_Nr()) {
    case maVorsteuer: return QStringLiteral("V");
    case maUmsatzsteuer: return QStringLiteral("U");
    default: return QString();
    }
}

void TBraxExport::BuchungsKopfSchreiben()
{
    // Twenty columns, matched by position alone: EroeffnungsbuchungSchreiben and braxZeile fill
    // their fields in this same order. A column added or moved here has to change in both of them,
    // and the optional "dokument" stays last in all three.
    QStringList n = {QStringLiteral("Datum"), QStringLiteral("Belegart"), QStringLiteral("BelegNr"), QStringLiteral("E/A Kto"),
                     QStringLiteral("E/A Bezeichnung"), QStringLiteral("KstCode"), QStringLiteral("KstBezeichnung"), QStringLiteral("G/Verr.Kto"),
                     QStringLiteral("Art"), QStringLiteral("Netto"), QStringLiteral("Mwst-Art"), QStringLiteral("UVA_DetailCode"), QStringLiteral("%"),
                     QStringLiteral("Mwst"), QStringLiteral("Brutto"), QStringLiteral("Buchungstext"), QStringLiteral("UVA_Entrichtedatum"),
                     QStringLiteral("UebergangSteuerschuld"), QStringLiteral("KontoBetrag"), QStringLiteral("Beleg-ID")};
    if (MitArchiv)
        n << QStringLiteral("dokument");
    ZeileAusgeben(n);
}

void TBraxExport::EroeffnungsbuchungSchreiben(TSaldoJahr& saldo, const QString& ebKonto)
{
    const QString konto = Ktonr(saldo.fKonto_ID), datum = Datum(fVon);
    const Currency eb = saldo.LEB_Inland();
    // One balance gives two mirrored lines, the account against ebKonto and then ebKonto against
    // the account with the sign turned. A balance of 250 becomes "+" 250 with KontoBetrag 250,
    // then "-" 250 with KontoBetrag -250. Netto and Brutto carry the absolute value, so the
    // direction shows only in Art and KontoBetrag. Both lines share the negated ID of the balance
    // record, widened to 64 bits before the sign is turned.
    for (const bool erste : {true, false}) {
        const Currency v = erste ? eb : -eb;
        const QString absolut = BetragText(v < Currency() ? -v : v);
        QStringList f = {datum, QStringLiteral("EB"), QStringLiteral("1"), erste ? konto : ebKonto, erste ? Kurztext(saldo.fKonto_ID) : QString(),
                         QString(), QString(), erste ? ebKonto : konto, v >= Currency() ? QStringLiteral("+") : QStringLiteral("-"), absolut,
                         QString(), QString(), QString(), QString(), absolut, QStringLiteral("EB"), datum, QString(), BetragText(v),
                         QString::number(-int64_t(saldo.fID))};
        if (MitArchiv)
            f << QString();
        ZeileAusgeben(f);
    }
}

void TBraxExport::BuchungsZeileSchreiben(const TBew& m, const QString& gegenkonto, bool, bool)
{
    TKontoBewegung& kb = m.kb;
    const int vz = kb.LBilanzVorzeichen();
    TbetragRec* b = kb.LKonto_Betrag();
    // The amount gets the sign that the movement's balance-sheet side asks for. A movement without
    // an amount record counts as zero.
    const Currency netto = (b ? b->LBetragInland() : Currency()) * int64_t(vz);
    Currency mwst;
    const TKontoBewegung* gegen = m.gegen();
    // VAT is passed on only for a G/L movement stored net, and only when neither it nor its
    // counter movement has fMitGegenUVADetail set. In the remaining cases mwst stays zero and the
    // line shows the net amount alone.
    if (kb.LKontoart_Nr() == kaSachkonto && kb.LBetragstyp_Nr() == btNetto && !kb.fMitGegenUVADetail && !(gegen && gegen->fMitGegenUVADetail))
        mwst = kb.LMwst_KB_Inland() * int64_t(vz);
    std::vector<std::pair<int32_t, Currency>> kore;
    if (LautKoreAuftrennen) {
        TKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKonto_Bewegung(kb.fID);
        // The key is ordered by movement, so the cost records of this one lie together; the first
        // foreign fKontoBew_ID ends the walk.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kb.fID; k.GetPB()->Next()) {
            const Currency a = k.LBetrag_Inland();
            // Shares with a cost centre are negated before they are added up. The sign counts
            // because Aufteilen measures each share against the sum of all of them.
            kore.emplace_back(k.fID, k.fKostenstelle_ID != 0 ? -a : a);
        }
    }
    Currency summe;
    for (const auto& [id, a] : kore)
        summe += a;
    // Without collected shares, or with shares that cancel out such as 100 and -100, there is no
    // total to measure against. The booking then goes out whole, as one line with the cost centre
    // of its first cost movement.
    if (kore.empty() || summe == Currency()) {
        int32_t erste = 0;
        if (!kore.empty())
            erste = kore.front().first;
        else {
            // With LautKoreAuftrennen off the list above was never filled, although the movement
            // may have cost records. The first one is looked up here so that the unsplit line can
            // still name a cost centre; 0 means there is none.
            TKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyRKonto_Bewegung(kb.fID);
            k.GetPB()->Get(9);
            if (k.GetPB()->status() == 0 && k.fKontoBew_ID == kb.fID)
                erste = k.fID;
        }
        braxZeile(m, gegenkonto, mwst, netto, erste);
        return;
    }
    std::vector<Currency> anteile;
    for (const auto& [id, a] : kore)
        anteile.push_back(a);
    // The parts come back in the order of the shares, so index i joins a part to its cost
    // movement. A part holds net first and VAT second, while braxZeile takes VAT before net.
    const auto teile = Aufteilen(netto, mwst, anteile);
    for (size_t i = 0; i < kore.size(); ++i)
        braxZeile(m, gegenkonto, teile[i].second, teile[i].first, kore[i].first);
}

// Net and VAT are divided separately by the same shares, so each adds up to its own total again.
// The shares must not add up to zero, which BuchungsZeileSchreiben rules out beforehand. Splitting
// 100.00 over the shares 1, 1 and 1 gives 33.33, 33.33 and, as the remainder, 33.34.
std::vector<std::pair<Currency, Currency>> TBraxExport::Aufteilen(Currency netto, Currency mwst, const std::vector<Currency>& anteile)
{
    // Each share to the cent; the last takes what the earlier ones leave.
    Currency summe;
    for (const Currency a : anteile)
        summe += a;
    std::vector<std::pair<Currency, Currency>> r;
    Currency restNetto = netto, restMwst = mwst;
    for (size_t i = 0; i < anteile.size(); ++i) {
        const bool letzte = i + 1 == anteile.size();
        const Currency n = letzte ? restNetto : KonverterRechnen::Anteil(netto, anteile[i], summe);
        const Currency t = letzte ? restMwst : KonverterRechnen::Anteil(mwst, anteile[i], summe);
        restNetto -= n;
        restMwst -= t;
        r.emplace_back(n, t);
    }
    return r;
}

void TBraxExport::braxZeile(const TBew& m, const QString& gegen, Currency mwst, Currency netto, int32_t koreBewID)
{
    TKontoBewegung& kb = m.kb;
    QString kst, kstName;
    TKoreBewegung k;
    // The cost centre columns stay blank for an ID of 0, an unreadable record or a cost movement
    // without a cost centre.
    if (koreBewID != 0 && LiesID(k, koreBewID) && k.fKostenstelle_ID != 0) {
        TBaseKostenstelle s;
        if (LiesID(s, k.fKostenstelle_ID)) {
            kst = s.LCode().trimmed();
            kstName = s.LBezeichnung().trimmed();
        }
    }
    TSachkonto sk;
    TKonto* konto = KontoWoPBID(kb.fKonto_ID);
    // The account pointer is tested before its G/L record is read, so an unknown account simply
    // falls into the "+" and "-" branch.
    const bool guv = kb.LKontoart_Nr() == kaSachkonto && konto && LiesID(sk, konto->fSachkonto_ID) && sk.LArt_Nr() == saAufwand;
    QString art;
    if (guv)
        art = netto > Currency() ? QStringLiteral("A") : QStringLiteral("E");
    else
        art = netto >= Currency() ? QStringLiteral("+") : QStringLiteral("-");
    // For "E" and "-" the sign moves from the amounts into Art. A net of -80 with VAT of -16 on an
    // expense account prints as "E", 80, 16 and 96. KontoBetrag below is left out of this and
    // stays at -96.
    const int64_t faktor = art == QLatin1String("E") || art == QLatin1String("-") ? -1 : 1;
    const QString belegart = Belegart().name;
    const int uva = UvaCode(kb);
    // The fields follow the order of BuchungsKopfSchreiben. The closing Beleg-ID is the header ID
    // times 100 plus the split number, so header 1234 with split 5 gives 123405; the 64-bit
    // product leaves room for large IDs. Lines split by cost centre share one Beleg-ID.
    QStringList f = {Datum(kb.LBelegdatum()),
                     belegart,
                     kb.LBelegnummer().trimmed(),
                     Ktonr(kb.fKonto_ID),
                     Kurztext(kb.fKonto_ID),
                     kst,
                     kstName,
                     gegen,
                     art,
                     BetragText(netto * faktor),
                     QString(),
                     kb.fUVA_Detail_ID != 0 ? QString::number(uva) : QString(),
                     BetragText(Currency(kb.fMwst_Prozent)),
                     BetragText(mwst * faktor),
                     BetragText((netto + mwst) * faktor),
                     m.zeile.zeile->LBuchungstext(),
                     Datum(m.zeile.zeile->LUST_Entrichtdatum()),
                     kb.fMitGegenUVADetail ? QStringLiteral("J") : QString(),
                     BetragText(kb.fMitGegenUVADetail ? netto : netto + mwst),
                     QString::number(int64_t(fKopf ? fKopf->fID : kb.fJouHead_ID) * 100 + m.zeile.split)};
    if (MitArchiv)
        f << DokumentSpalte();
    ZeileAusgeben(f);
}
