#include "app/invoicing/Massenkopie.h"

#include "app/invoicing/RechnungSpeichern.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Faktura {

namespace {

TDateTime mkTdt(const QDate& d) { return TDateTime::EncodeDate(d.year(), d.month(), d.day()); }

// What tells a copy apart from another one of the same target kind: a rerun finds the copies of
// the run before by it.
using TKopieSchluessel = std::tuple<int32_t, double, int32_t, int64_t, QString>;

TKopieSchluessel kopieSchluessel(const TBaseEAOPHeader& h)
{
    return {h.fKonto_ID, h.LDatum().Value(), h.fBelegart_ID, Currency(h.fSummeRechnung).Raw(), h.LBuchungstext_1().trimmed()};
}

// The stored documents of the kind with that key on its date.
int kopienVorhanden(TKontoart ka, TFakturierungArt art, const TKopieSchluessel& s)
{
    const TDateTime datum(std::get<1>(s));
    TEAOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyAlle_Kontoart_Datum(ka, art, datum, QString(), 0);
    int n = 0;
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        if (h.LKontoart_Nr() != ka || h.LArt_Nr() != art || h.LDatum().Value() != datum.Value())
            break;
        if (kopieSchluessel(h) == s)
            ++n;
    }
    return n;
}

// The source made a new, unissued document of the target kind, dated as the run says.
void kopieVorbereiten(TEAOPHeaderEx& doc, TEAOPHeader& quelle, const TMassenkopieZiel& ziel, int versatz)
{
    doc.SetIgnoreAutoZahlungsJournalHeader(false);
    doc.Load(quelle, true);
    TEAOPHeader& r = doc.GetRec();
    // The kind first: the model's number ("AUTO" or none) and document type follow it.
    r.SArt_Nr(ziel.art);
    doc.PrepareModel();
    // A vendor template's copy keeps the template's "AUTO": no one types a supplier's number into
    // a batch, so the save numbers the invoice from its document type's range.
    if (quelle.LArt_Nr() == faVorlage && r.LNummer().trimmed().isEmpty())
        r.SNummer(QStringLiteral("AUTO"));
    if (ziel.datum.isValid()) {
        const TDateTime d = mkTdt(KopieDatum(quelle.LDatum().ToDate(), ziel.datum, ziel.tagBeibehalten, versatz));
        r.SDatum(d);
        r.SValuta(d);
    }
    if (ziel.belegart != 0) {
        r.fBelegart_ID = ziel.belegart;
        doc.BelegartChanged();
    }
    doc.BelegdatumChanged();
    // The lines carry the document's date as the editor gives it them.
    for (TEAOPBewegungEx* b : doc.GetEAOPBewegungen())
        if (b->IsAlive())
            b->GetRec().SBelegdatum(r.LDatum());
    doc.UVAEntrNaechsteOffene();
}

} // namespace

std::vector<int> MonatsVersaetze(bool zwoelfMonate, bool vierQuartale)
{
    if (zwoelfMonate)
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (vierQuartale)
        return {0, 3, 6, 9};
    return {0};
}

QDate KopieDatum(const QDate& quelle, const QDate& ziel, bool tagBeibehalten, int versatz)
{
    const QDate monat = QDate(ziel.year(), ziel.month(), 1).addMonths(versatz);
    int tag = ziel.day();
    if (tagBeibehalten)
        tag = quelle.day();
    else if (ziel.day() == ziel.daysInMonth())
        tag = monat.daysInMonth();
    return QDate(monat.year(), monat.month(), std::min(tag, monat.daysInMonth()));
}

QString MassenkopiePruefen(const std::vector<int32_t>& quellen, const TMassenkopieZiel& ziel)
{
    if (ziel.art == faRechnung && !ziel.datum.isValid())
        return QStringLiteral("Ziel-Datum darf nicht leer sein!");
    if (ziel.art == faRechnung && ziel.belegart == 0)
        return QStringLiteral("Ziel-Belegart darf nicht leer sein!");
    if (!ziel.datum.isValid())
        return QString();
    // Every copy's date needs its fiscal year: an invoice is posted into it, and a run that
    // stopped at the sixth month would leave five of twelve.
    std::vector<QDate> daten {ziel.datum};
    for (int32_t id : quellen) {
        TEAOPHeader q;
        if (!OPLiesID(q, id))
            continue;
        for (int v : MonatsVersaetze(ziel.zwoelfMonate, ziel.vierQuartale))
            daten.push_back(KopieDatum(q.LDatum().ToDate(), ziel.datum, ziel.tagBeibehalten, v));
    }
    for (const QDate& d : daten)
        if (!TBuchungsjahr::CreateByDate(mkTdt(d)))
            return QStringLiteral("Buchungsjahr für ") + d.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" existiert nicht!");
    return QString();
}

TMassenkopieErgebnis Massenkopie(const std::vector<int32_t>& quellen, const TMassenkopieZiel& ziel,
                                 const std::function<void(int, int)>& fortschritt)
{
    TMassenkopieErgebnis ergebnis;
    const std::vector<int> versaetze = MonatsVersaetze(ziel.zwoelfMonate, ziel.vierQuartale);
    const int gesamt = int(versaetze.size() * quellen.size());
    // Per key: the copies stored before the run, and those of this run so far. Two sources alike
    // make two copies; a copy counts as made only while the stored ones outnumber this run's.
    std::map<TKopieSchluessel, std::pair<int, int>> gezaehlt;
    int schritt = 0;
    for (int versatz : versaetze) {
        for (int32_t id : quellen) {
            TEAOPHeader quelle;
            if (OPLiesID(quelle, id)) {
                TEAOPHeaderEx doc;
                kopieVorbereiten(doc, quelle, ziel, versatz);
                TEAOPHeader probe;
                probe.Assign(&doc.GetRec());
                probe.fSummeRechnung = doc.GetRechnungssumme_Brutto();
                const TKopieSchluessel s = kopieSchluessel(probe);
                auto it = gezaehlt.find(s);
                if (it == gezaehlt.end())
                    it = gezaehlt.emplace(s, std::make_pair(kopienVorhanden(probe.LKontoart_Nr(), ziel.art, s), 0)).first;
                if (it->second.second < it->second.first) {
                    ++it->second.second;
                    ++ergebnis.vorhanden;
                } else {
                    Speichern(doc);
                    ++it->second.second;
                    ++it->second.first;
                    ++ergebnis.erstellt;
                }
            }
            if (fortschritt)
                fortschritt(++schritt, gesamt);
        }
    }
    return ergebnis;
}

} // namespace Faktura
