/*
 * Binds the pipelines of a cost-accounting cross table to the TKoreSaldoBudgetData that is current
 * when a value is asked for, not when the pipelines are set up. KoreKreuzPipelines attaches a list
 * of cost centres or cost objects, a list of cost types and a single row of settings. The lists
 * come from kreuzEinheitenLesen through a TKreuzZeilen, which holds them until a different data
 * object is current, while the settings are evaluated field by field at each request.
 * DateiDesDurchgangs stands apart and derives the file name of a numbered pass.
 */
#include "app/accountingreports/AuswertungKoreKreuz.h"

#include "app/accountingreports/AuswertungPipelines.h"
#include "app/accountingreports/FibuListenDaten.h"
#include "app/balancecache/lists/KoreSaldoBudgetData.h"

#include "datamodel/layouts/DMandantBase.h"

#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

#include <functional>
#include <memory>
#include <vector>

namespace Auswertung {

namespace {

struct TKreuzEinheit {
    int32_t ID = 0;
    QString Code, Bezeichnung;
};

// Beside its own ID, each pipeline gives it under a name of its kind ("Kst_ID", "Ktr_ID",
// "Koart_ID"): a form's KoreSaldo over a cost centre's block of cost types names both IDs at once.
QStringList kreuzEinheitFelder(const QString& idName)
{
    return {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Bezeichnung"), idName};
}
// Each name needs its branch in kreuzStatischFeld; one added only here would give an empty value.
const QStringList kKreuzStatischFelder = {
    QStringLiteral("Fixe"),      QStringLiteral("Variable"),  QStringLiteral("Haendisch"), QStringLiteral("Buchhaltung"),
    QStringLiteral("Waelzen"),   QStringLiteral("Umlegen"),   QStringLiteral("von"),       QStringLiteral("bis"),
    QStringLiteral("VonProfit"), QStringLiteral("BisProfit"), QStringLiteral("VonKoart"),  QStringLiteral("BisKoart"),
    QStringLiteral("VonKst"),    QStringLiteral("BisKst"),    QStringLiteral("VonKtr"),    QStringLiteral("BisKtr"),
    QStringLiteral("Profitcenter_Bezeichnungen"), QStringLiteral("Profitcenter_VonBis"), QStringLiteral("Profitcenter_DruckInfo"),
    QStringLiteral("ProfitIDListe"),
    // The period as KoreSaldo takes it, month and year of each end.
    QStringLiteral("von_Monat"), QStringLiteral("von_Jahr"), QStringLiteral("bis_Monat"), QStringLiteral("bis_Jahr")};

bool istKreuzFeld(const QString& feld, const char* name) { return feld.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// A date no more than one day past NullDateTime counts as not set and gives an empty text.
// kreuzStatischFeld uses the same limit for months and years.
QString kreuzDatum(TDateTime d) { return d.Value() <= NullDateTime + 1.0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The rows of one pipeline in code order, those the cross table's filter shows.
template <class R>
std::vector<TKreuzEinheit> kreuzEinheitenLesen(TKoreSaldoBudgetData* d, void (TKoreSaldoBudgetData::*filter)(const R&, bool&))
{
    // The empty code starts the walk at the beginning of the index. A record is shown unless the
    // filter clears anzeigen; without a data object no filter is asked and all records read are
    // returned.
    std::vector<TKreuzEinheit> zeilen;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(QString());
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        bool anzeigen = true;
        if (d)
            (d->*filter)(r, anzeigen);
        if (anzeigen)
            zeilen.push_back({r.fID, r.LCode().trimmed(), r.LBezeichnung().trimmed()});
    }
    return zeilen;
}

// The rows are read at the first use for the cross table being printed and again for the next.
struct TKreuzZeilen {
    // Has to be set before the first call of aktuell, because calling an empty std::function
    // throws.
    std::function<std::vector<TKreuzEinheit>(TKoreSaldoBudgetData*)> leser;
    std::vector<TKreuzEinheit> zeilen;
    // Needed beside fuer, which starts as null: without the flag, a first call with no current
    // data object would look already read and return an empty list.
    bool gelesen = false;
    TKoreSaldoBudgetData* fuer = nullptr;
    const std::vector<TKreuzEinheit>& aktuell()
    {
        // Only the address of the data object is compared, so a filter changed on the same object
        // after the first read does not change the rows.
        TKoreSaldoBudgetData* d = AktKoreSaldoBudgetData();
        if (!gelesen || fuer != d) {
            // The rows are assigned before the two marks, so if leser throws, the next call reads
            // again.
            zeilen = leser(d);
            gelesen = true;
            fuer = d;
        }
        return zeilen;
    }
};

void kreuzEinheitenBinden(TObjectPipeline& p, std::shared_ptr<TKreuzZeilen> z, const QString& idName)
{
    // Both lambdas share one z, so the row count and the values come from the same list, and z
    // lives as long as either lambda.
    p.Bind(kreuzEinheitFelder(idName), [z] { return int(z->aktuell().size()); }, [z, idName](int i, const QString& feld) -> QVariant {
        const auto& l = z->aktuell();
        if (i < 0 || i >= int(l.size()))
            return {};
        const TKreuzEinheit& e = l[size_t(i)];
        // The same number answers to both names: in the cost-centre pipeline, ID and Kst_ID are
        // equal.
        if (istKreuzFeld(feld, "ID") || feld.compare(idName, Qt::CaseInsensitive) == 0)
            return e.ID;
        if (istKreuzFeld(feld, "Code"))
            return e.Code;
        if (istKreuzFeld(feld, "Bezeichnung"))
            return e.Bezeichnung;
        return {};
    });
}

QVariant kreuzStatischFeld(TKoreSaldoBudgetData& d, const QString& feld)
{
    const std::pair<const char*, bool> schalter[] = {{"Fixe", d.Fixe},       {"Variable", d.Variable}, {"Haendisch", d.Haendisch},
                                                     {"Buchhaltung", d.Buchhaltung}, {"Waelzen", d.Waelzen}, {"Umlegen", d.Umlegen}};
    for (const auto& [name, wert] : schalter)
        if (istKreuzFeld(feld, name))
            return wert;
    const std::pair<const char*, const QString*> texte[] = {
        {"VonProfit", &d.VonProfit}, {"BisProfit", &d.BisProfit}, {"VonKoart", &d.VonKoart}, {"BisKoart", &d.BisKoart},
        {"VonKst", &d.VonKst},       {"BisKst", &d.BisKst},       {"VonKtr", &d.VonKtr},     {"BisKtr", &d.BisKtr}};
    for (const auto& [name, wert] : texte)
        if (istKreuzFeld(feld, name))
            return *wert;
    // Each prefix is joined with Monat and Jahr: with d.von on 1 April 2023, von_Monat gives 4 and
    // von_Jahr 2023, and an end that is not set gives 0 for both. Whole names are compared, so a
    // plain "von" passes through to the dates below.
    const std::pair<const char*, TDateTime> enden[] = {{"von_", d.von}, {"bis_", d.bis}};
    for (const auto& [ende, tag] : enden) {
        const QDate t = tag.Value() <= NullDateTime + 1.0 ? QDate() : tag.ToDate();
        if (feld.compare(QLatin1String(ende) + QStringLiteral("Monat"), Qt::CaseInsensitive) == 0)
            return t.isValid() ? t.month() : 0;
        if (feld.compare(QLatin1String(ende) + QStringLiteral("Jahr"), Qt::CaseInsensitive) == 0)
            return t.isValid() ? t.year() : 0;
    }
    if (istKreuzFeld(feld, "von"))
        return kreuzDatum(d.von);
    if (istKreuzFeld(feld, "bis"))
        return kreuzDatum(d.bis);
    // The names are built with the profit-centre list.
    if (istKreuzFeld(feld, "ProfitIDListe"))
        return d.ProfitIDListe();
    if (istKreuzFeld(feld, "Profitcenter_DruckInfo"))
        return d.Profitcenter_DruckInfo();
    // The returned list is dropped; the call is made so that the two members read below are
    // filled. An unknown field name also comes through here before it gets an invalid QVariant.
    d.ProfitIDListe();
    if (istKreuzFeld(feld, "Profitcenter_Bezeichnungen"))
        return d.Profitcenter_Bezeichnungen;
    if (istKreuzFeld(feld, "Profitcenter_VonBis"))
        return d.Profitcenter_VonBis;
    return {};
}

} // namespace

// Any listenId other than kKostenstellenKreuz gets the cost objects. The three pipelines are
// handled independently, so one for which ListenPipeline gives null is passed over and the others
// are still bound.
void KoreKreuzPipelines(TPipelineMgr& m, uint16_t listenId, bool anlegen)
{
    const bool nachKst = listenId == kKostenstellenKreuz;
    if (TObjectPipeline* einheit = ListenPipeline<TObjectPipeline>(m, nachKst ? QStringLiteral("Kostenstelle") : QStringLiteral("Kostentraeger"), anlegen)) {
        auto z = std::make_shared<TKreuzZeilen>();
        if (nachKst)
            z->leser = [](TKoreSaldoBudgetData* d) { return kreuzEinheitenLesen<TBaseKostenstelle>(d, &TKoreSaldoBudgetData::KstFilter); };
        else
            z->leser = [](TKoreSaldoBudgetData* d) { return kreuzEinheitenLesen<TBaseKostentraeger>(d, &TKoreSaldoBudgetData::KtrFilter); };
        kreuzEinheitenBinden(*einheit, z, nachKst ? QStringLiteral("Kst_ID") : QStringLiteral("Ktr_ID"));
    }
    if (TObjectPipeline* koart = ListenPipeline<TObjectPipeline>(m, QStringLiteral("Kostenart"), anlegen)) {
        auto z = std::make_shared<TKreuzZeilen>();
        z->leser = [](TKoreSaldoBudgetData* d) { return kreuzEinheitenLesen<TBaseKostenart>(d, &TKoreSaldoBudgetData::KoartFilter); };
        kreuzEinheitenBinden(*koart, z, QStringLiteral("Koart_ID"));
        koart->SetSkipWhenNoRecords(true);
    }
    // One row exists while a data object is current, otherwise none. The value lambda looks the
    // object up again and tests it, since it may have changed after the rows were counted.
    if (TObjectPipeline* statisch = ListenPipeline<TObjectPipeline>(m, QStringLiteral("Statisch"), anlegen))
        statisch->Bind(kKreuzStatischFelder, [] { return AktKoreSaldoBudgetData() ? 1 : 0; }, [](int, const QString& feld) -> QVariant {
            TKoreSaldoBudgetData* d = AktKoreSaldoBudgetData();
            return d ? kreuzStatischFeld(*d, feld) : QVariant();
        });
}

// A stem ending in a digit is counted up, any other gets the number appended: pass 2 of
// "liste.pdf" is "liste2.pdf", and its pass 1 is "liste1.pdf", not the name given. For
// "liste7.pdf" pass 1 asks IncStr for a step of 0 and pass 3 for a step of 2.
QString DateiDesDurchgangs(const QString& ersteDatei, int durchgang)
{
    const QFileInfo fi(ersteDatei);
    // Only the part after the last dot of the file name is the extension, so a dot in a directory
    // name does not count and "a.tar.gz" keeps "a.tar" as its stem.
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString stamm = ersteDatei.left(ersteDatei.size() - ext.size());
    // The stem is empty for a name such as ".pdf", and back() must not be called on an empty
    // string.
    if (!stamm.isEmpty() && stamm.back().isDigit())
        return IncStr(stamm, durchgang - 1) + ext;
    return stamm + QString::number(durchgang) + ext;
}

} // namespace Auswertung
