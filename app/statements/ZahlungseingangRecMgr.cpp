#include "app/statements/ZahlungseingangRecMgr.h"

#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/ZahlungseingangImport.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>

#include <algorithm>
#include <tuple>

namespace {

QString mitTrenner(const QString& ordner)
{
    return ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

QString summenDatum(TDateTime d) { return d.Value() == 0 ? QStringLiteral("(leer)") : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

void einmal(QStringList& liste, const QString& text)
{
    if (!liste.contains(text))
        liste << text;
}

// One stored turnover as the grouping needs it.
struct TGespeichert {
    int32_t id = 0, hausbank = 0, datei = 0;
    TDateTime datum;
    QString nummer, uid, dateiname, art, waehrung;
    bool summe = false, bearbeitet = false;
    Currency betrag;
};

QString ignoreDatei() { return TZahlungseingangRecMgr::MandantOrdner() + QStringLiteral("Ignore/Ignore.txt"); }

QStringList ignoreLesen()
{
    QStringList liste;
    QFile f(ignoreDatei());
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd())
            if (const QString z = in.readLine().trimmed(); !z.isEmpty())
                TZahlungseingangFileMgr::IgnoreEintragen(liste, z);
    }
    return liste;
}

// An emptied list leaves the old file in place; a failed write keeps the old file whole.
void ignoreSchreiben(const QStringList& liste)
{
    if (liste.isEmpty())
        return;
    QDir().mkpath(TZahlungseingangRecMgr::MandantOrdner() + QStringLiteral("Ignore"));
    QSaveFile f(ignoreDatei());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    f.write((liste.join(u'\n') + u'\n').toUtf8());
    f.commit();
}

} // namespace

QString TZERecSumme::FriendlyBelegnummern() const
{
    QStringList t;
    for (const QString& n : Belegnummern)
        t << QString::number(n.trimmed().toInt());
    return t.join(QStringLiteral(", "));
}

QString TZERecSumme::GetCompareKey(int filterMode) const
{
    const QString hb = QString::number(Hausbank_ID) + u',';
    switch (filterMode) {
    case 1: return hb + Belegdatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    case 2: return hb + QString::number(Belegnummern.value(0).trimmed().toInt());
    case 3: return hb + QString::number(UniqueFileIdent);
    default: return QString();
    }
}

QString TZahlungseingangRecMgr::EBankingOrdner() { return mitTrenner(ProgImportOrdnerUSR) + QStringLiteral("EBanking/"); }

QString TZahlungseingangRecMgr::MandantOrdner()
{
    const int32_t code = FibuInfo && FibuInfo->Mandant() ? FibuInfo->Mandant()->fCode : 0;
    return EBankingOrdner() + QString::number(code) + u'/';
}

void TZahlungseingangRecMgr::ordnerEinlesen(const QString& ordner, int32_t hausbankID, QStringList& ignoreList,
                                            QStringList& gelesen, QStringList& meldungen, bool entpacken)
{
    const QString pfad = QDir(ordner).absolutePath();
    if (gelesen.contains(pfad, Qt::CaseInsensitive))
        return;
    gelesen << pfad;
    if (!QDir(pfad).exists())
        return;
    meldungen << ZahlungseingangOrdnerImportieren(pfad, hausbankID, ignoreList, fKonvertiert.value(pfad), entpacken).meldungen;
}

QStringList TZahlungseingangRecMgr::ImportAll()
{
    QStringList meldungen;
    const QString eb = EBankingOrdner(), mk = MandantOrdner();
    QStringList ignore = ignoreLesen();
    fKonvertiert.clear();
    if (!NoKonverter) {
        const TZahlungseingangMgr einstellungen;
        for (const TKonverterAusgabe& a : KonverterAusfuehren(eb + QStringLiteral("Konverter"), eb, einstellungen.KonverterZeitlimit * 1000, meldungen))
            fKonvertiert[a.ordner] << a.name;
    }
    std::vector<std::pair<int32_t, int32_t>> banken; // code, ID
    {
        THausbank hb;
        hb.GetPB()->SetStatusFilter({4, 9});
        for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next())
            banken.emplace_back(hb.fCode, hb.fID);
    }
    std::sort(banken.begin(), banken.end());
    QStringList gelesen;
    bool camt = false;
    for (const auto& [code, id] : banken) {
        THausbank hb;
        if (!OPLiesID(hb, id))
            continue;
        gelesen.clear();
        camt = camt || hb.fZahlungseingCAMT;
        const QString pfad = hb.LZahlungseingPfad().trimmed();
        if (pfad.isEmpty())
            continue;
        if (pfad.contains(u'*') || pfad.contains(u'?')) {
            // Files by mask join the client's camt folder; one of a name already there keeps
            // both, so no unread statement is overwritten.
            const QFileInfo maske(pfad);
            const QString ziel = mk + QStringLiteral("CAMT");
            QDir().mkpath(ziel);
            for (const QFileInfo& fi : maske.dir().entryInfoList({maske.fileName()}, QDir::Files)) {
                const QString neu = QDir(ziel).filePath(EindeutigerDateiname(ziel, fi.fileName()));
                if (QFile::copy(fi.absoluteFilePath(), neu))
                    QFile::remove(fi.absoluteFilePath());
                else
                    meldungen << QStringLiteral("Datei ") + fi.fileName() + QStringLiteral(" konnte nicht kopiert werden.");
            }
            ordnerEinlesen(ziel, id, ignore, gelesen, meldungen, true);
            camt = true;
        } else if (hb.fZahlungseingCAMT) {
            ordnerEinlesen(pfad, id, ignore, gelesen, meldungen, true);
        } else {
            // The bank's own folder and its MT940 folder hold archives; the others only where configured.
            const QString basis = mitTrenner(QDir(pfad).absolutePath());
            for (const char* unter : {"", "MT940", "CREMUL", "TEXT"})
                ordnerEinlesen(basis + QLatin1String(unter), id, ignore, gelesen, meldungen, unter[0] == '\0' || unter[0] == 'M');
        }
    }
    if (camt) {
        ordnerEinlesen(eb + QStringLiteral("CAMT"), 0, ignore, gelesen, meldungen, false);
        ordnerEinlesen(mk + QStringLiteral("CAMT"), 0, ignore, gelesen, meldungen, false);
    } else {
        for (const QString& basis : {eb, mk})
            for (const char* unter : {"", "MT940", "CREMUL", "TEXT"})
                ordnerEinlesen(basis + QLatin1String(unter), 0, ignore, gelesen, meldungen, unter[0] == 'M');
    }
    ignoreSchreiben(ignore);
    return meldungen;
}

void TZahlungseingangRecMgr::UpdateSummenList(int filterMode)
{
    fFilterMode = filterMode;
    fSummeList.clear();
    std::vector<TGespeichert> liste;
    {
        TZahlungseingang rec;
        rec.GetPB()->SetStatusFilter({4, 9});
        rec.SetKeyDateiname(IstVorlage, 0, QString(), TDateTime(), 0);
        for (rec.GetPB()->Get(9); rec.GetPB()->status() == 0 && bool(rec.fIstVorlage) == IstVorlage; rec.GetPB()->Next()) {
            TGespeichert g;
            g.id = rec.fID;
            g.hausbank = rec.fHausbank_ID;
            g.datei = rec.fUniqueFileIdent;
            g.datum = rec.LBuchDatum();
            g.nummer = rec.LBelegnummer().trimmed();
            g.uid = rec.LExterneUID().trimmed();
            g.dateiname = rec.LDateiname().trimmed();
            g.art = rec.LDateiTyp().trimmed();
            g.summe = rec.LUmsatzType().trimmed() == QStringLiteral("S");
            g.bearbeitet = rec.fBearbeitet;
            g.betrag = Currency(rec.fBetrag);
            if (rec.fWaehrung_ID != 0)
                if (TBaseWaehrung* w = rec.LWaehrung())
                    g.waehrung = w->LBezeichnung().trimmed();
            liste.push_back(g);
        }
    }
    // The order of the grouping's index: house bank, date and number; house bank, number and
    // date; or the file.
    std::stable_sort(liste.begin(), liste.end(), [filterMode](const TGespeichert& a, const TGespeichert& b) {
        switch (filterMode) {
        case 1:
            return std::make_tuple(a.hausbank, a.datum.Value(), a.nummer, a.id) < std::make_tuple(b.hausbank, b.datum.Value(), b.nummer, b.id);
        case 2:
            return std::make_tuple(a.hausbank, a.nummer, a.datum.Value(), a.id) < std::make_tuple(b.hausbank, b.nummer, b.datum.Value(), b.id);
        default: return std::make_pair(a.datei, a.id) < std::make_pair(b.datei, b.id);
        }
    });
    const TGespeichert* vorher = nullptr;
    TZERecSumme* s = nullptr;
    for (const TGespeichert& g : liste) {
        bool neu = vorher == nullptr || g.hausbank != vorher->hausbank;
        if (!neu) {
            switch (filterMode) {
            case 1:
                neu = g.datum.Value() != vorher->datum.Value()
                   || ((g.datum.Value() == 0 || g.hausbank == 0) && g.datei != vorher->datei);
                break;
            case 2:
                neu = g.nummer != vorher->nummer
                   || ((g.nummer.isEmpty() || g.nummer == QStringLiteral("00000000") || g.hausbank == 0) && g.datei != vorher->datei);
                break;
            default: neu = g.datei != vorher->datei; break;
            }
        }
        if (neu) {
            fSummeList.push_back(std::make_unique<TZERecSumme>());
            s = fSummeList.back().get();
        }
        vorher = &g;
        s->IDs.push_back(g.id);
        einmal(s->Belegdatums, summenDatum(g.datum));
        einmal(s->Belegnummern, g.nummer);
        if (!g.uid.isEmpty())
            einmal(s->ExtUIDNummern, g.uid);
        einmal(s->Dateinamen, g.dateiname);
        einmal(s->Arten, g.art);
        s->Belegdatum = g.datum;
        s->Hausbank_ID = g.hausbank;
        s->UniqueFileIdent = g.datei;
        if (g.summe || QuickMode)
            continue;
        if (!g.waehrung.isEmpty()) {
            if (s->Waehrung.isEmpty())
                s->Waehrung = g.waehrung;
            else if (s->Waehrung != g.waehrung)
                s->Waehrung = QStringLiteral("div");
        }
        s->Betrag = s->Betrag + g.betrag;
        ++s->Anzahl;
        if (g.bearbeitet)
            ++s->AnzahlBearbeitet;
    }
}

void TZahlungseingangRecMgr::FillMgrWith(TZahlungseingangMgr& mgr, const TZERecSumme& itm) const
{
    mgr.IstVorlage = IstVorlage;
    for (int32_t id : itm.IDs) {
        TZahlungseingang rec;
        if (!OPLiesID(rec, id))
            continue;
        if (rec.fHausbank_ID != 0) {
            THausbank hb;
            if (OPLiesID(hb, rec.fHausbank_ID) && hb.fZE_Belegart_ID == 0) {
                TBaseBank bank;
                const QString name = OPLiesID(bank, hb.fBank_ID) ? bank.LBezeichnung_1().trimmed() : QString();
                throw Exception(QStringLiteral("Die Belegart für Zahlungseingänge in der Hausbank ") + name + QStringLiteral(" fehlt!"));
            }
        }
        mgr.ResultList().items.push_back(std::make_unique<TFibuUmsatz>(&mgr));
        mgr.ResultList().items.back()->RefreshFromRec(rec);
    }
}

void TZahlungseingangRecMgr::FillMgrWithSelected(TZahlungseingangMgr& mgr) const
{
    for (const auto& s : fSummeList)
        if (s->Selected)
            FillMgrWith(mgr, *s);
}
