// The EU sales list of an Austrian own tax office: its lines from the VAT-id bookings of the period
// (or, for a consolidation client, from the members' list files), and the U13 file for
// FinanzOnline with the list of its lines.
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAXmlSchreiber.h"

#include "base/utils/UIDNRPruefen.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

// Makes differently typed ids match as one key: "DE 123-456.789" becomes "DE123456789". Upper and
// lower case stay as they are.
QString NormalisiereUIDNR(const QString& uidnr)
{
    QString s = uidnr;
    s.remove(u'-').remove(u'/').remove(u'.').remove(u' ');
    return s;
}

// Rounds to whole units, a half either away from zero or, with rundeGerade, to the even neighbour.
// Raw counts ten-thousandths: 2.50 is 25000, so ganz is 2 and the rest exactly half, which gives 2
// with rundeGerade and 3 without; 3.50 gives 4 both ways.
int64_t UVAGanzeEinheiten(Currency betrag, bool rundeGerade)
{
    const int64_t raw = betrag.Raw();
    const int64_t einheit = 10000;
    int64_t ganz = raw / einheit;
    const int64_t rest = raw % einheit;
    const int64_t halb = einheit / 2;
    const int64_t r = rest < 0 ? -rest : rest;
    // The direction comes from raw, because ganz has lost the sign for small amounts: -0.70
    // divides to 0 and must still become -1.
    const int64_t richtung = raw < 0 ? -1 : 1;
    if (r > halb || (r == halb && (!rundeGerade || ganz % 2 != 0)))
        ganz += richtung;
    return ganz;
}

namespace {


// Lines with these codes are reported without an amount, so the places that drop zero lines ask
// here first.
bool istNullKennzeichen(const QString& kz) { return kz == QLatin1String("1") || kz == QLatin1String("2") || kz == QLatin1String("3"); }

// Reads one record by the key that setKey puts into it, and tells whether it was found. The fields
// of r may be used only after a true result.
template <class R, class F>
bool zmLies(R& r, F setKey)
{
    r.GetPB()->SetStatusFilter({4, 9});
    setKey(r);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

} // namespace

// A line is identified by VAT id, period and code, and movements with the same three share it. The
// id must come in normalised, since it is compared as it stands. The list keeps ownership; the
// returned pointer survives later growth of the list, as the entries are held by unique_ptr.
TZMDaten* TUVAData::FindOrCreateZMDaten(const QString& uidnr, int32_t periode, const QString& art)
{
    int32_t p = periode;
    const int jahr = p / 100;
    int monat = p % 100;
    bool quartal = jahr <= 2005;
    // Periods up to 2005 are quarterly; later ones only if the tax office's data for that month
    // say so. The month is checked first because EncodeDate needs a real date.
    if (!quartal && FHausfinanzamt && monat >= 1 && monat <= 12) {
        TBaseHausfinanzamtBJ* bj = FHausfinanzamt->BJDaten(TDateTime::EncodeDate(jahr, monat, 1));
        quartal = bj && bj->fZM_Art_ID != -1 && bj->LZM_Art_Nr() == uaVierteljj;
    }
    // A quarter is kept under its first month: for 200508, (8 - 1) / 3 * 3 + 1 is 7, so the line
    // stands under 200507.
    if (quartal && monat >= 1)
        monat = (monat - 1) / 3 * 3 + 1;
    p = jahr * 100 + monat;
    for (auto& z : FZMDaten)
        if (z->UIDNR == uidnr && z->UID_Periode == p && z->ZMKennzeichen == art)
            return z.get();
    auto z = std::make_unique<TZMDaten>();
    z->UIDNR = uidnr;
    z->UID_Periode = p;
    z->ZMKennzeichen = art;
    FZMDaten.push_back(std::move(z));
    return FZMDaten.back().get();
}

// Calls je for each movement from von to bis that ZMFilter accepts. The records are passed by
// reference and kb is reused for the next movement, so je must not keep references to them.
void TUVAData::ZMBewegungen(const std::function<void(TKontoBewegung& kb, TNation& hfNation, TNation& mwstNation)>& je)
{
    THausfinanzamt* hf = FHausfinanzamt.get();
    if (!hf)
        throw Exception(QStringLiteral("Hausfinanzamt existiert nicht"));
    TNation hfNation;
    zmLies(hfNation, [&](TNation& n) { n.SetKeyID(hf->fNation_ID); });
    const int32_t hfID = hf->fID;
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // The least values after the period place the start before the first movement of von. The loop
    // can stop at the first other tax office, other account kind or later period because the key
    // sorts by these three in that order.
    kb.SetKeyUIDNR_Buchungen(hfID, kaSachkonto, von, QString(), lkOhne, INT32_MIN, TDateTime(), QString(), INT32_MIN, INT32_MIN);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
        if (int32_t(kb.fMwst_Hausf_ID) != hfID || kb.LKontoart_Nr() != kaSachkonto || int32_t(kb.fUID_Periode) > bis)
            break;
        kb.ClearCache();
        TNation mwstNation;
        if (int32_t(kb.fUID_Periode) < von || !ZMFilter(kb, hfNation, mwstNation))
            continue;
        je(kb, hfNation, mwstNation);
    }
}

// Fills FZMDaten and returns the number of lines before the padding. Amounts are added to whatever
// lines the list already holds, as it is not emptied here. VAT ids that fail their check are only
// described in errors; a missing tax office or member file ends the computation with an exception.
int TUVAData::BerechneZM(QString& errors)
{
    errors.clear();
    THausfinanzamt* hf = FHausfinanzamt.get();
    if (!hf)
        throw Exception(QStringLiteral("Hausfinanzamt existiert nicht"));
    auto kontoNrAnhaengen = [](TZMDaten& z, const QString& nr) {
        if (!(z.Ktonr + u' ').contains(nr + u' '))
            z.Ktonr += nr + u' ';
    };

    // A consolidation client takes no movements of its own here; its lines come from the CSV files
    // its members wrote with ErstelleZMFiles for the same bis.
    if (IstKonsolidierungsmandant()) {
        const QString name = QStringLiteral("ZM") + UVAPeriodeText(bis) + QStringLiteral(".csv");
        for (int32_t code : KonsolidierungsMandanten()) {
            const auto zeilen = KonsolidierungsDatei(code, name);
            if (!zeilen)
                throw Exception(QStringLiteral("ZM im zu konsolidierenden Mandanten ") + QString::number(code)
                                + QStringLiteral(" noch nicht gedruckt!"));
            for (const QString& zeile : *zeilen) {
                const QStringList f = zeile.split(u';');
                if (f.size() < 5)
                    continue;
                // The fields follow ErstelleZMCSV: account, VAT id, amount, triangular mark,
                // service mark, code. The marks only serve when the sixth field is absent or
                // blank: marks 0 and 1 give "R", while a sixth field "2" overrides them.
                QString art = f[3] == QLatin1String("1") ? QStringLiteral("D") : f[4] == QLatin1String("1") ? QStringLiteral("R") : QStringLiteral("W");
                if (f.size() > 5 && !f[5].trimmed().isEmpty())
                    art = f[5].trimmed();
                TZMDaten* z = FindOrCreateZMDaten(NormalisiereUIDNR(f[1]), bis, art);
                z->Betrag += KonsolidierungsBetrag(f[2], name);
                kontoNrAnhaengen(*z, f[0].trimmed());
            }
        }
    } else {
        TLieferartHlp* hlp = glbLieferartHlp();
        std::unordered_set<QString> geprueft;
        // Remembers per journal header whether its voucher type is marked for transfer and
        // adjustment bookings, so that the movements of one voucher read header and type only
        // once.
        std::unordered_map<int32_t, bool> umbuchungsBeleg;
        ZMBewegungen([&](TKontoBewegung& kb, TNation& hfNation, TNation& mwstNation) {
            // 1. and 2.
            if (NurUmNachbuchungen) {
                auto it = umbuchungsBeleg.find(kb.fJouHead_ID);
                if (it == umbuchungsBeleg.end()) {
                    TBaseJournalHeader kopf;
                    TBaseBelegart art;
                    // If the header or its voucher type cannot be read, the voucher counts as
                    // unmarked and its movements are left out.
                    const bool um = zmLies(kopf, [&](TBaseJournalHeader& r) { r.SetKeyID(kb.fJouHead_ID); })
                                    && zmLies(art, [&](TBaseBelegart& r) { r.SetKeyID(kopf.fBelegart_ID); }) && art.fUm_Und_Nachbuchungen;
                    it = umbuchungsBeleg.emplace(kb.fJouHead_ID, um).first;
                }
                if (!it->second)
                    return;
            }
            if (kb.LMwst_Art_Nr() == maKeine || kb.fMwst_Hausf_ID == 0)
                return;
            // 3. The delivery-type service for the movement; its counter movement unless on a G/L account.
            TBaseUVADetail det;
            // The result needs no test: ZMFilter has already read this same detail and rejected
            // the movement if it was missing.
            zmLies(det, [&](TBaseUVADetail& r) { r.SetKeyID(kb.fUVA_Detail_ID); });
            hlp->SetHausfinanzamt_Nation(&hfNation);
            hlp->SetMwst_Nation(&mwstNation, false);
            hlp->SetBelegdatum(kb.LBelegdatum());
            std::unique_ptr<TKontoBewegung> gegen = kb.CreateGegenKto();
            // From here on a null gegen means that there is no counter movement or that it is on a
            // G/L account; the steps below then use the movement's own account.
            if (gegen && gegen->LKontoart_Nr() == kaSachkonto)
                gegen.reset();
            // 4. and 5.
            const QString art = hlp->KULieferartInfo(int(kb.LKU_UID_Lieferart_Nr()), &det).ZMKennzeichen;
            // The id as booked goes into the check and the message; its normalised form is the key
            // of the line and of the set of checked ids.
            const QString gebucht = kb.LUIDNR().trimmed();
            TZMDaten* z = FindOrCreateZMDaten(NormalisiereUIDNR(gebucht), kb.fUID_Periode, art);
            if (gegen && gegen->LKontoart_Nr() == kaKundenkonto)
                z->Kunde_Konto_ID = gegen->fKonto_ID;
            // 6. Each VAT id is checked once.
            const QString norm = NormalisiereUIDNR(gebucht);
            if (geprueft.insert(norm).second) {
                const TUIDNrCheckResult r = CheckUIDNr(gebucht);
                // A bad id is reported but its movement still counts. The message names the
                // counter account, if there is one, then the movement's own account, the id and
                // the reason.
                if (int(r) > 1) {
                    if (!errors.isEmpty())
                        errors += QStringLiteral("\r\n");
                    if (gegen) {
                        TKonto* gk = KontoWoPBID(gegen->fKonto_ID);
                        errors += (gk ? gk->LKtonr().trimmed() + u' ' + gk->LKurztext().trimmed() : QString()) + QStringLiteral(" - ");
                    }
                    TKonto* k = KontoWoPBID(kb.fKonto_ID);
                    errors += (k ? k->LKtonr().trimmed() + u' ' + k->LKurztext().trimmed() : QString()) + QStringLiteral(", ") + gebucht
                              + QStringLiteral(": ") + UIDNrCheckResultToText(r);
                }
            }
            // 7. The net amount, a debit negative; the codes of lines reported without amount add nothing.
            // A return in another currency than the books' takes the month's closing rate.
            Currency betrag = Currency(kb.fNetto_KB);
            if (FWaehrung && mandantInland && mandantInland->WaehrungPrimaerID() != FWaehrung->ID)
                if (TbetragRec* n = kb.LNetto_Betrag()) {
                    // Converted in a copy, so that the movement's own amount stays as booked.
                    // Without an amount record, the amount in the books' currency is used.
                    TbetragRec b(*n);
                    UmrechnenZumMonatsende(b, &*FWaehrung, UVAMonatsende(kb.LBelegdatum()));
                    betrag = b.InternBetragF();
                }
            // Applied after the conversion so that it holds for both amounts: a credit of 1000 and
            // a debit of 200 under one id give 800.
            if (kb.fSollbuchung)
                betrag = -betrag;
            // The line itself was already created above, so it stays in the list with the amount
            // zero.
            if (istNullKennzeichen(art))
                betrag = Currency();
            z->Betrag += betrag;
            // 8. The account the line is reported for.
            QString nr;
            if (!gegen) {
                if (TKonto* k = KontoWoPBID(kb.fKonto_ID))
                    nr = k->LKtonr().trimmed();
            } else {
                int32_t konto = gegen->fKonto_ID;
                // A counter movement that stems from an open item is reported under that item's
                // account; if the item cannot be read, the counter movement's account stays.
                if (gegen->fSteuerEA_Orig_OP_ID != 0) {
                    TBaseOPHeader op;
                    if (zmLies(op, [&](TBaseOPHeader& r) { r.SetKeyID(gegen->fSteuerEA_Orig_OP_ID); }))
                        konto = op.fKonto_ID;
                }
                if (TKonto* k = KontoWoPBID(konto))
                    nr = k->LKtonr().trimmed();
            }
            if (!nr.isEmpty())
                kontoNrAnhaengen(*z, nr);
        });
    }

    // 4. Lines that round to nothing go, except those reported without amount; then the numbering.
    std::erase_if(FZMDaten, [](const std::unique_ptr<TZMDaten>& z) {
        // With halves going to the even number, a line of exactly 0.50 rounds to 0 and is removed,
        // while 0.51 rounds to 1 and stays. Removing comes before the numbering, so that the
        // numbers have no gaps.
        return UVAGanzeEinheiten(z->Betrag, true) == 0 && !istNullKennzeichen(z->ZMKennzeichen);
    });
    int seite = 1, zeile = 0;
    for (auto& z : FZMDaten) {
        ++zeile;
        if ((seite == 1 && zeile > 10) || (seite > 1 && zeile > 23)) {
            ++seite;
            zeile = 1;
        }
        z->Seite = seite;
        z->Zeile = zeile;
    }
    // Taken before the padding, so that callers learn the number of lines to report.
    const int echte = int(FZMDaten.size());
    // 5. Padded to ten lines for the form.
    while (FZMDaten.size() < 10) {
        // Padding happens only with fewer than ten lines, so the page is still 1 and the line
        // number cannot pass 10. These lines have no amount, and the XML and CSV output skip them.
        auto z = std::make_unique<TZMDaten>();
        z->UID_Periode = von;
        z->Seite = seite;
        z->Zeile = ++zeile;
        FZMDaten.push_back(std::move(z));
    }
    for (auto& z : FZMDaten)
        z->LetzterDatensatz = false;
    // The list cannot be empty here, as it was padded to at least ten. Clearing the mark on all
    // lines first leaves it on the last one alone.
    FZMDaten.back()->LetzterDatensatz = true;
    return echte;
}

// Decides whether a movement belongs on the list. It also fills mwstNation, which ZMBewegungen
// passes on, so that is valid only after true. A detail or country that cannot be read rejects the
// movement.
bool TUVAData::ZMFilter(TKontoBewegung& kb, TNation& hfNation, TNation& mwstNation)
{
    // 1. Tax at payment: the movement carries its VAT account only where the tax is due.
    bool beiZahlung = kb.fSteuerUndEA_ID != -1 && kb.LSteuerUndEA_Nr() == seaBeiZahlung;
    if (!beiZahlung && kb.fSteuerEA_Orig_OP_ID != 0) {
        // The open item the movement originates from decides, not the mere link to it.
        TBaseOPHeader op;
        beiZahlung = zmLies(op, [&](TBaseOPHeader& r) { r.SetKeyID(kb.fSteuerEA_Orig_OP_ID); }) && op.fSteuerUndEA_ID != -1
                     && op.LSteuerUndEA_Nr() == seaBeiZahlung;
    }
    TBaseUVADetail det;
    if (kb.fUVA_Detail_ID == 0 || !zmLies(det, [&](TBaseUVADetail& r) { r.SetKeyID(kb.fUVA_Detail_ID); }))
        return false;
    if (beiZahlung) {
        const TSteuerkontoart st = det.LSteuer_Art_Nr();
        const TKUUIDLieferart ku = kb.LKU_UID_Lieferart_Nr();
        // Names the cases in which a movement taxed at payment must have no VAT account; in the
        // others it must have one. A tax-free detail with lkOhne thus passes with account 0 and is
        // rejected with account 17.
        const bool ohneKonto = (st != suSteuerfrei && st != suNichtSteuerbar) || ku == lkOhne || ku == lkWarenlieferung || ku == lkSteuerfreie;
        if (ohneKonto != (kb.fUVA_Konto_ID == 0))
            return false;
    } else if (kb.fUVA_Konto_ID == 0) {
        return false;
    }
    // 2.
    if (kb.fMwst_Nation_ID == 0 || kb.LUIDNR().trimmed().isEmpty() || kb.LBuchungstyp_Nr() != btHaupt || kb.LMwst_Art_Nr() == maKeine)
        return false;
    // Rejected only if all three amounts are zero; one amount in any of the currencies is enough
    // to keep the movement.
    if (Currency(kb.fNetto_KB) == Currency() && Currency(kb.fNetto_KB_Euro) == Currency() && Currency(kb.fNetto_KB_Fremd) == Currency())
        return false;
    if (!zmLies(mwstNation, [&](TNation& n) { n.SetKeyID(kb.fMwst_Nation_ID); }))
        return false;
    // Bookings taxed in the tax office's own country are not part of the list.
    if (int32_t(kb.fMwst_Nation_ID) == int32_t(hfNation.fID))
        return false;
    const int32_t p = kb.fUID_Periode;
    // Keeps periods without a real month, such as 0 or 202413, away from the date built below.
    if (p / 100 < 1 || p % 100 < 1 || p % 100 > 12)
        return false;
    // EU membership is judged on the last day of the month: 202402 gives 1 March 2024 less one
    // day, 29 February. A country that joins during a month therefore counts for all of it.
    const QDate ende = QDate(p / 100, p % 100, 1).addMonths(1).addDays(-1);
    if (!mwstNation.EU_LandDatum(TDateTime::FromDate(ende)))
        return false;
    // 3.
    TLieferartHlp* hlp = glbLieferartHlp();
    // The helper keeps countries and voucher date between calls, so all three are set before it is
    // asked about this movement.
    hlp->SetHausfinanzamt_Nation(&hfNation);
    hlp->SetMwst_Nation(&mwstNation, false);
    hlp->SetBelegdatum(kb.LBelegdatum());
    const QString art = hlp->KULieferartInfo(int(kb.LKU_UID_Lieferart_Nr()), &det).ZMKennzeichen;
    // An empty code means that this kind of delivery is not reported.
    if (art.isEmpty())
        return false;
    // Code "R" is reported from January 2010 on: 200912 is rejected, 201001 accepted.
    return !(p < 201001 && art == QLatin1String("R"));
}

// Builds the U13 document from the lines that BerechneZM left in FZMDaten. schreiben returns
// whether there is anything to send; the document is complete either way, but without a line it
// has only its general part.
QByteArray TUVAData::ErstelleZMXML(bool rueckziehung, TDateTime jetzt, bool& schreiben)
{
    if (!FParent)
        throw Exception(QStringLiteral("Die Zusammenfassende Meldung braucht ihre Berechnung."));
    const auto [fastnr2, ident] = FParent->FinanzOnlineNummern();
    DFibuKl::TMandant* mandant = FibuInfo ? FibuInfo->Mandant() : nullptr;
    const QString matchcode = mandant ? mandant->LMatchcode().trimmed() : QString();
    TUVAXmlSchreiber x("ISO-8859-1");
    UVAInfoDaten(x, ident, jetzt);
    x.start("ERKLAERUNG");
    x.attribut("art", QStringLiteral("U13"));
    x.element("SATZNR", QStringLiteral("1"));
    x.start("ALLGEMEINE_DATEN");
    x.element("ANBRINGEN", QStringLiteral("U13"));
    x.element("ZRVON", UVAJahrMonat(von), "type", "jahrmonat");
    x.element("ZRBIS", UVAJahrMonat(bis), "type", "jahrmonat");
    x.element("FASTNR", fastnr2);
    const QString info = QStringLiteral("ZM von ") + UVAJahrMonat(von) + QStringLiteral(" bis ") + UVAJahrMonat(bis)
                         + QStringLiteral(" Mandant ") + mandantCode() + u' ' + NurBuchstabenUndZiffern(matchcode);
    x.element("KUNDENINFO", info.left(50));
    x.ende();
    schreiben = false;
    // A withdrawal recalls the whole list, so it carries no lines and is always to be written,
    // even if FZMDaten is empty.
    if (rueckziehung) {
        x.start("GESAMTRUECKZIEHUNG");
        x.element("GESAMTRUECK", QStringLiteral("J"));
        x.ende();
        schreiben = true;
    } else {
        for (const auto& z : FZMDaten) {
            // Skips the padding and other zero lines, but lets codes 1 to 3 through, whose amount
            // is zero by design.
            if (z->Betrag == Currency() && !istNullKennzeichen(z->ZMKennzeichen))
                continue;
            x.start("ZM");
            x.element("UID_MS", z->UIDNR);
            // Halves go away from zero here, unlike in BerechneZM: 2.50 is reported as 3, -2.50 as
            // -3.
            x.element("SUM_BGL", QString::number(UVAGanzeEinheiten(z->Betrag, false)), "type", "kz");
            // The authority's schema takes "J" for both marks.
            if (z->Dreiecksgeschaeft())
                x.element("DREIECK", QStringLiteral("J"));
            if (z->SonstigeLeistung())
                x.element("SOLEI", QStringLiteral("J"));
            if (z->ZMKennzeichen == QLatin1String("1") || z->ZMKennzeichen == QLatin1String("2"))
                x.element("KLAG", z->ZMKennzeichen);
            x.ende();
            schreiben = true;
        }
    }
    // The first call closes ERKLAERUNG, the second the element that UVAInfoDaten left open.
    x.ende();
    x.ende();
    return x.fertig();
}

// The list as CSV, one row per line with an amount. A consolidation client reads these columns
// back by position in BerechneZM, so their order must change in both places together.
QByteArray TUVAData::ErstelleZMCSV()
{
    QByteArray csv = "Ktonr;UIDNR;ZMBETRAG;DREIECK;SONSTIGE;KENNZEICHEN\r\n";
    for (const auto& z : FZMDaten) {
        if (z->Betrag == Currency())
            continue;
        // Ktonr may hold several account numbers separated by blanks; they stay together in the
        // first column.
        csv += (z->Ktonr.trimmed() + u';' + z->UIDNR + u';' + QString::number(UVAGanzeEinheiten(z->Betrag, false)) + u';'
                + (z->Dreiecksgeschaeft() ? u'1' : u'0') + u';' + (z->SonstigeLeistung() ? u'1' : u'0') + u';' + z->ZMKennzeichen)
                   .toLatin1()
               + "\r\n";
    }
    return csv;
}

// Writes the XML and CSV files of the period. The XML is built before any file is touched, so an
// exception while building it leaves the earlier files as they were.
bool TUVAData::ErstelleZMFiles(bool rueckziehung)
{
    bool schreiben = false;
    const QByteArray xml = ErstelleZMXML(rueckziehung, TDateTime::Now(), schreiben);
    const QString name = UVAFinanzOnlineOrdner() + QStringLiteral("ZM") + UVAPeriodeText(bis);
    // Cleared first, so that a run without lines does not show the file name or check result of an
    // earlier one.
    ZMXMLFileName.clear();
    ZMXMLPruefung = TXMLPruefErgebnis();
    // Without a line to report, an earlier file of the period stays only as backup, so that no stale
    // list can be uploaded.
    if (schreiben) {
        // The schema check's result is only kept for the caller; the file is written whatever it
        // says.
        ZMXMLPruefung = UVAXMLPruefen(xml, QStringLiteral("BMF_XSD_Schema_Zusammenfassende_Meldung.xsd"));
        UVADateiSchreiben(name + QStringLiteral(".xml"), xml);
        ZMXMLFileName = name + QStringLiteral(".xml");
    } else {
        UVADateiSichern(name + QStringLiteral(".xml"));
    }
    // Written even without lines or for a withdrawal: a consolidation client stops with an
    // exception if a member's file for the period is missing, whereas a file with only the header
    // adds no amounts.
    UVADateiSchreiben(name + QStringLiteral(".csv"), ErstelleZMCSV());
    return true;
}
