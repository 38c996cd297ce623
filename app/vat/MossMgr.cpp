/*
 * Collects the one-stop-shop sales of a period from the booked movements, sums them and writes the
 * import file. The caller sets Von_Datum and Bis_Datum, runs Start once and then SaveXML or a
 * print; a second Start would add to the lists, since it does not empty them. Start also fills
 * FTranslateBF, from which EUOSSXML takes the VAT ids of fixed establishments. SaveXML picks one
 * of two formats by the client's OSS start date. EUOSSCheck works apart from the manager: it
 * writes the mark "EUOSS" into movements, which a later Start looks for.
 */
#include "app/vat/MossMgr.h"

#include "app/vat/UVAData.h"
#include "app/vat/UVAFinanzOnline.h"
#include "app/vat/UVAXmlSchreiber.h"

#include "base/values/Validators.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>

#include <algorithm>
#include <set>

// Constructor and destructor are defined here because the header only forward-declares
// TKontoBewegung, and its unique_ptr needs the full type to delete it.
TMossItm::TMossItm() = default;
TMossItm::~TMossItm() = default;

namespace {

// Numbers read by the authority's import: a point, no grouping, whatever the locale.
QString zahl2(Currency c) { return UVAKzText(c); }

// Rate without superfluous decimals: 20.00 becomes 20, 5.50 becomes 5.5. The loop stops at the
// point, so the zero of 10.00 before it stays; this relies on the text having a point.
QString satzText(Currency c)
{
    QString s = UVAKzText(c);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

// A nation that cannot be read gives an empty code, not an exception.
QString isoCode(int32_t nationID)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyID(nationID);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? n.LISO_Code().trimmed() : QString();
}

// Year and month as six digits, March 2024 as 202403, for the file name.
QString periode(TDateTime d)
{
    const QDate q = d.ToDate();
    return QStringLiteral("%1%2").arg(q.year(), 4, 10, QLatin1Char('0')).arg(q.month(), 2, 10, QLatin1Char('0'));
}

QString mossOrdner()
{
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    // The closing slash lets callers append the file name directly.
    const QString ordner = ProgExportOrdner + QStringLiteral("FBMOSS/") + mandantCode() + u'/';
    if (!QDir().mkpath(ordner))
        throw Exception(QStringLiteral("Der Ordner ") + ordner + QStringLiteral(" kann nicht angelegt werden!"));
    return ordner;
}

} // namespace

Currency TMossSumItm::Summe_Mwst_Berechnet() const
{
    // Net x rate / 100 in hundred-millionths of a cent, to whole cents.
    const __int128 p = __int128(Summe_Netto.Raw()) * Mwst_Prozent.Raw();
    // Integer division cuts towards zero, so the half takes the sign of the product. Net 10.03 at
    // 20 is 100300 x 200000 = 20060000000; plus the half and divided this gives 201 cents, 2.01.
    // The 128 bits keep the product of two raw values from overflowing.
    const __int128 halb = 50000000;
    const __int128 cents = (p >= 0 ? p + halb : p - halb) / 100000000;
    return Currency::FromRaw(int64_t(cents * 100));
}

// Summe_Netto already contains the credit notes. With sales of 100 and credit notes of -150 it is
// -50, and taking off -150 gives back the 100 of sales.
Currency TMossSumItm::Erklaert() const { return Summe_Netto >= Currency() ? Summe_Netto : Summe_Netto - Summe_Netto_Neg; }

TMossSumItm* TMossMgr::FindOrCreate(const QString& betriebsstaette, const QString& nation, bool dienstleistung, Currency prozent)
{
    // All four parts must match exactly, so 5 and 5.5 percent get separate sums. The returned
    // pointer stays good while the list grows, since the vector moves only the owning pointers,
    // not the sums.
    for (auto& s : FSumListe)
        if (s->Betriebsstaette_ISO_Code == betriebsstaette && s->Nation_ISO_Code == nation && s->Dienstleistung == dienstleistung
            && s->Mwst_Prozent == prozent)
            return s.get();
    auto s = std::make_unique<TMossSumItm>();
    s->Betriebsstaette_ISO_Code = betriebsstaette;
    s->Nation_ISO_Code = nation;
    s->Dienstleistung = dienstleistung;
    s->Mwst_Prozent = prozent;
    FSumListe.push_back(std::move(s));
    return FSumListe.back().get();
}

namespace {

// The movement's share of the discount its sale was settled with: through the contra movement's
// open item, when the item arose from that very movement; sums and dates as at the key date.
void mossSkonto(TKontoBewegung& m, TKontoBewegung& gegen, TMossItm& itm)
{
    TBaseOPBewegung p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyRKonto_Bewegung(gegen.fID);
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && int32_t(p.fKontoBew_ID) == int32_t(gegen.fID); p.GetPB()->Next()) {
        TOPHeader h;
        if (!OPLiesID(h, p.fOPHeader_ID))
            continue;
        // An item record that did not create its item merely settles it, and is passed over: the
        // discount belongs to the sale the item arose from.
        const TOPBewegung* entstehung = h.LEntstehung();
        if (!entstehung || int32_t(entstehung->fID) != int32_t(p.fID))
            continue;
        // The item's sums and the sale's net amount each in its own currency.
        const Currency anfang = h.LSummeEntstehungAm()->LBetragPrimaer();
        // The zero test avoids a division by zero. An item of 120 with a discount of 2.40 gives
        // 0.02, so a net amount of 100 carries a discount of 2.
        const double faktor = anfang != Currency() ? h.LSummeSkontoAm()->LBetragPrimaer().ToDouble() / anfang.ToDouble() : 0.0;
        itm.SkontoFaktor = faktor;
        const TbetragRec* netto = m.LNetto_Betrag();
        // To currency units first, then to cents, halves away from zero.
        const int64_t roh = Currency::FromDouble((netto ? netto->LBetragPrimaer() : Currency()).ToDouble() * faktor).Raw();
        // Raw values count ten-thousandths, so a cent is 100. A raw 12350 (1.235) plus 50, divided
        // and multiplied again, is 12400 (1.24); -12350 gives -12400.
        const int64_t cent = Currency::Scale / 100;
        itm.SkontoBetag = Currency::FromRaw((roh >= 0 ? roh + cent / 2 : roh - cent / 2) / cent * cent);
        // The item's last movement up to the key date (proposals and inactive steps do not count).
        TDateTime letzte;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyDatum(h.fID, TDateTime(), QString(), 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fOPHeader_ID) == int32_t(h.fID); b.GetPB()->Next()) {
            // Stopping here relies on the key delivering the item's movements in date order.
            // OPListeDatum must be set by then, which Start does before it calls this.
            if (b.LBelegdatum().Value() > OPListeDatum.Value())
                break;
            const TZahlungstatus st = b.LZahlungsstatus_Nr();
            if (st != zsVorschlag && st != zsInaktiv && b.LBelegdatum().Value() > letzte.Value())
                letzte = b.LBelegdatum();
        }
        // When the last movement bears the date of the origin, ZahlDatum stays unset and prints
        // empty.
        if (letzte.Value() != p.LBelegdatum().Value())
            itm.ZahlDatum = letzte;
        return;
    }
}

// The open-item key date for the run, back to none at its end, also on an error.
struct TOPStichtag {
    explicit TOPStichtag(TDateTime d) { OPListeDatum = d; }
    ~TOPStichtag() { OPListeDatum = TDateTime(); }
};

} // namespace

void TMossMgr::Start()
{
    // It must be a named object: a temporary would reset the key date at the end of this line,
    // before any discount is read.
    const TOPStichtag stichtag(Bis_Datum);
    const QDate v = Von_Datum.ToDate(), b = Bis_Datum.ToDate();
    // Months as numbers that compare in time order, 202401 to 202403 for a first quarter. The days
    // of the two dates play no part in choosing the movements.
    const int32_t erste = v.year() * 100 + v.month();
    const int32_t letzte = b.year() * 100 + b.month();
    FTranslateBF.clear();

    // The evidence accounts of the cash-basis view: a sale booked against one is not taken.
    std::set<int32_t> evidenz;
    {
        TBaseBereich r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            for (int32_t id : {int32_t(r.fErl_Evidenz_Kto_ID), int32_t(r.fAufw_Evidenz_Kto_ID), int32_t(r.fAktiv_Evidenz_Kto_ID),
                               int32_t(r.fPassi_Evidenz_Kto_ID)})
                if (id != 0)
                    evidenz.insert(id);
    }
    // Without a company record this is 0, so no office is treated as the client's own.
    const int32_t eigenes = firmenStamm ? int32_t(firmenStamm->fHausfinanzamt_ID) : 0;
    // Only a cash-basis client books its sales through evidence accounts.
    const bool einAus = firmenStamm && bool(firmenStamm->fEinAus_Modus);
    std::vector<std::pair<int32_t, QString>> aemter;
    {
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            const QString iso = isoCode(h.fNation_ID);
            const QString uid = h.LUID_Nummer().trimmed();
            // One entry per nation: when two offices share a nation, the one read last stays. An
            // office without a VAT id is entered under its ISO code as the value, too.
            FTranslateBF[iso] = uid.isEmpty() ? iso : uid;
            aemter.emplace_back(h.fID, h.LSteuernummer().trimmed());
        }
    }
    std::map<int32_t, QString> betriebsstaetten;
    // Looks each office up once and remembers the answer, a failed look-up included. An empty
    // result means no fixed establishment, and EUOSSXML then leaves out uidFixedEst.
    auto betriebsstaette = [&](int32_t id) -> QString {
        if (id == 0)
            return QString();
        auto it = betriebsstaetten.find(id);
        if (it == betriebsstaetten.end()) {
            TBaseHausfinanzamt h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.SetKeyID(id);
            h.GetPB()->Curr();
            it = betriebsstaetten.emplace(id, h.GetPB()->status() == 0 ? isoCode(h.fNation_ID) : QString()).first;
        }
        return it->second;
    };
    for (const auto& [hfID, steuernummer] : aemter) {
        TBaseHausfinanzamt t;
        t.GetPB()->SetStatusFilter({4, 9});
        t.SetKeyID(hfID);
        t.GetPB()->Curr();
        const QString nation = isoCode(t.fNation_ID);
        const bool ossAmt = steuernummer == QLatin1String("MOSS") || steuernummer == QLatin1String("EUOSS");
        // An office whose tax number is one of the marks belongs wholly to the one-stop shop: one
        // pass, every VAT id. At any other office only marked movements count, with one pass for
        // each mark. A movement has a single id, so the passes cannot take it twice.
        const std::vector<QString> durchlaeufe = ossAmt ? std::vector<QString>{QString()}
                                                        : std::vector<QString>{QStringLiteral("MOSS"), QStringLiteral("EUOSS")};
        for (const QString& marke : durchlaeufe) {
            TKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyUIDNR_Buchungen(hfID, kaSachkonto, erste, ossAmt ? QString() : marke, lkOhne, INT32_MIN, TDateTime(), QString(),
                                    INT32_MIN, INT32_MIN);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
                // The key runs by office, account kind and month, so the first record outside
                // these limits ends the pass.
                if (int32_t(m.fMwst_Hausf_ID) != hfID || m.LKontoart_Nr() != kaSachkonto || int32_t(m.fUID_Periode) > letzte)
                    break;
                // The same object steps through all records; what it cached for the previous one
                // must not answer for this one.
                m.ClearCache();
                const QString uid = m.LUIDNR().trimmed();
                // Skipped rather than ended, because movements with other ids can lie between
                // marked ones of different months.
                if (!ossAmt && uid != marke)
                    continue;
                if (m.LBuchungstyp_Nr() != btHaupt || m.fUVA_Detail_ID == 0)
                    continue;
                TBaseUVADetail det;
                det.GetPB()->SetStatusFilter({4, 9});
                det.SetKeyID(m.fUVA_Detail_ID);
                det.GetPB()->Curr();
                if (det.GetPB()->status() != 0 || det.LSteuer_Art_Nr() != suUmsatzsteuer)
                    continue;
                // At the client's own office a marked sale counts only when it names a fixed
                // establishment.
                if (hfID == eigenes && m.fEUOSS_Betr_Hausf_ID == 0)
                    continue;
                // There may be no contra movement. The sale is still taken then, without the
                // evidence-account test and without a discount.
                std::unique_ptr<TKontoBewegung> gegen = m.CreateGegenKto();
                if (einAus && gegen && !evidenz.empty())
                    if (TKonto* k = KontoWoPBID(gegen->fKonto_ID); k && evidenz.count(k->fSachkonto_ID) != 0)
                        continue;
                const TKUUIDLieferart ku = m.LKU_UID_Lieferart_Nr();
                const bool dienst = ku == lkBauleistung || ku == lkReverseCharge;
                const QString bst = betriebsstaette(m.fEUOSS_Betr_Hausf_ID);
                TMossSumItm* s = FindOrCreate(bst, nation, dienst, Currency(m.fMwst_Prozent));
                // The home-currency parts: a sale (a credit) counts positive.
                const int64_t vz = m.fSollbuchung ? 1 : -1;
                const TbetragRec* nettoBetrag = m.LNetto_Betrag();
                const TbetragRec* mwstBetrag = m.LMwst_Betrag();
                // A credit of 100 has vz -1 and becomes +100, a debit of 100 becomes -100. A
                // missing amount counts as zero.
                const Currency netto = -((nettoBetrag ? nettoBetrag->LBetragInland() : Currency()) * vz);
                const Currency mwst = -((mwstBetrag ? mwstBetrag->LBetragInland() : Currency()) * vz);
                s->Summe_Netto += netto;
                s->Summe_Mwst += mwst;
                // The credit notes are kept a second time on their own, for Erklaert and the
                // corrections. The sign of the net amount decides for the tax as well.
                if (netto < Currency()) {
                    s->Summe_Netto_Neg += netto;
                    s->Summe_Mwst_Neg += mwst;
                }
                auto itm = std::make_unique<TMossItm>();
                // The item needs a copy of its own, since m moves on to the next record.
                itm->KontoBewegung = std::make_unique<TKontoBewegung>();
                m.AssignTo(itm->KontoBewegung.get());
                itm->Nation_ISO_Code = nation;
                itm->Betriebsstaette_ISO_Code = bst;
                itm->Dienstleistung = dienst;
                if (gegen)
                    mossSkonto(m, *gegen, *itm);
                FListe.push_back(std::move(itm));
            }
        }
    }
    std::sort(FListe.begin(), FListe.end(), [](const auto& a, const auto& b) {
        if (a->Betriebsstaette_ISO_Code != b->Betriebsstaette_ISO_Code)
            return a->Betriebsstaette_ISO_Code < b->Betriebsstaette_ISO_Code;
        if (a->Nation_ISO_Code != b->Nation_ISO_Code)
            return a->Nation_ISO_Code < b->Nation_ISO_Code;
        // Within an establishment and nation the newest document comes first; on equal dates the
        // higher id, which makes the order definite.
        const int64_t ta = int64_t(a->KontoBewegung->LBelegdatum().ToDate().toJulianDay());
        const int64_t tb = int64_t(b->KontoBewegung->LBelegdatum().ToDate().toJulianDay());
        if (ta != tb)
            return ta > tb;
        return int32_t(a->KontoBewegung->fID) > int32_t(b->KontoBewegung->fID);
    });
    std::stable_sort(FSumListe.begin(), FSumListe.end(), [](const auto& a, const auto& b) {
        if (a->Betriebsstaette_ISO_Code != b->Betriebsstaette_ISO_Code)
            return a->Betriebsstaette_ISO_Code < b->Betriebsstaette_ISO_Code;
        if (a->Nation_ISO_Code != b->Nation_ISO_Code)
            return a->Nation_ISO_Code < b->Nation_ISO_Code;
        // Higher rates come first, compared by whole percent only: 5.5 and 5 both count as 5 and
        // keep the order in which they were created, hence the stable sort.
        return a->Mwst_Prozent.Raw() / 10000 > b->Mwst_Prozent.Raw() / 10000;
    });
}

QByteArray TMossMgr::EUOSSXML()
{
    Warnung.clear();
    const QString nachsatz = QStringLiteral("\r\nDie XML-Datei konnte deshalb nicht erstellt werden.");
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(firmenStamm ? int32_t(firmenStamm->fHausfinanzamt_ID) : 0);
    if (firmenStamm && firmenStamm->fHausfinanzamt_ID != 0)
        hf.GetPB()->Curr();
    // The status is looked at only after both other tests, because Curr ran only when there was an
    // office id to read.
    if (!firmenStamm || firmenStamm->fHausfinanzamt_ID == 0 || hf.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Hausfinanzamt im Firmenstamm fehlt!") + nachsatz);
    if (hf.LUID_Nummer().trimmed().isEmpty())
        throw Exception(QStringLiteral("UID-Nummer im Hausfinanzamt ") + hf.LNation_Code().trimmed() + QStringLiteral(" fehlt!") + nachsatz);
    // Greece has the ISO code GR, but EL in the EU's VAT system.
    auto mscon = [](const QString& iso) { return iso == QLatin1String("GR") ? QStringLiteral("EL") : iso; };
    const QDate bis = Bis_Datum.ToDate();
    // The day before the period lies in the previous quarter: for 1 January 2024 it is 31 December
    // 2023, which gives period 4 of 2023 below.
    const QDate vorher = Von_Datum.ToDate().addDays(-1);
    TUVAXmlSchreiber x("UTF-8");
    x.start("Erklaerungen");
    x.start("Identifikation");
    x.element("uidIossid", hf.LUID_Nummer().trimmed());
    // The quarter comes out right only for a quarter's last month, March as 1 and June as 2.
    // SaveXML checks this first; a direct caller has to see to it.
    x.element("period", QString::number(bis.month() / 3));
    x.element("year", QString::number(bis.year()).rightJustified(4, u'0'));
    x.ende();
    for (const auto& s : FSumListe) {
        // A sum made up of credit notes alone declares nothing and appears only as a correction
        // below.
        if (s->Erklaert() == Currency())
            continue;
        x.start("Erklaerung");
        x.element("goods", s->Dienstleistung ? QStringLiteral("false") : QStringLiteral("true"));
        if (!s->Betriebsstaette_ISO_Code.isEmpty()) {
            auto it = FTranslateBF.find(s->Betriebsstaette_ISO_Code);
            x.element("uidFixedEst", it != FTranslateBF.end() ? it->second : s->Betriebsstaette_ISO_Code);
        }
        x.element("mscon", mscon(s->Nation_ISO_Code));
        x.element("taxable", zahl2(s->Erklaert()));
        x.element("vatRate", satzText(s->Mwst_Prozent));
        x.ende();
    }
    for (const auto& s : FSumListe) {
        // Once credit notes outweigh the sales, their whole tax is reported, not just the excess:
        // sales of 100 and credit notes of -150 at 20 percent give taxable 100 above and a
        // correction of -30 here.
        if (!(s->Summe_Netto < Currency()) || s->Summe_Mwst_Neg == Currency())
            continue;
        x.start("Korrektur");
        x.element("mscon", mscon(s->Nation_ISO_Code));
        x.element("vat", zahl2(s->Summe_Mwst_Neg));
        x.element("period", QString::number(vorher.month() / 3));
        x.element("year", QString::number(vorher.year()));
        x.ende();
        Warnung = QStringLiteral("Achtung! Es sind Korrekturen vorhanden.\r\nSollten die Korrekturen nicht das Vorquartal betreffen,\r\n"
                                 "muss das im Online-Formular nach dem Import richtiggestellt werden.");
    }
    x.ende();
    return x.fertig();
}

QString TMossMgr::asXML() const
{
    QString t = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Erklaerungen>\r\n");
    for (const auto& s : FSumListe) {
        // This format has no corrections: a negative sum is written as it stands, and the rate
        // keeps its decimals.
        if (s->Summe_Netto == Currency())
            continue;
        // The ISO codes are the program's own; nothing here is free text.
        t += QStringLiteral("  <Erklaerung>\r\n    <mscon>") + s->Nation_ISO_Code.toHtmlEscaped() + QStringLiteral("</mscon>\r\n    <taxable>")
             + zahl2(s->Summe_Netto) + QStringLiteral("</taxable>\r\n    <vatRate>") + zahl2(s->Mwst_Prozent)
             + QStringLiteral("</vatRate>\r\n  </Erklaerung>\r\n");
    }
    return t + QStringLiteral("</Erklaerungen>\r\n");
}

QString TMossMgr::SaveXML()
{
    const TDateTime ab = MandantDivEinstellung ? MandantDivEinstellung->LEUOSSDate()
                                               : TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>()->LEUOSSDate();
    // A client without a start date gets the EU-OSS format. Otherwise the first day of the period
    // decides, so a period beginning before the start date still gets the earlier one.
    const bool euoss = UVADatumLeer(ab) || Von_Datum >= ab;
    const QString name = periode(Von_Datum) + u'-' + periode(Bis_Datum) + QStringLiteral(".xml");
    if (euoss) {
        const int mv = Von_Datum.ToDate().month(), mb = Bis_Datum.ToDate().month();
        // January, April, July and October pass here; March, June, September and December pass the
        // next test.
        if ((mv - 1) % 3 != 0)
            throw EValidationViolation(QStringLiteral("Von Monat muss das erste Monat im Quartal sein!"));
        if (mb % 3 != 0)
            throw EValidationViolation(QStringLiteral("Bis Monat muss das letzte Monat im Quartal sein!"));
        // Built before the folder and file are touched, so a missing office or VAT id leaves
        // nothing behind on disk.
        const QByteArray xml = EUOSSXML();
        const QString datei = mossOrdner() + QStringLiteral("EUOSS_") + name;
        UVADateiSchreiben(datei, xml);
        return datei;
    }
    const QString datei = mossOrdner() + QStringLiteral("MOSS_") + name;
    // The document names no encoding, and XML then defaults to UTF-8, so the bytes must be UTF-8.
    UVADateiSchreiben(datei, asXML().toUtf8());
    return datei;
}

int EUOSSCheck(int32_t hausfinanzamtID)
{
    if (!hausfinanzamtID)
        return 0;
    const TDateTime ab = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>()->LEUOSSDate();
    int n = 0;
    std::set<int32_t> perioden;
    RunInTransaction([&] {
        TKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRHausfinanzamt(hausfinanzamtID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fMwst_Hausf_ID) == hausfinanzamtID; m.GetPB()->Next()) {
            // The test for an empty id also makes a repeated call harmless: movements already
            // marked are passed over and not counted again.
            if (m.LBuchungstyp_Nr() != btHaupt || m.LMwst_Art_Nr() != maUmsatzsteuer || !m.LUIDNR().trimmed().isEmpty()
                || Currency(m.fMwst_Prozent) == Currency(0) || m.LBelegdatum() < ab)
                continue;
            // The walk goes by tax office, which this change leaves as it is.
            m.SUIDNR(QStringLiteral("EUOSS"));
            m.GetPB()->Update();
            if (m.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Die Buchung kann nicht als EU-OSS gekennzeichnet werden (Status %1).").arg(m.GetPB()->status()));
            // Noted only after the update succeeded; the set keeps each month once, however many
            // sales it holds.
            perioden.insert(m.fMwst_Periode);
            ++n;
        }
        // The office's printed returns of those months reported the sales as its own: they are due again.
        for (int32_t periode : perioden) {
            TBaseUVA u;
            u.GetPB()->SetStatusFilter({4, 9});
            u.SetKeyPeriode(hausfinanzamtID, periode);
            u.GetPB()->Curr();
            // Months without a return, with one not yet printed, or with one already flagged as
            // corrected need no change.
            if (u.GetPB()->status() != 0 || !u.fGedruckt || u.fBerichtigung)
                continue;
            u.fBerichtigung = true;
            u.GetPB()->Update();
            if (u.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Die UVA %1 kann nicht als berichtigt vermerkt werden.").arg(periode));
        }
    });
    return n;
}
