/*
 * Maps a list id to the names of its filters and each name to the record class it tests, then
 * loads the user's stored filters through these pairs. The lookups all start from filterNamen, and
 * most of them go through FilterSpezifikationen and pick by name, suffix or class. LeseFilter
 * finally joins a loaded filter with a key range, so that a record can be read along its index and
 * tested at once. A list id without names has no filters, and the lookups then return null or
 * false.
 */
#include "app/accountingreports/AuswertungFilter.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "base/records/SSMkAccPB.h"

#include "datamodel/records/DMandantKlJournal.h"

namespace Auswertung {

namespace {

// The record class a filter name stands for: its suffix names what it filters.
const TClassInfo* filterKlasse(const QString& name)
{
    // The order of the tests matters: "OPListe-Sachkonto-OP-Filter" has to be caught by its suffix
    // here, as its beginning alone would suggest an account filter.
    if (name.endsWith(QLatin1String("-OP-Filter")))
        return TOPHeader::StaticClass();
    // "Kontoblatt-SachkontoBew-Filter" ends here, while its partner "Kontoblatt-Sachkonto-Filter"
    // runs through all tests to the plain account at the end.
    if (name.endsWith(QLatin1String("Bew-Filter")) || name.endsWith(QLatin1String("_KB")))
        return TKontoBewegung::StaticClass();
    if (name.endsWith(QLatin1String("_JH")))
        return TJournalHeader::StaticClass();
    if (name.endsWith(QLatin1String("_JZ")))
        return TJournalZeile::StaticClass();
    if (name.endsWith(QLatin1String("-ZV-Filter")))
        return TZahlungsverkehrZeile::StaticClass();
    // The cost-accounting journal and the cost-account sheets filter their movements.
    if (name.startsWith(QLatin1String("Kore")))
        return TKoreBewegung::StaticClass();
    // The open-item lists read customers, vendors or G/L accounts as their accounts.
    if (name == QLatin1String("OPListe-Sachkonto-Filter"))
        return TSachkonto::StaticClass();
    // These comparisons take the full name, so "Saldenbestaetigung-Kundenkonto-Filter" does not
    // match and stays a filter on TKonto.
    if (name == QLatin1String("OPListe-Kundenkonto-Filter"))
        return TKunde::StaticClass();
    if (name == QLatin1String("OPListe-Lieferantenkonto-Filter"))
        return TLieferant::StaticClass();
    // The trial balances filter their balance rows.
    if (name.startsWith(QLatin1String("Saldenliste-")))
        return TSaldoJahr::StaticClass();
    // The fallback for names no test recognised. KontoFilter looks for exactly this class, so a
    // new filter on another kind of record needs its own test above.
    return TKonto::StaticClass();
}

QStringList filterNamen(int16_t listenId)
{
    // Builds the two names of a list from one stem: "OPListe-Sachkonto" with "-OP-Filter" gives
    // "OPListe-Sachkonto-Filter" and "OPListe-Sachkonto-OP-Filter". The stems are read as UTF-8
    // because some contain umlauts.
    auto paar = [](const char* stamm, const char* zweiter) {
        return QStringList {QString::fromUtf8(stamm) + QStringLiteral("-Filter"), QString::fromUtf8(stamm) + QString::fromUtf8(zweiter)};
    };
    // The account filter stands first where a list has one, which ErsterFilter and the editor's
    // order rely on. FilterLaden compares the names exactly, so a changed spelling here must be
    // changed at its callers too.
    switch (listenId) {
    case 14: return paar("OPListe-Sachkonto", "-OP-Filter");
    case 50: return paar("OPListe-Kundenkonto", "-OP-Filter");
    case 51: return paar("OPListe-Lieferantenkonto", "-OP-Filter");
    case 88: return paar("Saldenbestaetigung-Kundenkonto", "-OP-Filter");
    case 92: return paar("Saldenbestaetigung-Lieferantenkonto", "-OP-Filter");
    case 47: return {QStringLiteral("Kontoblatt-Lieferantenkonto-Filter"), QStringLiteral("Kontoblatt-LieferantenkontoBew-Filter")};
    case 46:
    // List 120 shares the filters of list 46; what the user stores for one applies to the other as
    // far as the names decide.
    case 120: return {QStringLiteral("Kontoblatt-Kundenkonto-Filter"), QStringLiteral("Kontoblatt-KundenkontoBew-Filter")};
    case 17: return {QStringLiteral("Kontoblatt-Sachkonto-Filter"), QStringLiteral("Kontoblatt-SachkontoBew-Filter")};
    case 87: return {QStringLiteral("Kassabuch-Sachkonto-Filter"), QStringLiteral("Kassabuch-SachkontoBew-Filter")};
    case 58: return {QStringLiteral("ZVListe-Lieferantenkonto-ZV-Filter")};
    case 35: return {QStringLiteral("ZVListe-Kundenkonto-ZV-Filter")};
    case 59: return {QStringLiteral("ZVListe-Mahnungen-ZV-Filter")};
    case 56: return {QStringLiteral("KoreJournal-Filter")};
    case 42:
        return {QStringLiteral("Erfassugnsprotokoll-Filter_JH"), QStringLiteral("Erfassugnsprotokoll-Filter_JZ"),
                QStringLiteral("Erfassugnsprotokoll-Filter_KB")};
    case 57:
        return {QStringLiteral("Verarbeitungnsprotokoll-Filter_JH"), QStringLiteral("Verarbeitungnsprotokoll-Filter_JZ"),
                QStringLiteral("Verarbeitungnsprotokoll-Filter_KB")};
    case 43: return {QStringLiteral("Saldenliste-Sachkonten-Filter")};
    case 253: return {QStringLiteral("Saldenliste-SachkontenEA2-Filter")};
    case 44: return {QStringLiteral("Saldenliste-Kundenkonten-Filter")};
    case 45: return {QStringLiteral("Saldenliste-Lieferantenkonten-Filter")};
    case 70: return paar("Zahlungsanalyse-Kundenkonten", "-OP-Filter");
    case 74: return paar("Zahlungsanalyse-Lieferantenkonten", "-OP-Filter");
    case 72: return paar("Faelligkeitsvorschau-Kundenkonten", "-OP-Filter");
    case 73: return paar("Faelligkeitsvorschau-Lieferantenkonten", "-OP-Filter");
    case 76: return paar("Fälligkeitsliste-Kundenkonten", "-OP-Filter");
    case 77: return paar("Fälligkeitsliste-Lieferantenkonten", "-OP-Filter");
    case 89: return {QStringLiteral("KoreKontoKst-Filter")};
    case 90: return {QStringLiteral("KoreKontoKtr-Filter")};
    case 91: return {QStringLiteral("KoreKontoKoart-Filter")};
    default: return {};
    }
}

} // namespace

QList<TFilterSpez> FilterSpezifikationen(int16_t listenId)
{
    QList<TFilterSpez> r;
    // The name serves as both of the first two fields of the specification, and the class is
    // derived from it.
    for (const QString& name : filterNamen(listenId))
        r.append(TFilterSpez {name, name, filterKlasse(name)});
    return r;
}

bool FilterVorhanden(int32_t userId, int16_t listenId)
{
    // Stops at the first stored filter; the loaded object is dropped at once because only its
    // existence counts.
    for (const TFilterSpez& s : FilterSpezifikationen(listenId))
        if (GetValFilterFromDB(userId, s))
            return true;
    return false;
}

bool FilterBearbeiten(int32_t userId, int16_t listenId)
{
    const QList<TFilterSpez> spez = FilterSpezifikationen(listenId);
    // The check for an empty list comes first, so the editor is not opened for a list without
    // filters.
    return !spez.isEmpty() && EditMoreValFilter(userId, spez);
}

std::shared_ptr<TValueFilter> FilterLaden(int32_t userId, int16_t listenId, const QString& name)
{
    // A name that belongs to another list is not found here, even if the user has stored a filter
    // under it.
    for (const TFilterSpez& s : FilterSpezifikationen(listenId))
        if (s.Name == name)
            return std::shared_ptr<TValueFilter>(GetValFilterFromDB(userId, s));
    return nullptr;
}

std::shared_ptr<TValueFilter> FilterMitEndung(int32_t userId, int16_t listenId, const QString& endung)
{
    // Same lookup as EigenerFilterMitEndung, with the sole ownership turned into a shared one.
    return EigenerFilterMitEndung(userId, listenId, endung);
}

std::unique_ptr<TValueFilter> EigenerFilterMitEndung(int32_t userId, int16_t listenId, const QString& endung)
{
    // The first name with the suffix decides. Plain "-Filter" would also fit "-OP-Filter", so
    // callers need a suffix that is specific enough for the filter they want.
    for (const TFilterSpez& s : FilterSpezifikationen(listenId))
        if (s.Name.endsWith(endung))
            return GetValFilterFromDB(userId, s);
    return nullptr;
}

std::shared_ptr<TValueFilter> KontoFilter(int32_t userId, int16_t listenId)
{
    // The class must be TKonto itself. List 17 yields its account filter, but list 14 yields none,
    // since its account filter tests TSachkonto.
    for (const TFilterSpez& s : FilterSpezifikationen(listenId))
        if (s.Klasse == TKonto::StaticClass())
            return std::shared_ptr<TValueFilter>(GetValFilterFromDB(userId, s));
    return nullptr;
}

std::shared_ptr<TValueFilter> ErsterFilter(int32_t userId, int16_t listenId)
{
    const QStringList namen = filterNamen(listenId);
    // The check for an empty list protects front(), which needs at least one element.
    return namen.isEmpty() ? nullptr : FilterLaden(userId, listenId, namen.front());
}

int32_t FilterBenutzer()
{
    TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without program information or a logged-in user the id is 0.
    return b ? int32_t(b->fID) : 0;
}

// The caller must have chosen the index and set the start key on the record beforehand, because
// both are taken from its position block here.
std::unique_ptr<TUniversalFilter> LeseFilter(const TValueFilter* nutzer, TRecord& r, const TKeyBuffer* ende)
{
    auto filter = std::make_unique<TUniversalFilter>();
    if (nutzer) {
        // The stored filter stays as loaded: the read works on a copy of its own.
        std::unique_ptr<TValueFilter> kopie = ValFilterKopie(*nutzer);
        // The copy is fitted to the class of the record actually read, which can differ from the
        // class the filter was specified for.
        kopie->AdjustForClass(r.ClassType());
        filter->SetValueFilter(std::move(kopie));
    }
    const auto keyNo = uint8_t(r.GetPB()->keyNo());
    // Without an explicit end the largest key of the current index closes the range, so only the
    // start key limits the read.
    filter->SetKeyFilter(new TKeyFilter(r.GetPB()->keyBuffer(), ende ? *ende : r.BuildMaxKeyBuffer(keyNo)));
    return filter;
}

} // namespace Auswertung
