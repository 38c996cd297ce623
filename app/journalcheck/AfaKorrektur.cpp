// The completion of an empty second depreciation category from the first, asset by asset, with
// the list of the assets it completed.

#include "app/journalcheck/JournalKorrektur.h"

#include "datamodel/records/AnlagegutVerweise.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <vector>

namespace {

// The category record of an asset in a category; false for none.
bool kategorieDesAnlageguts(TBaseAnlagegutKateg& r, int32_t anlagegut, int32_t kategorie)
{
    // On success r stays positioned on the record it found, so the caller can change its fields
    // and Update it later.
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyAnlagegutKategorie(anlagegut, kategorie);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// The depreciation years of a category record, by fiscal year.
std::vector<std::pair<int32_t, int32_t>> jahreDerKategorie(int32_t kategorieRecord)
{
    // Pairs come in the order of the table scan, not sorted by year, and the scan reads the whole
    // movement table on each call because the category link is compared by hand.
    std::vector<std::pair<int32_t, int32_t>> jahre; // fiscal year, movement id
    TBaseAnlagegutBeweg b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fAnlagegut_Kateg_ID == kategorieRecord)
            jahre.emplace_back(int32_t(b.fBuchungsjahr_ID), int32_t(b.fID));
    return jahre;
}

} // namespace

QString TJournalKorrektur::AfaZweiteKategorieLeer()
{
    // The first two category records the table delivers count as first and second. With fewer than
    // two the method returns an empty list and has changed nothing.
    int32_t erste = 0, zweite = 0;
    {
        TBaseAFAKategorie k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.GetPB()->First();
        if (k.GetPB()->status() != 0)
            return QString();
        erste = int32_t(k.fID);
        k.GetPB()->Next();
        if (k.GetPB()->status() != 0)
            return QString();
        zweite = int32_t(k.fID);
    }
    // The ids are gathered in a scope of their own, so the scan over the assets has ended before
    // the loop below starts writing.
    std::vector<int32_t> anlagen;
    {
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            anlagen.push_back(int32_t(a.fID));
    }
    QString liste;
    for (const int32_t anlage : anlagen) {
        TBaseAnlagegutKateg k1, k2;
        if (!kategorieDesAnlageguts(k1, anlage, erste) || !kategorieDesAnlageguts(k2, anlage, zweite))
            continue;
        // Only a useful life present in the first category and missing in the second leads to a
        // completion: 5 and 0 is completed, 0 and 0 or 5 and 3 is skipped. A second run therefore
        // passes over assets already completed.
        if (Currency(k1.fGesamtNutzungsdauer) == Currency() || Currency(k2.fGesamtNutzungsdauer) != Currency())
            continue;
        TBaseAnlagegut a;
        const QString name = LiesID(a, anlage) ? a.IdText() : QString::number(anlage);
        // Has to be worked out before the transaction, which fills the second acquisition value
        // and would make the comparison meaningless. Two empty values also give false, so such an
        // asset is listed with A1.
        const bool nurErsteMitWert = Currency(k1.fAnschaffungswert_1) != Currency() && Currency(k2.fAnschaffungswert_1) == Currency();
        liste += (nurErsteMitWert ? QStringLiteral("A0 N0 ") : QStringLiteral("A1 N0 ")) + name + QStringLiteral("\r\n");
        const auto jahre2 = jahreDerKategorie(int32_t(k2.fID));
        RunInTransaction([&] {
            k2.fGesamtNutzungsdauer = Currency(k1.fGesamtNutzungsdauer);
            k2.fAbschreibungsprozent = Currency(k1.fAbschreibungsprozent);
            k2.fAbschreibungsart_ID = k1.fAbschreibungsart_ID;
            k2.fAnschaffungswert_1 = Currency(k1.fAnschaffungswert_1);
            k2.fAnschaffungswert_2 = Currency(k1.fAnschaffungswert_2);
            k2.GetPB()->Update();
            // Only years present in both categories are copied; none is inserted. If the first has
            // 2020 and 2021 and the second 2021 and 2022, just 2021 is overwritten.
            for (const auto& [jahr, von] : jahreDerKategorie(int32_t(k1.fID))) {
                for (const auto& [jahr2, nach] : jahre2) {
                    if (jahr2 != jahr)
                        continue;
                    TBaseAnlagegutBeweg quelle, ziel;
                    if (!LiesID(quelle, von) || !LiesID(ziel, nach))
                        continue;
                    // All values of the first category's year; the record keeps its id and link.
                    ziel.CopyDataFrom(&quelle);
                    ziel.fID = nach;
                    ziel.fAnlagegut_Kateg_ID = k2.fID;
                    ziel.GetPB()->Update();
                }
            }
        });
    }
    return liste;
}

QString TJournalKorrektur::AfaKategorieDatei()
{
    // The list sits beside the log file: a log at /daten/log/a.log gives /daten/log/afaKorr.txt.
    return QDir(QFileInfo(GetLogfilename()).absolutePath()).filePath(QStringLiteral("afaKorr.txt"));
}

void TJournalKorrektur::AfaKategorieListeSchreiben(const QString& liste)
{
    // A directory that cannot be created shows up as the failed open below, which raises the
    // exception.
    QDir().mkpath(QFileInfo(AfaKategorieDatei()).absolutePath());
    QFile datei(AfaKategorieDatei());
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(AfaKategorieDatei(), datei.errorString()));
    // The file is opened without text mode, so the "\r\n" already in the list is written unchanged
    // on every platform.
    datei.write(liste.toUtf8());
}

// The leading :: picks the free function; without it the method would call itself without end.
int TJournalKorrektur::AnlagegutVerweiseBereinigen() { return ::AnlagegutVerweiseBereinigen(); }
