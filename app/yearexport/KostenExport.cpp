/*
 * Writes the vouchers of a date range as TAB-separated cost lines, in one of three layouts. Start
 * walks the voucher headers by document date and hands each one to ExportBelegAlt or
 * ExportBelegNeu. The latter calls exportOneNeu per split, and for a settling voucher also per
 * settled invoice, with the invoice's amounts scaled to the paid share. There sammle collects
 * entries into a TTeil, Ausgleichen removes rounding differences and zeilen formats the result.
 * Start puts everything into QSaveFile objects, so a target is replaced only by its commit at the
 * end.
 */
#include "app/yearexport/KostenExport.h"

#include "app/yearexport/BilanzExport.h"

#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>

#include <cmath>
#include <set>

namespace {

// The order of these names has to match the order in which zeilen writes its fields outside the
// Brisel variant: Z1 lands under Mitarbeiternummer and Z2 under StandortKFZ.
const QString kKopfNeu = QStringLiteral(
    "Kostenart\tBelegdatum\tBelegnummer\tMitarbeiternummer\tKostenträger\tStandortKFZ\tBetrag\tJHID\tBuchungstext\tPersKonto\tSachkonto\tErstellt\tGeändert\r\n");
// These 23 columns belong to the field list at the end of ExportBelegAlt; a column added in one
// place has to be added in the other.
const QString kKopfAlt = QStringLiteral(
    "JID\tErstellt\tGeaendert\tIstZahlung\tBuchBelegart\tBuchBelegdatum\tBuchBelegnummer\tRechBelegart\tRechDatum\tRechNummer\tFaellig\tSollKonto\t"
    "HabenKonto\tIstKunde\tFirmenname\tBuchungstext\tKostentraeger\tNetto\tMwst\tBrutto\tMwstProzent\tZahlungNetto\tZahlungKtr\r\n");
// Matches the Brisel branch of zeilen, which leaves Partner and Anmerkung empty.
const QString kKopfBrisel =
    QStringLiteral("BelegNr\tReDatum\tZahlDatum\tReSteller\tGegenstand\tBrutto\tNetto\tSchluessel\tKosten\tPartner\tAnmerkung\tKostenart\tScannNr\tKostentraeger\r\n");

// amount × factor to the cent, half away from zero
Currency aufCent(Currency betrag, long double faktor)
{
    // Raw counts ten-thousandths, so 100 raw units are one cent. The plain case stays in integers:
    // 1.2350 is raw 12350, (12350 + 50) / 100 gives 124 cents, hence 1.24. For negative amounts 50
    // is subtracted, because integer division cuts towards zero; -1.2350 becomes -1.24.
    if (faktor == 1.0L) {
        const int64_t r = betrag.Raw();
        return Currency::FromRaw((r >= 0 ? (r + 50) / 100 : (r - 50) / 100) * 100);
    }
    // roundl also rounds halves away from zero: 10.01 times 0.5 is 500.5 cents and becomes 5.01.
    const long double cent = std::roundl(static_cast<long double>(betrag.Raw()) * faktor / 100.0L);
    return Currency::FromRaw(static_cast<int64_t>(cent) * 100);
}

// Takes the whole days of the first value and the day fraction of the second, so a date part in
// zeit or a time part in datum does no harm: 45000 and 0.5 give 45000.5.
TDateTime zeitpunkt(TDateTime datum, TDateTime zeit) { return TDateTime(std::floor(datum.Value()) + (zeit.Value() - std::floor(zeit.Value()))); }

// The value 0 stands for "no date" and gives an empty column.
QString datumText(TDateTime d) { return d.Value() == 0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The first main movement of the line's side, read as a whole record; none when the side has none.
std::unique_ptr<TKontoBewegung> seite(TJournalZeile& z, bool soll)
{
    // Only the id of this record is used. The movement is read again in full, and a failed read
    // gives null just like an empty side, so callers need a single check.
    TBaseKontoBewegung* kopie = soll ? z.FastSollKontoRec() : z.FastHabenKontoRec();
    if (!kopie)
        return nullptr;
    auto kb = std::make_unique<TKontoBewegung>();
    return LiesID(*kb, kopie->fID) ? std::move(kb) : nullptr;
}

// The line's movement on a customer or vendor account: the debit one first.
std::unique_ptr<TKontoBewegung> personenBewegung(TJournalZeile& z)
{
    // A debit movement on a G/L account does not end the search; the credit side is tried next.
    // Null means that the line has no customer or vendor movement at all.
    for (const bool soll : {true, false})
        if (auto kb = seite(z, soll); kb && kb->LKontoart_Nr() != kaSachkonto)
            return kb;
    return nullptr;
}

QString ktonr(int32_t kontoID)
{
    TKonto* k = KontoWoPBID(kontoID);
    return k ? k->LKtonr().trimmed() : QString();
}

QString belegartName(int32_t belegartID)
{
    TBaseBelegart art;
    return LiesID(art, belegartID) ? art.LBezeichnung().trimmed() : QString();
}

bool belegartGleichtAus(int32_t belegartID)
{
    TBaseBelegart art;
    // A voucher type that cannot be read counts as not settling, so its voucher is exported like
    // an ordinary one.
    return LiesID(art, belegartID) && art.LOP_Bearbeitung_Nr() == opAusgleich;
}

// The lines of a voucher in the order of their split numbers.
template <class F>
void zeilenDurchgehen(int32_t kopfID, F&& f)
{
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // The smallest values for split number and id place the start before the voucher's first line.
    // The index runs on into other vouchers, so the loop has to compare fJouHead_ID on each step.
    z.SetKeyJouHeadIDinSplittNummerID(kopfID, INT16_MIN, INT32_MIN);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopfID; z.GetPB()->Next()) {
        // The callback gets a fresh record that lives for this one call, separate from the cursor
        // z. Callers that need a line later have to keep its id or read their own copy.
        TJournalZeile zeile;
        if (LiesID(zeile, z.fID))
            f(zeile);
    }
}

} // namespace

// The working state of one split part.
struct TKostenExport::TTeil {
    // exportiert is the voucher whose lines are written, aufrufer the one that Start is working
    // on. They differ when a payment brings along the invoice it settles. Both pointers are
    // borrowed from the caller of exportOneNeu and must outlive this object.
    TBaseJournalHeader* exportiert = nullptr;
    TBaseJournalHeader* aufrufer = nullptr;
    int teil = 0;
    long double faktor = 1;
    std::vector<TExportInfo> liste;
    int personIndex = -1;
    std::unique_ptr<TKonto> personenKonto;
    std::unique_ptr<TOPHeader> opKopf;
    bool keinePerson = true, keinSollOderVst = true, keinHabenOderUst = true, erloesKonto = false;
    int32_t bereich = 0;
    TDateTime aufruferErstellt, aufruferErsteZeile;
    int klasse() const
    {
        // Classifies the part by the flags that sammle sets: 3 without a customer or vendor, 1
        // with only credit or output-VAT accounts beside the person, 2 with only debit or
        // input-VAT accounts, 0 with both or neither. A sales invoice, customer debited and
        // revenue credited, is 1.
        if (keinePerson)
            return 3;
        if (keinSollOderVst == keinHabenOderUst)
            return 0;
        return keinSollOderVst ? 1 : 2;
    }
};

TKostenExport::TKostenExport() = default;
TKostenExport::~TKostenExport() = default;

QString TKostenExport::RechnungsDatei(const QString& datei)
{
    const QFileInfo fi(datei);
    const QString ext = fi.suffix();
    // The additional 1 drops the dot: "Ravoken.txt" gives "Ravoken_AR.txt", and a name without an
    // extension just gets "_AR" at its end.
    const QString ohne = ext.isEmpty() ? datei : datei.left(datei.size() - ext.size() - 1);
    return ohne + QStringLiteral("_AR") + (ext.isEmpty() ? QString() : u'.' + ext);
}

QString TKostenExport::TextSpalte(const QString& text)
{
    QString t = text;
    // The pair has to go first, otherwise a line break would turn into two blanks instead of ", ".
    // No TAB or line break may survive, since they separate columns and records in the target
    // file.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    t.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString TKostenExport::BetragText(Currency c)
{
    QString t = c.ToString(4);
    // Only decimals are trimmed: 12.5000 becomes "12,5", and 100.0000 loses its zeros up to the
    // point, then the point, and ends as "100". The check for a point protects the zeros of a
    // whole number.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

QString TKostenExport::BetragGruppiert(Currency c)
{
    const QString t = aufCent(c, 1).ToString(2);
    // The sign is split off before the dots go in, otherwise -123456 would come out as
    // "-.123.456". With it aside, -1234567.891 is rounded to -1234567.89 and becomes
    // "-1.234.567,89".
    const bool minus = t.startsWith(u'-');
    QString ganz = t.mid(minus ? 1 : 0, t.indexOf(u'.') - (minus ? 1 : 0));
    const QString dez = t.mid(t.indexOf(u'.') + 1);
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, u'.');
    return (minus ? QStringLiteral("-") : QString()) + ganz + u',' + dez;
}

QString TKostenExport::ZeitText(TDateTime t)
{
    // Writes the moment as its day number with the time as a fraction, so 45000.5 appears as
    // "45000,5" whatever decimal separator is set.
    QString s = FloatToStrGeneral(static_cast<Extended>(t.Value()), 15);
    const QChar dez = FormatSettings().DecimalSeparator;
    if (dez != u',')
        s.replace(dez, u',');
    return s;
}

// An entry without a cost group counts with its own amount, a group counts once with its
// KoreSumme. Entries of 120 without a group and two of group 7 with a KoreSumme of -100 add up to
// 20. This relies on the entries of a group standing next to each other, because only a change of
// KoreCheckID is noticed.
Currency TKostenExport::Summe(const std::vector<TExportInfo>& liste)
{
    Currency s;
    int32_t gruppe = 0;
    for (const TExportInfo& e : liste) {
        if (e.KoreCheckID == 0)
            s += e.Betrag;
        else if (e.KoreCheckID != gruppe)
            s += e.KoreSumme;
        gruppe = e.KoreCheckID;
    }
    return s;
}

// Brings the list to a sum of zero in two passes. The order matters: the first may change a
// group's KoreSumme, and the second then spreads exactly this total over the group's amounts.
void TKostenExport::Ausgleichen(std::vector<TExportInfo>& liste, int personIndex)
{
    if (liste.empty())
        return;
    // An index outside the list falls back on the first entry.
    const size_t i = personIndex < 0 || size_t(personIndex) >= liste.size() ? 0 : size_t(personIndex);
    const Currency fehlt = -Summe(liste);
    if (liste[i].KoreCheckID == 0)
        liste[i].Betrag += fehlt;
    else
        for (TExportInfo& e : liste)
            if (e.KoreCheckID == liste[i].KoreCheckID)
                e.KoreSumme += fehlt;
    // each cost group's last entry takes what its rounded amounts miss of the group's total
    for (size_t a = 0; a < liste.size();) {
        size_t b = a;
        while (b + 1 < liste.size() && liste[b + 1].KoreCheckID == liste[a].KoreCheckID)
            ++b;
        if (liste[a].KoreCheckID != 0) {
            Currency s;
            for (size_t k = a; k <= b; ++k)
                s += liste[k].Betrag;
            // Three shares of 33.33 with a KoreSumme of 100.00 add up to 99.99; the last becomes
            // 33.33 - 99.99 + 100.00 = 33.34.
            if (s != liste[b].KoreSumme)
                liste[b].Betrag = liste[b].Betrag - s + liste[b].KoreSumme;
        }
        a = b + 1;
    }
}

void TKostenExport::sammle(TTeil& t, TKontoBewegung* kb, bool soll, const QString& buchungstext, TDateTime zeileErstellt)
{
    t.personIndex = -1;
    if (!kb)
        return;
    // Debit amounts count positive and credit amounts negative, which is what lets Ausgleichen aim
    // at a sum of zero.
    const int64_t vz = soll ? 1 : -1;
    const bool sach = kb->LKontoart_Nr() == kaSachkonto;
    const QString konto = ktonr(kb->fKonto_ID);
    QString sammel;
    if (!sach)
        if (auto ps = kb->SuchePersamKto())
            sammel = ktonr(ps->fKonto_ID);
    // A voucher exported for itself shows each line's own creation time. An invoice pulled in by a
    // payment shows that of the payment's first line instead.
    const TDateTime geaendert = t.exportiert == t.aufrufer ? zeileErstellt : t.aufruferErsteZeile;
    // Combines voucher and part into one number: voucher 1234 with split 2 gives 123402. The parts
    // of settled invoices count down from 99, so the first payment on that invoice gives 123499.
    // The multiplication is done in 64 bits because it can exceed a 32-bit id.
    const int64_t jhid = int64_t(t.exportiert->fID) * 100 + t.teil;
    const Currency netto = kb->LNetto_KB_Inland();

    const size_t vorher = t.liste.size();
    bool mitKore = false;
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRKonto_Bewegung(kb->fID);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kb->fID; k.GetPB()->Next()) {
        // Set ahead of the filter below, so it tells whether the movement has cost movements, not
        // whether one was taken.
        mitKore = true;
        const QString ktr = CodeZuID<TBaseKostentraeger>(k.fKostentraeger_ID);
        // The Brisel layout takes only cost movements with a cost object, and only the requested
        // one if a code was entered.
        if (IstBrisel && (k.fKostentraeger_ID == 0 || (!Kostentraeger.trimmed().isEmpty() && ktr != Kostentraeger.trimmed())))
            continue;
        TExportInfo e;
        e.Kostenart = CodeZuID<TBaseKostenart>(k.fKostenart_ID);
        if (IstBrisel) {
            TBaseKostenart art;
            if (LiesID(art, k.fKostenart_ID))
                e.Kostenart_Bez = art.LBezeichnung().trimmed();
        }
        e.Z1 = k.fZusatzfeld1_ID != 0 ? k.LZusatzfeld1_Code().trimmed() : QString();
        e.Z2 = k.fZusatzfeld2_ID != 0 ? k.LZusatzfeld2_Code().trimmed() : QString();
        e.Buchungstext = buchungstext;
        e.Kostentraeger = ktr;
        e.Betrag = aufCent(k.LBetrag_Inland(), t.faktor);
        if (k.fKostenstelle_ID == 0)
            e.Betrag = -e.Betrag;
        e.KoreCheckID = kb->fID;
        // The group total comes from the movement's net amount, not from adding up its cost
        // movements. Ausgleichen later fits the rounded shares to it.
        e.KoreSumme = aufCent(netto * vz, t.faktor);
        e.Konto = konto;
        e.Erstellt = t.aufruferErstellt;
        e.Geaendert = geaendert;
        // On a customer or vendor movement the number of the collective account replaces the cost
        // type.
        if (!sach)
            e.Kostenart = sammel;
        e.JHID = jhid;
        bool zusammen = false;
        // from the last entry of the movement before: two lines of one part on the same cost
        // type and cost object give one amount
        if (IstBrisel)
            for (size_t i = vorher > 0 ? vorher - 1 : 0; i < t.liste.size(); ++i)
                if (t.liste[i].BriselIdent() == e.BriselIdent()) {
                    // Only the amount grows; text, account and JHID stay those of the entry found
                    // first.
                    t.liste[i].Betrag += e.Betrag;
                    zusammen = true;
                    break;
                }
        if (!zusammen)
            t.liste.push_back(std::move(e));
    }
    // A movement without any cost movement still has to appear in the normal layout, as one entry
    // with its whole net amount. Under Brisel it is left out.
    if (!mitKore && !IstBrisel) {
        TExportInfo e;
        e.Kostenart = sach ? konto : sammel;
        e.Buchungstext = buchungstext;
        e.Betrag = aufCent(netto * vz, t.faktor);
        e.Konto = konto;
        e.Erstellt = t.aufruferErstellt;
        e.Geaendert = geaendert;
        e.JHID = jhid;
        t.liste.push_back(std::move(e));
        if (!sach) {
            t.personIndex = int(t.liste.size()) - 1;
            if (TKonto* pk = KontoWoPBID(kb->fKonto_ID)) {
                TBaseBereich* b = nullptr;
                if (pk->LKontoart_Nr() == kaKundenkonto && pk->LKunde())
                    b = pk->LKunde()->LBereich();
                else if (pk->LKontoart_Nr() == kaLieferantenkonto && pk->LLieferant())
                    b = pk->LLieferant()->LBereich();
                t.bereich = b ? int32_t(b->fCode) : 0;
            }
        }
    }
    if (sach) {
        TMwstart art = maKeine;
        if (TKonto* sk = KontoWoPBID(kb->fKonto_ID))
            if (TBaseSachkonto* s = sk->LSachkonto())
                art = s->LMwst_Art_Nr();
        // A VAT account sets the flag of its tax type whichever side it is booked on; other G/L
        // accounts go by the side. So input VAT on the credit side still counts as keinSollOderVst
        // = false.
        if (art == maUmsatzsteuer)
            t.keinHabenOderUst = false;
        else if (art == maVorsteuer)
            t.keinSollOderVst = false;
        else if (soll)
            t.keinSollOderVst = false;
        else
            t.keinHabenOderUst = false;
        // The comparison is one of text, character by character, so length plays no part: "41000"
        // also lies between the two limits.
        if (!IstBrisel && konto >= QStringLiteral("4000") && konto <= QStringLiteral("4199"))
            t.erloesKonto = true;
    } else {
        t.keinePerson = false;
        // The first customer or vendor that can be read stays the part's person, together with the
        // open item of its movement. Later ones change neither.
        if (!t.personenKonto) {
            auto pk = std::make_unique<TKonto>();
            pk->GetPB()->SetStatusFilter({4, 9});
            pk->SetKeyKonto_ID(kb->fKonto_ID);
            pk->GetPB()->Curr();
            if (pk->GetPB()->status() == 0)
                t.personenKonto = std::move(pk);
            TOPBewegung op;
            op.GetPB()->SetStatusFilter({4, 9});
            op.SetKeyRKonto_Bewegung(kb->fID);
            op.GetPB()->Get(9);
            if (op.GetPB()->status() == 0 && op.fKontoBew_ID == kb->fID) {
                t.opKopf = std::make_unique<TOPHeader>();
                if (!LiesID(*t.opKopf, op.fOPHeader_ID))
                    t.opKopf.reset();
            }
        }
    }
}

QString TKostenExport::zeilen(TTeil& t)
{
    QString r;
    for (const TExportInfo& e : t.liste) {
        QStringList f;
        if (IstBrisel) {
            const bool kopf = t.opKopf != nullptr;
            Currency brutto, netto;
            QString adresse;
            if (t.personenKonto)
                if (TBaseAdresse* a = t.personenKonto->LAdresse())
                    adresse = a->LFirmenname_1().trimmed();
            if (kopf) {
                brutto = t.opKopf->LCSRechnungen_Primaer() + t.opKopf->LCSNachlaesse_Primaer();
                // Works back from gross to net: 120.00 at 20 percent gives 120 * 100 / (20 + 100)
                // = 100.00. The raw value is divided by 10000 to get the plain percentage.
                const Currency prozent = Currency::FromDouble(t.opKopf->LMwstProzent());
                netto = aufCent(Currency::FromRaw(static_cast<int64_t>(std::roundl(static_cast<long double>(brutto.Raw()) * 100.0L /
                                                                                    (static_cast<long double>(prozent.Raw()) / 10000.0L + 100.0L)))),
                                1);
            }
            QString schluessel;
            // The entry's share of the invoice's net amount in percent, 25.00 of 100.00 being
            // "25,00%". The check against zero prevents a division by zero; the column then stays
            // empty.
            if (kopf && netto != Currency())
                schluessel = BetragGruppiert(Currency::FromRaw(static_cast<int64_t>(
                                 std::roundl(static_cast<long double>(e.Betrag.Raw()) * 100.0L / static_cast<long double>(netto.Raw()) * 10000.0L)))) +
                             u'%';
            f << t.exportiert->LBelegnummer_Alt().trimmed() << datumText(t.exportiert->LBelegdatum()) << datumText(t.aufrufer->LBelegdatum()) << adresse
              << e.Kostenart_Bez << (kopf ? BetragGruppiert(brutto) : QString()) << (kopf ? BetragGruppiert(netto) : QString()) << schluessel
              << BetragGruppiert(e.Betrag) << QString() << QString() << e.Kostenart << t.exportiert->LExterneUID().trimmed() << e.Kostentraeger;
        } else {
            // For a settled invoice the date is that of the payment, while the voucher number is
            // the invoice's own.
            f << e.Kostenart << datumText(t.aufrufer->LBelegdatum()) << t.exportiert->LBelegnummer_Alt().trimmed() << e.Z1 << e.Kostentraeger << e.Z2
              << BetragText(e.Betrag) << QString::number(e.JHID) << TextSpalte(e.Buchungstext)
              << (t.personenKonto ? t.personenKonto->LKtonr().trimmed() : QString()) << e.Konto << ZeitText(e.Erstellt) << ZeitText(e.Geaendert);
        }
        r += f.join(u'\t') + QStringLiteral("\r\n");
    }
    return r;
}

// Exports one split of exportiert, its amounts multiplied by faktor. text receives lines for the
// main file, zweiterText lines for the "_AR" file; both may stay empty. aufrufer supplies the
// dates, and art says whether the call comes from a payment, from the voucher itself, or is to be
// written in any case.
void TKostenExport::exportOneNeu(TBaseJournalHeader& exportiert, int split, int teil, long double faktor, TBaseJournalHeader& aufrufer, TIstZahlung art,
                                 QString& zweiterText, QString& text)
{
    zweiterText.clear();
    text.clear();
    TTeil t;
    t.exportiert = &exportiert;
    t.aufrufer = &aufrufer;
    t.teil = teil;
    t.faktor = faktor;
    t.aufruferErstellt = zeitpunkt(aufrufer.LErstellungsdatum(), aufrufer.LErstellungszeit());
    {
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(aufrufer.fID, INT32_MIN, INT16_MIN, INT32_MIN);
        z.GetPB()->Get(9);
        if (z.GetPB()->status() == 0 && z.fJouHead_ID == aufrufer.fID)
            t.aufruferErsteZeile = zeitpunkt(z.LErstellungsdatum(), z.LErstellungszeit());
    }
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDinSplittNummerID(exportiert.fID, int16_t(split), INT32_MIN);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == exportiert.fID && z.finSplitt_Nummer == split; z.GetPB()->Next()) {
        TJournalZeile zeile;
        if (!LiesID(zeile, z.fID))
            continue;
        const QString buchungstext = zeile.LBuchungstext();
        const TDateTime erstellt = zeitpunkt(zeile.LErstellungsdatum(), zeile.LErstellungszeit());
        auto soll = seite(zeile, true);
        auto haben = seite(zeile, false);
        // Both sides of all lines must be collected before the part is classified, since each side
        // may still change the flags.
        sammle(t, soll.get(), true, buchungstext, erstellt);
        sammle(t, haben.get(), false, buchungstext, erstellt);
    }
    const int klasse = t.klasse();
    if (!IstBrisel && !t.liste.empty())
        Ausgleichen(t.liste, t.personIndex);
    // A sales part counts as due on payment. Called with izRechnung it is kept out of the main
    // text and follows later with izZahlung; for a purchase part it is the other way round, so
    // neither is written twice. Parts without a person and calls with izImmer are always written.
    // Under Brisel all parts with a person wait for the payment.
    const bool istZahlung = IstBrisel || (klasse == 1 && t.bereich != 8 && t.bereich != 9);
    if (!(art != izImmer && klasse != 3 && (art == izZahlung) != istZahlung))
        text = zeilen(t);
    // This gives the "_AR" file the sales invoices on booking, provided that one of the revenue
    // accounts checked in sammle occurs.
    if (klasse == 1 && t.erloesKonto && art == izRechnung)
        zweiterText = zeilen(t);
}

// Works in two steps: a settling voucher first exports the invoices it pays, then come the
// voucher's own splits. What the first step has covered is left out of the second.
void TKostenExport::ExportBelegNeu(TBaseJournalHeader& kopf, QString& arText, QString& text)
{
    arText.clear();
    text.clear();
    bool zahlungExportiert = false;
    if (belegartGleichtAus(kopf.fBelegart_ID)) {
        int zahlungen = 0;
        // Lines read first: the export reads the invoices' vouchers in between.
        std::vector<int32_t> bewegungen;
        zeilenDurchgehen(kopf.fID, [&](TJournalZeile& zeile) {
            if (zeile.finSplitt_Nummer > 1 || zeile.isAutoKursdiffZeile())
                return;
            if (auto kb = personenBewegung(zeile))
                bewegungen.push_back(kb->fID);
        });
        for (const int32_t kbID : bewegungen) {
            // The ids are gathered first because umbuchung has to be known for all open-item
            // movements before the first one is judged.
            std::vector<int32_t> ops;
            bool umbuchung = false;
            {
                TOPBewegung op;
                op.GetPB()->SetStatusFilter({4, 9});
                op.SetKeyRKonto_Bewegung(kbID);
                for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKontoBew_ID == kbID; op.GetPB()->Next()) {
                    ops.push_back(op.fID);
                    TOPBewegung o;
                    if (LiesID(o, op.fID) && (o.fUmbuchungs_OPBew_ID != 0 || o.LUmgebucht_OP_Bewegung()))
                        umbuchung = true;
                }
            }
            for (const int32_t opID : ops) {
                TOPBewegung op;
                if (!LiesID(op, opID))
                    continue;
                const bool partner = op.fUmbuchungs_OPBew_ID != 0;
                const bool rebucht = partner || op.LUmgebucht_OP_Bewegung();
                // Without a transfer each movement counts. As soon as one was transferred, only
                // those pointing to a partner do, and the partner then supplies amount and
                // invoice.
                if (!((!rebucht && !umbuchung) || (umbuchung && partner)))
                    continue;
                TOPBewegung quelle;
                if (!LiesID(quelle, partner ? op.fUmbuchungs_OPBew_ID : op.fID))
                    continue;
                TOPHeader oph;
                if (!LiesID(oph, quelle.fOPHeader_ID))
                    continue;
                TOPBewegung* ent = oph.LEntstehung();
                TKontoBewegung entKb;
                if (!ent || !LiesID(entKb, ent->fKontoBew_ID))
                    continue;
                // the share of the invoice's amount on its account that this movement settles
                long double faktor = 0;
                const TbetragRec* kontoBetrag = entKb.LKonto_Betrag();
                const Currency primaer = kontoBetrag ? kontoBetrag->LBetragPrimaer() : Currency();
                const Currency inland = kontoBetrag ? kontoBetrag->LBetragInland() : Currency();
                // The minus sign is there because payment and invoice carry opposite signs: -300
                // against an invoice of 1200 gives 0.25. The primary currency goes first, domestic
                // amounts step in if it is zero, and with both at zero the factor stays 0.
                if (primaer != Currency())
                    faktor = -static_cast<long double>(quelle.LBetrag_Primaer().Raw()) / static_cast<long double>(primaer.Raw());
                else if (inland != Currency())
                    faktor = -static_cast<long double>(quelle.LBetrag_Inland().Raw()) / static_cast<long double>(inland.Raw());
                TBaseJournalHeader rechnung;
                TJournalZeile entZeile;
                if (!LiesID(rechnung, entKb.fJouHead_ID) || !LiesID(entZeile, entKb.fJouZeile_ID))
                    continue;
                ++zahlungen;
                QString zweiter, t;
                // Only the split that created the open item is exported, not the whole invoice
                // voucher.
                exportOneNeu(rechnung, entZeile.finSplitt_Nummer, 100 - zahlungen, faktor, kopf, izZahlung, zweiter, t);
                text += t;
                zahlungExportiert = true;
            }
        }
    }
    std::set<int> splits;
    std::vector<int> reihe;
    zeilenDurchgehen(kopf.fID, [&](TJournalZeile& zeile) {
        const int split = zeile.finSplitt_Nummer;
        // The first line of a split decides for all of it: once the number is in the set, later
        // lines are skipped, even if the first one was an automatic exchange-difference line.
        if (!splits.insert(split).second)
            return;
        // If invoices were exported above, split 1 and lower hold the payment itself and would
        // repeat the same amounts.
        if ((zahlungExportiert && split <= 1) || zeile.isAutoKursdiffZeile())
            return;
        reihe.push_back(split);
    });
    for (const int split : reihe) {
        // Splits above 1 are not touched by the payment step, so izImmer writes them regardless of
        // their class.
        const TIstZahlung art = IstBrisel || split <= 1 ? izRechnung : izImmer;
        QString zweiter, t;
        exportOneNeu(kopf, split, split, 1, kopf, art, zweiter, t);
        text += t;
        arText += zweiter;
    }
}

QString TKostenExport::BetragFest(Currency c)
{
    // Always two decimals and no dots for thousands: 1234.5 becomes "1234,50".
    return aufCent(c, 1).ToString(2).replace(u'.', u',');
}

std::vector<std::pair<Currency, Currency>> TKostenExport::AufKosten(Currency netto, Currency mwst, const std::vector<Currency>& anteile)
{
    Currency summe;
    for (const Currency a : anteile)
        summe += a;
    if (summe != Currency())
        return TBraxExport::Aufteilen(netto, mwst, anteile);
    // amounts that cancel out give no proportion: equal shares
    return TBraxExport::Aufteilen(netto, mwst, std::vector<Currency>(anteile.size(), Currency(1)));
}

namespace {

// The VAT rate of the invoice an open-item movement belongs to (VAT over net of the other side
// of its creating split), with the cost object and cost type of its first cost movement.
long double mwstSatz(TOPBewegung& op, QString& ktr, QString& koart)
{
    // Cleared first, so an early return of 0 comes with empty codes instead of values from an
    // earlier call.
    ktr.clear();
    koart.clear();
    TOPHeader oph;
    if (!LiesID(oph, op.fOPHeader_ID))
        return 0;
    TOPBewegung* ent = oph.LEntstehung();
    TKontoBewegung entKb;
    TJournalZeile entZeile;
    if (!ent || !LiesID(entKb, ent->fKontoBew_ID) || !LiesID(entZeile, entKb.fJouZeile_ID))
        return 0;
    Currency netto, mwst;
    bool gefunden = false;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDinSplittNummerID(entKb.fJouHead_ID, entZeile.finSplitt_Nummer, INT32_MIN);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == entKb.fJouHead_ID && z.finSplitt_Nummer == entZeile.finSplitt_Nummer;
         z.GetPB()->Next()) {
        TJournalZeile zeile;
        if (!LiesID(zeile, z.fID))
            continue;
        auto anders = seite(zeile, !entKb.fSollbuchung);
        if (!anders)
            continue;
        netto += anders->LNetto_KB_Inland();
        mwst += anders->LMwst_KB_Inland();
        // The cost codes are taken once, but net and VAT go on adding up over all lines of the
        // split.
        if (gefunden)
            continue;
        TKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKonto_Bewegung(anders->fID);
        k.GetPB()->Get(9);
        if (k.GetPB()->status() == 0 && k.fKontoBew_ID == anders->fID) {
            gefunden = true;
            ktr = CodeZuID<TBaseKostentraeger>(k.fKostentraeger_ID);
            koart = CodeZuID<TBaseKostenart>(k.fKostenart_ID);
        }
    }
    // Net 100 with VAT 20 gives 0.2. A net amount of zero gives the rate 0 instead of a division
    // by zero.
    return netto == Currency() ? 0 : static_cast<long double>(mwst.Raw()) / static_cast<long double>(netto.Raw());
}

Currency mal(Currency betrag, long double faktor) { return aufCent(betrag, faktor); }

} // namespace

// Writes one line per customer or vendor movement, open item, counter line and cost share of the
// voucher. Amounts are split twice: by the open item's share of the person's amount, then by the
// cost movements of the counter line.
QString TKostenExport::ExportBelegAlt(TBaseJournalHeader& kopf)
{
    QString r;
    const bool gleichtAus = belegartGleichtAus(kopf.fBelegart_ID);
    const QString buchBelegart = belegartName(kopf.fBelegart_ID);
    const TDateTime kopfErstellt = zeitpunkt(kopf.LErstellungsdatum(), kopf.LErstellungszeit());
    std::vector<std::unique_ptr<TJournalZeile>> zeilen;
    zeilenDurchgehen(kopf.fID, [&](TJournalZeile& z) {
        auto kopie = std::make_unique<TJournalZeile>();
        if (LiesID(*kopie, z.fID))
            zeilen.push_back(std::move(kopie));
    });
    const TDateTime bezug = zeilen.empty() ? TDateTime::Now() : zeitpunkt(zeilen.front()->LErstellungsdatum(), zeilen.front()->LErstellungszeit());
    // The difference in days times 86400 gives seconds. Less than ten apart, header and first line
    // count as entered together and both columns show the header's time.
    const TDateTime geaendert = std::abs(kopfErstellt.Value() - bezug.Value()) * 86400.0 < 10.0 ? kopfErstellt : bezug;
    for (auto& personZeile : zeilen) {
        if (personZeile->isAutoKursdiffZeile())
            continue;
        auto pers = personenBewegung(*personZeile);
        if (!pers)
            continue;
        TKonto* pk = KontoWoPBID(pers->fKonto_ID);
        const bool kunde = pers->LKontoart_Nr() == kaKundenkonto;
        QString firma;
        if (pk)
            if (TBaseAdresse* a = pk->LAdresse())
                firma = a->LFirmenname_1().trimmed();
        const int split = personZeile->finSplitt_Nummer;
        // what is left of each counter line's net and VAT, by its number
        std::map<int, std::pair<Currency, Currency>> rest;
        std::vector<int32_t> ops;
        bool umbuchung = false;
        {
            TOPBewegung op;
            op.GetPB()->SetStatusFilter({4, 9});
            op.SetKeyRKonto_Bewegung(pers->fID);
            for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKontoBew_ID == pers->fID; op.GetPB()->Next()) {
                ops.push_back(op.fID);
                TOPBewegung o;
                if (gleichtAus && LiesID(o, op.fID) && (o.fUmbuchungs_OPBew_ID != 0 || o.LUmgebucht_OP_Bewegung()))
                    umbuchung = true;
            }
        }
        int genommen = 0;
        long double anteilSumme = 0;
        for (const int32_t opID : ops) {
            TOPBewegung op;
            if (!LiesID(op, opID))
                continue;
            const bool partner = op.fUmbuchungs_OPBew_ID != 0;
            const bool rebucht = partner || op.LUmgebucht_OP_Bewegung();
            if (!((!rebucht && !umbuchung) || (umbuchung && partner)))
                continue;
            TOPBewegung quelle;
            if (!LiesID(quelle, partner ? op.fUmbuchungs_OPBew_ID : op.fID))
                continue;
            ++genommen;
            const TbetragRec* pb = pers->LKonto_Betrag();
            Currency persBetrag = pb ? pb->LBetragPrimaer() : Currency();
            // Makes the usual invoice direction, customer debited or vendor credited, keep its
            // sign and turns the opposite one round.
            if (kunde != bool(pers->fSollbuchung))
                persBetrag = -persBetrag;
            if (persBetrag == Currency())
                continue;
            const long double anteil = static_cast<long double>(quelle.LBetrag_Primaer().Raw()) / static_cast<long double>(persBetrag.Raw());
            anteilSumme += anteil;
            TOPHeader oph;
            const bool mitOP = LiesID(oph, quelle.fOPHeader_ID);
            QString ktrZahlung;
            QString koartZahlung;
            long double satz = -1;
            int nr = 0;
            for (auto& gegenZeile : zeilen) {
                if (gegenZeile->finSplitt_Nummer != split)
                    continue;
                // Counted before any line is skipped, so a counter line has the same number, and
                // thus the same place in rest, for each open item.
                ++nr;
                std::unique_ptr<TKontoBewegung> gegen;
                for (const bool soll : {true, false})
                    if (auto kb = seite(*gegenZeile, soll); kb && kb->LKontoart_Nr() == kaSachkonto) {
                        gegen = std::move(kb);
                        break;
                    }
                if (!gegen)
                    continue;
                // A credited counter account under a customer and a debited one under a vendor
                // come out positive, so sales and purchases alike show positive amounts.
                const int64_t vz = kunde == bool(gegen->fSollbuchung) ? -1 : 1;
                const Currency netto = gegen->LNetto_KB_Primaer() * vz, mwst = gegen->LMwst_KB_Primaer() * vz;
                if (genommen == 1)
                    rest[nr] = {netto, mwst};
                Currency bezNetto, bezMwst;
                // Once the shares taken reach about 1, the last one gets what is left instead of a
                // rounded share. Net 100.00 over three equal items gives 33.33, 33.33 and 33.34,
                // so no cent is lost.
                if (anteilSumme < 0.99L || anteilSumme > 1.01L) {
                    bezNetto = mal(netto, anteil);
                    bezMwst = mal(mwst, anteil);
                } else {
                    bezNetto = mal(rest[nr].first, 1);
                    bezMwst = mal(rest[nr].second, 1);
                }
                std::vector<Currency> kosten;
                std::vector<QString> kostenTraeger;
                TKoreBewegung k;
                k.GetPB()->SetStatusFilter({4, 9});
                k.SetKeyRKonto_Bewegung(gegen->fID);
                for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == gegen->fID; k.GetPB()->Next()) {
                    // These amounts serve only as weights for AufKosten, which is why domestic
                    // values can divide amounts in the primary currency.
                    kosten.push_back(k.LBetrag_Inland());
                    kostenTraeger.push_back(CodeZuID<TBaseKostentraeger>(k.fKostentraeger_ID));
                }
                std::vector<std::pair<Currency, Currency>> teile;
                if (kosten.empty())
                    teile.emplace_back(bezNetto, bezMwst);
                else
                    teile = AufKosten(bezNetto, bezMwst, kosten);
                QString zahlungNetto = BetragFest(Currency());
                QString zahlungKtr;
                const bool zahlungsZeile = gleichtAus && gegenZeile->finSplitt_Nummer <= 1;
                for (size_t i = 0; i < teile.size(); ++i) {
                    const auto& [n, t] = teile[i];
                    // A payment line carries no VAT of its own, so its net part is worked out with
                    // the invoice's rate: 120.00 at 0.2 gives 100.00. satz starts at -1 as a mark
                    // for "not looked up yet", which limits the search to one per open item.
                    if (zahlungsZeile && t == Currency()) {
                        if (satz < 0)
                            satz = mwstSatz(op, ktrZahlung, koartZahlung);
                        zahlungNetto = BetragFest(mal(n, 1.0L / (1.0L + satz)));
                        zahlungKtr = ktrZahlung;
                    } else {
                        zahlungNetto = BetragFest(Currency());
                        zahlungKtr.clear();
                    }
                    const QString persNr = ktonr(pers->fKonto_ID), gegenNr = ktonr(gegen->fKonto_ID);
                    QString text = gegenZeile->LBuchungstext();
                    text.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
                    QStringList f;
                    // The first column joins voucher id and split as text, so 1234 and split 2
                    // give "12342". The debit and credit columns swap person and counter account
                    // according to the side the person is booked on.
                    f << QString::number(kopf.fID) + QString::number(split) << ZeitText(kopfErstellt) << ZeitText(geaendert)
                      << (gleichtAus ? QStringLiteral("J") : QStringLiteral("N")) << buchBelegart << datumText(kopf.LBelegdatum())
                      << kopf.LBelegnummer_Alt().trimmed() << (mitOP ? belegartName(oph.fBelegart_ID) : QString())
                      << (mitOP ? datumText(oph.LOP_Datum()) : QString()) << (mitOP ? oph.LOP_Nummer().trimmed() : QString())
                      << (mitOP ? datumText(TDateTime(oph.LValuta().Value() + oph.fNettotage)) : QString())
                      << (pers->fSollbuchung ? persNr : gegenNr) << (pers->fSollbuchung ? gegenNr : persNr) << (kunde ? QStringLiteral("J") : QStringLiteral("N"))
                      << firma << text << (kosten.empty() ? QString() : kostenTraeger[i]) << BetragGruppiert(n) << BetragGruppiert(t)
                      << BetragGruppiert(n + t) << BetragFest(Currency(gegenZeile->fMwst_Prozent)) << zahlungNetto << zahlungKtr;
                    r += f.join(u'\t') + QStringLiteral("\r\n");
                }
                // Taken off after all cost shares are written, because bezNetto and bezMwst cover
                // the whole counter line, not one share.
                rest[nr].first -= bezNetto;
                rest[nr].second -= bezMwst;
            }
        }
    }
    return r;
}

// Returns the number of vouchers within the range, including those that produced no line. Any
// failure throws EKostenExport; uncommitted files are then discarded by QSaveFile and earlier ones
// stay in place.
int TKostenExport::Start()
{
    if (DateiName.trimmed().isEmpty())
        throw EKostenExport(QStringLiteral("Bitte einen Dateinamen angeben."));
    // Brisel goes by the dates entered in the dialog, so it needs no fiscal year.
    if (!AktBuchungsJahr && !IstBrisel)
        throw EKostenExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    const QString arName = RechnungsDatei(DateiName);
    const bool mitAR = !IstBrisel && NeuerExport;
    QSaveFile haupt(DateiName), ar(arName);
    auto offen = [](QSaveFile& f) {
        if (!f.open(QIODevice::WriteOnly))
            throw EKostenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(f.fileName(), f.errorString()));
    };
    offen(haupt);
    if (mitAR)
        offen(ar);
    auto schreiben = [](QSaveFile& f, const QString& text) {
        const QByteArray b = StrToAnsi(text);
        if (f.write(b) != b.size())
            throw EKostenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(f.fileName(), f.errorString()));
    };
    schreiben(haupt, IstBrisel ? kKopfBrisel : NeuerExport ? kKopfNeu : kKopfAlt);
    if (mitAR)
        schreiben(ar, kKopfNeu);

    // Outside Brisel the fiscal year limits the document dates, and the dialog's range is applied
    // separately to the creation date below.
    const TDateTime von = IstBrisel ? Von : AktBuchungsJahr->LVon_Datum();
    const TDateTime bis = IstBrisel ? Bis : AktBuchungsJahr->LBis_Datum();
    const double vonTag = std::floor(Von.Value()), bisTag = std::floor(Bis.Value());
    int belege = 0, schritt = 0;
    TBaseJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4, 9});
    kopf.SetKeyJournalartBelegdatum(jaFibu, von);
    for (kopf.GetPB()->Get(9); kopf.GetPB()->status() == 0 && kopf.LJournalart_Nr() == jaFibu && kopf.LBelegdatum().Value() <= bis.Value();
         kopf.GetPB()->Next()) {
        WaitInfoLazy(++schritt, kopf.LBelegnummer_Alt().trimmed());
        // The voucher is read into a record of its own, so the cursor kopf keeps its place in the
        // index for Next.
        TBaseJournalHeader h;
        if (!LiesID(h, kopf.fID))
            continue;

        if (!IstBrisel) {
            double erstellt = std::floor(h.LErstellungsdatum().Value());
            // A header without a creation date borrows that of its first line. If there is none
            // either, the value stays 0.
            if (erstellt == 0) {
                TJournalZeile z;
                z.GetPB()->SetStatusFilter({4, 9});
                z.SetKeyJouHeadIDinSplittNummerID(h.fID, INT16_MIN, INT32_MIN);
                z.GetPB()->Get(9);
                if (z.GetPB()->status() == 0 && z.fJouHead_ID == h.fID)
                    erstellt = std::floor(z.LErstellungsdatum().Value());
            }
            // Whole days are compared, so vouchers created at any hour of the first or last day
            // are included.
            if (erstellt < vonTag || erstellt > bisTag)
                continue;
        }
        if (!IstBrisel && !NeuerExport) {
            schreiben(haupt, ExportBelegAlt(h));
            ++belege;
            continue;
        }
        QString arText, text;
        ExportBelegNeu(h, arText, text);
        schreiben(haupt, text);
        if (mitAR && !arText.isEmpty())
            schreiben(ar, arText);
        ++belege;
    }
    // The invoice file is committed first; if that fails, the main file of an earlier run is still
    // untouched.
    if (mitAR && !ar.commit())
        throw EKostenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(arName, ar.errorString()));
    if (!haupt.commit())
        throw EKostenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(DateiName, haupt.errorString()));
    // the invoice file of an earlier run in the new layout does not belong to this one
    if (!mitAR)
        QFile::remove(arName);
    return belege;
}
