// "Büroware Schnittstelle": the transfer files of the merchandise system. The master-data file is
// already in the program's customer format and goes to the importer as it is; the booking file
// (OEM code page, TAB-separated) holds documents, a header record and its booking records. The
// records of a document are condensed by accounts, rate and cost centre, the difference to the
// header's total is spread over the VAT of the taxed records, and the postings carry the
// document's sign.

#include "app/converters/BuerowareKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/CsvFelder.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace bueroware {

Currency BuerowareBetrag(const QStringList& f, int i)
{
    try {
        return ParseKommaOderPunkt(f.value(i));
    } catch (const Exception& e) {
        throw EConvertError(QStringLiteral("Feld %1: %2").arg(i).arg(e.Message()));
    }
}

namespace {

const QString B = QStringLiteral("Brutto"), BI = QStringLiteral("Brutto_Inland"), M = QStringLiteral("Mwst"), MI = QStringLiteral("Mwst_Inland");

TDateTime datum(const QStringList& f, int i)
{
    try {
        return ParseConverterDate(f[i].trimmed());
    } catch (const Exception& e) {
        throw EConvertError(QStringLiteral("Feld %1: %2").arg(i).arg(e.Message()));
    }
}

int ganz(const QStringList& f, int i) { return f[i].trimmed().toInt(); }

} // namespace

void TBuerowareLauf::Zeile(const QStringList& f)
{
    if (f.size() < 25)
        throw EConvertError(QStringLiteral("Die Zeile hat %1 statt mindestens 25 Felder").arg(f.size()));
    if (f[1].trimmed() == QLatin1String("1")) {
        Abschliessen();
        ++fBeleg;
        fKonto = f[3].trimmed();
        fFremd = !f[16].trimmed().isEmpty();
        fSumme = BuerowareBetrag(f, 19);
        fSummeFremd = BuerowareBetrag(f, 20);
        return;
    }
    auto l = std::make_unique<TVtlBewImportLine>();
    l->SetInt(QStringLiteral("Lfnd_Nr"), fBeleg);
    l->SetDatum(QStringLiteral("Belegdatum"), datum(f, 6));
    l->Set(QStringLiteral("Belegart"), f[8].trimmed());
    l->Set(QStringLiteral("Belegnummer"), f[5].trimmed());
    l->Set(QStringLiteral("Kostenstelle"), f[24].trimmed());
    l->SetInt(QStringLiteral("Skontotage_1"), ganz(f, 10));
    l->SetInt(QStringLiteral("Skontotage_2"), ganz(f, 11));
    l->SetInt(QStringLiteral("Nettotage"), ganz(f, 12));
    l->SetBetrag(QStringLiteral("Skontoprozent_1"), BuerowareBetrag(f, 13));
    l->SetBetrag(QStringLiteral("Skontoprozent_2"), BuerowareBetrag(f, 14));
    if (!f[9].trimmed().isEmpty())
        l->SetDatum(QStringLiteral("Valuta"), datum(f, 9));
    fVorzeichen = f[7].trimmed() == QLatin1String("110") ? -1 : 1;
    const bool haben = f[16].trimmed() == QLatin1String("1");
    l->Set(QStringLiteral("Soll_Konto"), haben ? f[3].trimmed() : fKonto);
    l->Set(QStringLiteral("Haben_Konto"), haben ? fKonto : f[3].trimmed());
    l->SetMwstProzent(BuerowareBetrag(f, 18));
    if (fFremd) {
        l->SetBetrag(BI, BuerowareBetrag(f, 19));
        l->SetBetrag(B, BuerowareBetrag(f, 20));
        l->SetBetrag(MI, BuerowareBetrag(f, 21));
        l->SetBetrag(M, BuerowareBetrag(f, 22));
    } else {
        l->SetBetrag(B, BuerowareBetrag(f, 19));
        l->SetBetrag(M, BuerowareBetrag(f, 21));
    }
    for (const auto& p : fZeilen)
        if (p->Get(QStringLiteral("Haben_Konto")) == l->Get(QStringLiteral("Haben_Konto")) && p->Get(QStringLiteral("Soll_Konto")) == l->Get(QStringLiteral("Soll_Konto"))
            && p->GetMwstProzent() == l->GetMwstProzent() && p->Get(QStringLiteral("Kostenstelle")) == l->Get(QStringLiteral("Kostenstelle"))) {
            for (const QString& n : fFremd ? QStringList {B, M, BI, MI} : QStringList {B, M})
                p->SetBetrag(n, p->GetBetrag(n) + l->GetBetrag(n));
            return;
        }
    l->SetInt(QStringLiteral("Lfnd_Nr"), int64_t(fZeilen.size()) + 1);
    fZeilen.push_back(std::move(l));
}

void TBuerowareLauf::differenzVerteilen()
{
    const auto inland = [&](const TVtlBewImportLine& l) { return fFremd ? l.GetBetrag(BI) + l.GetBetrag(MI) : l.GetBetrag(B) + l.GetBetrag(M); };
    const auto fremd = [&](const TVtlBewImportLine& l) { return l.GetBetrag(B) + l.GetBetrag(M); };
    Currency d1 = fSumme, d2 = fFremd ? fSummeFremd : Currency(), b1 = fSumme, b2 = fSummeFremd;
    for (const auto& l : fZeilen) {
        d1 -= inland(*l);
        if (fFremd)
            d2 -= fremd(*l);
        if (l->GetMwstProzent() == Currency()) {
            b1 -= inland(*l);
            b2 -= fremd(*l);
        }
    }
    if (d1 == Currency() && d2 == Currency())
        return;
    const Currency s1 = d1, s2 = d2;
    // With a base of 0 no share can be computed: the last taxed line takes the whole difference.
    const auto anteil = [](Currency summe, Currency s, Currency b) { return b == Currency() ? Currency() : KonverterRechnen::Anteil(summe, s, b); };
    for (size_t i = 0; i < fZeilen.size(); ++i) {
        TVtlBewImportLine& l = *fZeilen[i];
        if (l.GetMwstProzent() == Currency())
            continue;
        const bool letzte = i + 1 == fZeilen.size();
        const Currency a1 = letzte ? d1 : anteil(inland(l), s1, b1);
        d1 -= a1;
        if (!fFremd) {
            l.SetBetrag(M, l.GetBetrag(M) + a1);
            continue;
        }
        const Currency a2 = letzte ? d2 : anteil(fremd(l), s2, b2);
        d2 -= a2;
        l.SetBetrag(MI, l.GetBetrag(MI) + a1);
        l.SetBetrag(M, l.GetBetrag(M) + a2);
    }
}

void TBuerowareLauf::Abschliessen()
{
    std::stable_sort(fZeilen.begin(), fZeilen.end(), [](const auto& a, const auto& b) {
        if (a->GetMwstProzent() != b->GetMwstProzent())
            return a->GetMwstProzent() < b->GetMwstProzent();
        return a->GetInt(QStringLiteral("Lfnd_Nr")) > b->GetInt(QStringLiteral("Lfnd_Nr"));
    });
    differenzVerteilen();
    for (const auto& l : fZeilen) {
        l->SetInt(QStringLiteral("Lfnd_Nr"), fBeleg);
        l->SetBetrag(B, l->GetBetrag(B) + l->GetBetrag(M));
        l->SetBetrag(BI, l->GetBetrag(BI) + l->GetBetrag(MI));
        for (const QString& n : {B, BI, M, MI})
            l->SetBetrag(n, fVorzeichen < 0 ? -l->GetBetrag(n) : l->GetBetrag(n));
        fW.WriteLine(l->GetasString());
    }
    fZeilen.clear();
}

void BuerowareJournal(const QString& ein, TVtlTextWriter& w)
{
    TVtlTextReader r(ein);
    TBuerowareLauf lauf(w);
    QString z;
    while (r.ReadLine(z)) {
        if (LeereZeile(z))
            continue;
        QStringList f;
        StringToStringsSep(OemToAnsiStr(z), f, u'\t');
        try {
            lauf.Zeile(f);
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(ein).fileName()).arg(r.Zeile()).arg(e.Message()));
        }
    }
    lauf.Abschliessen();
}

namespace {

class TVtlImportConverter_Fenrath : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Büroware Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Stammdatendaten-Datei:", "Veltara Import-Datei|*.csv;*.txt", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|*.csv;*.txt;VCI_ueb;VCI", false);
    }
    void ConvertFiles() override
    {
        const QString stamm = GetInputFileName(0), bew = GetInputFileName(1);
        // The whole booking file is converted before any importer is registered: an error leaves none.
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        if (!bew.isEmpty()) {
            TVtlTextWriter w(journal, true);
            BuerowareJournal(bew, w);
            w.Close();
        }
        if (!stamm.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE_SPEZ"), stamm, stamm);
        if (!bew.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, bew);
    }
};

} // namespace

} // namespace bueroware

namespace Konverter {
void BuerowareRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Büroware Schnittstelle"), [] { return std::make_unique<bueroware::TVtlImportConverter_Fenrath>(); });
}
} // namespace Konverter
