/*
 * Binds the pipelines of the trial balance and account sheet forms to the computations behind
 * them, and starts the prints. A print function puts its computation into a global slot and loads
 * the form; the factories that Installieren registers find the computation there and bind the
 * form's named pipelines to it. The bindings are lambdas that run while the form prints, so they
 * share ownership of their rows, and many of them compare the global with their own computation
 * before they touch it. Detail pipelines follow the master's current row and rebuild their rows
 * when it shows another account or movement.
 */
#include "app/balances/BilanzDruck.h"
#include "app/mainwindow/FMainFibu.h"

#include "app/balances/BriefZeilen.h"
#include "app/balances/KontoBriefe.h"
#include "app/balances/KoreFibuMixedSaldo.h"
#include "app/balances/KoreFibuSaldoDruck.h"
#include "app/balances/KoreTabellen.h"
#include "app/balances/Kontoblatt.h"
#include "app/balances/Saldenliste.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "base/records/Filters.h"
#include "base/values/CTypInfo.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"

#include <QtCore/QScopeGuard>

namespace Bilanzlisten {

// One account's cost detail: the computed manager together with the rows made from it once, so
// repeated reads by a form get the same vector. Pointers handed out to either part live only as
// long as the detail stays in one of the two places fNeu and fAlt.
struct TSaldenlisteKore::TDetail {
    TKoreFibuMixedSaldoMgr m;
    std::vector<QVariantList> zeilen;
};

TSaldenlisteKore::TSaldenlisteKore(const QDate& von, const QDate& bis) : fVon(von), fBis(bis) { }
TSaldenlisteKore::~TSaldenlisteKore() = default;

// The account a detail was made for counts as held even when it has no cost movements, so that
// such an account does not make a new detail at each read.
const TSaldenlisteKore::TDetail* TSaldenlisteKore::gehalten(int32_t kontoID) const
{
    // The newer detail is asked first. A detail also answers for an account that its manager
    // reports as contained, not only for the one it was made for.
    for (const TDetail* d : {fNeu.get(), fAlt.get()})
        if (d && (d->m.Cfg().Konto_ID == kontoID || d->m.IstMitKonto(kontoID)))
            return d;
    return nullptr;
}

bool TSaldenlisteKore::Haelt(int32_t kontoID) const { return gehalten(kontoID) != nullptr; }

// Returns the line's cost detail, computing it at the first request and keeping the latest two. A
// line without account, one that is not an expense account, or an invalid period gives null. With
// accounts A, B and C requested in turn, B moves A to fAlt and C destroys A, so a pointer to A
// survives one further computation but not two. Finding a held detail does not change this order.
const TKoreFibuMixedSaldoMgr* TSaldenlisteKore::NeedNewKoreList(const TKontoSaldoDaten& z)
{
    if (z.Konto_ID == 0 || z.SachkontoArt != saAufwand || !fVon.isValid() || !fBis.isValid())
        return nullptr;
    if (const TDetail* d = gehalten(z.Konto_ID))
        return &d->m;
    auto d = std::make_unique<TDetail>();
    TKoreFibuMixedSaldoCfg& c = d->m.Cfg();
    c.Konto_ID = z.Konto_ID;
    c.Von_Datum = fVon;
    c.Waelzen = c.Haendisch = c.Umlegen = false;
    c.Buchhaltung = true;
    // The array counts from 0 and the columns from 1, hence s - 1. The last two columns are set to
    // kfOhne explicitly, so all five are defined.
    const TKoreFibuMixedSaldoDatentyp spalten[] = {kfSachkontoLand, kfKostenstelleLand, kfKostentraegerLand, kfOhne, kfOhne};
    for (int s = 1; s <= 5; ++s)
        c.SetDatentyp_Spalte(s, spalten[s - 1]);
    // The end is widened to the last day of its month, while the start stays as given: a period up
    // to 15.02.2024 is computed up to 29.02.2024.
    c.SetBis_Datum(QDate(fBis.year(), fBis.month(), fBis.daysInMonth()));
    d->m.Start();
    // The rows are taken from the finished manager, so this has to follow Start.
    d->zeilen = KoreFibuSaldo::Zeilen(&d->m);
    // Counts real computations only; a request answered from a held detail returns earlier and
    // leaves it unchanged.
    ++fBerechnungen;
    // The former newest detail must move to fAlt before fNeu is overwritten, otherwise it would be
    // destroyed at once. If the computation above throws, both places still hold what they held
    // before.
    fAlt = std::move(fNeu);
    fNeu = std::move(d);
    return &fNeu->m;
}

// NeedNewKoreList hands out only the manager, so the detail is looked up again to reach its rows.
// Null means that the line has no cost detail, while an empty vector means that a detail was
// computed and gave no rows.
const std::vector<QVariantList>* TSaldenlisteKore::Zeilen(const TKontoSaldoDaten& z)
{
    const TKoreFibuMixedSaldoMgr* m = NeedNewKoreList(z);
    const TDetail* d = m ? gehalten(z.Konto_ID) : nullptr;
    return d ? &d->zeilen : nullptr;
}

// Reading the number may start a computation and so push out the older of the two held details. An
// account for which no detail is held gives 0, the same as a detail without entries. The count is
// that of the manager's balances, not of the prepared rows.
int TSaldenlisteKore::AnzahlKorezeilen(const TKontoSaldoDaten& z)
{
    NeedNewKoreList(z);
    const TDetail* d = gehalten(z.Konto_ID);
    return d ? int(d->m.Saldo().size()) : 0;
}

namespace {

const QString kKontoBewegungPfad = QStringLiteral("KontoBewegung.");

QString datumText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// The order of these names is the order of the values in zeilenWerte, because a field is found by
// its position. Four fixed columns come first, then the amounts, the dates and six closing
// columns; a column added here needs its value at the same place there.
QStringList zeilenFelder()
{
    QStringList f = {QStringLiteral("Klasse"), QStringLiteral("KlasseBezeichnung"), QStringLiteral("Konto"), QStringLiteral("Bezeichnung")};
    for (const auto& b : TKontoSaldoDaten::Betraege())
        f << QString::fromLatin1(b.first);
    for (const auto& d : TKontoSaldoDaten::Daten())
        f << QString::fromLatin1(d.first);
    f << QStringLiteral("ErsatzText") << QStringLiteral("SachkontoArt") << QStringLiteral("SachkontoEAArt")
      << QStringLiteral("SachkontoEAArt_Text") << QStringLiteral("KontoKlasse") << QStringLiteral("SpezialSortStr");
    return f;
}

QVariantList zeilenWerte(const TKontoSaldoDaten& z)
{
    // An account without class is grouped under "-" with the heading "Klasse -", while the later
    // column KontoKlasse still gives the empty text.
    const QString klasse = z.KontoKlasse.isEmpty() ? QStringLiteral("-") : z.KontoKlasse;
    // A line with a replacement text shows it in place of the name and leaves the account number
    // blank, so it does not look like an account line.
    QVariantList r = {klasse, QStringLiteral("Klasse ") + klasse, z.ErsatzText.isEmpty() ? z.Ktonr : QString(),
                      z.ErsatzText.isEmpty() ? z.Bezeichnung : z.ErsatzText};
    // Amounts go to the form as floating point numbers and dates as finished text, an invalid date
    // as empty text.
    for (const auto& b : TKontoSaldoDaten::Betraege())
        r << (z.*b.second).ToDouble();
    for (const auto& d : TKontoSaldoDaten::Daten())
        r << datumText(z.*d.second);
    r << z.ErsatzText << z.SachkontoArt << z.SachkontoEAArt << z.SachkontoEAArt_Text() << z.KontoKlasse << z.SpezialSortStr;
    return r;
}

QVariant ja(bool b) { return int(b); }

// Fills the trial balance's lists from the current computation, nothing without one: the lines
// ("Konten" of the program's form, "SaldenList" of older forms), the ten kind sums ("EASumme")
// and the options with the sums ("SaldenListKopf").
class TSaldenlisteFabrik : public IPipelineFactory {
public:
    // This factory makes no manager itself; it only fills one that has been loaded.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    // Looks up the form's pipelines by name and binds those that exist, so forms may carry any
    // subset of them. The result is true when at least one was bound; another list or no current
    // computation leaves the manager untouched.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TSaldenlisteBerechnung* b = glbSaldenlisteBerechnung();
        if (!IstSaldenliste(listenId) || !b)
            return false;
        bool gefuellt = false;
        // A pipeline by its component name, else by the user name the forms know it by.
        auto pipeline = [&](const char* name, const char* benutzer) -> TDataPipeline* {
            if (TDataPipeline* p = m->PipelineByName(QString::fromLatin1(name)))
                return p;
            // Reached only when the component name finds nothing. Without a user name the loop
            // ends before its first step; otherwise blanks around the name and upper or lower case
            // do not matter.
            for (int i = 0; benutzer && i < m->GetPipelineCount(); ++i)
                if (m->GetPipeline(i)->UserName().trimmed().compare(QLatin1String(benutzer), Qt::CaseInsensitive) == 0)
                    return m->GetPipeline(i);
            return nullptr;
        };
        auto liste = [&](const char* name, const char* benutzer = nullptr) {
            // The cast gives null for a pipeline of another class as well as for a missing one, so
            // callers need one test for both.
            return dynamic_cast<TObjectListPipeline*>(pipeline(name, benutzer));
        };
        // The computation's own detail, only while it is the current one.
        auto kore = [b]() -> TSaldenlisteKore* { return glbSaldenlisteBerechnung() == b ? &b->Kore() : nullptr; };
        // Lines as objects to the form: their columns, the number of their cost detail's periods
        // (made only when the form reads it) and any other published path ("Konto.<field>" of the
        // line's account) while the computation is the current one; the line behind each row, so
        // the pipeline's filter tests its published fields.
        auto binden = [&](TObjectListPipeline& p, std::shared_ptr<const std::vector<TKontoSaldoDaten>> linien) {
            // The values of all lines are prepared once at binding. The lambdas below share
            // ownership of rows and linien, so both outlive this function for as long as the
            // pipeline keeps its binding.
            auto rows = std::make_shared<std::vector<QVariantList>>();
            for (const TKontoSaldoDaten& z : *linien)
                rows->push_back(zeilenWerte(z));
            QStringList felder = zeilenFelder();
            // Added after the stored columns on purpose: its index is the last one in felder, and
            // rows holds no value for it, so the reader can recognise it and ask the cost detail
            // instead.
            felder << QStringLiteral("AnzahlKorezeilen");
            const QStringList alle = felder + KontoBriefe::PfadNamen(TKonto::StaticClass(), QStringLiteral("Konto."));
            p.Bind(alle, [rows] { return int(rows->size()); }, [rows, linien, kore, felder](int rec, const QString& feld) -> QVariant {
                if (rec < 0 || rec >= int(rows->size()))
                    return {};
                const int i = TObjectPipeline::FieldIndex(felder, feld);
                // Only this column can start a cost computation, so a form that does not use it
                // pays nothing for it. Once the computation is no longer the current one the value
                // is empty.
                if (i == felder.size() - 1) {
                    TSaldenlisteKore* k = kore();
                    return k ? QVariant(k->AnzahlKorezeilen((*linien)[size_t(rec)])) : QVariant();
                }
                if (i >= 0)
                    return (*rows)[size_t(rec)].value(i);
                // What is left is a path through the line's objects. Paths are resolved only while
                // the computation is current, whereas the prepared columns above can be read at
                // any time.
                if (!kore())
                    return {};
                return KontoBriefe::PfadWert(TInstance(const_cast<TKontoSaldoDaten*>(&(*linien)[size_t(rec)])), feld);
            });
            p.SetRecordClass(TKontoSaldoDaten::StaticClass());
            p.SetReadsRecordPaths(true);
            // Gives the pipeline the object behind a row. The pointer leads into the shared
            // vector, which this lambda keeps alive; the cast drops const only to fit the expected
            // type.
            p.SetRowInstance([linien](int rec) -> TObject* {
                return rec >= 0 && size_t(rec) < linien->size() ? const_cast<TKontoSaldoDaten*>(&(*linien)[size_t(rec)]) : nullptr;
            });
            gefuellt = true;
        };
        // The lines with their cost detail; the detail goes below the lines of the general
        // ledger's list.
        auto linien = std::make_shared<const std::vector<TKontoSaldoDaten>>(b->SaldenListe());
        // The line list that the cost detail below follows; it stays null when the form has
        // neither of the two.
        TObjectListPipeline* master = nullptr;
        // Both lookups can end at the same pipeline, since the second also searches by user name;
        // the comparison with master keeps it from being bound twice. If the form has two
        // different ones, both are bound and the second becomes the master.
        for (TObjectListPipeline* p : {liste("Konten"), liste("SaldenList", "SaldenListe")})
            if (p && p != master) {
                master = p;
                binden(*p, linien);
            }
        // Other trial balance lists get no cost rows even if their form has a pipeline of this
        // name.
        auto* koreSumme = listenId == kSaldenliste ? dynamic_cast<TObjectPipeline*>(pipeline("KoreSumme", "KoreSumme")) : nullptr;
        if (koreSumme && master) {
            BriefZeilen::Binden(*koreSumme, KoreFibuSaldo::Felder(), [linien, kore, master]() -> const std::vector<QVariantList>* {
                // The master's bookmark serves as index into linien, which works because its rows
                // were made from that vector in the same order. The rows are fetched again at each
                // read, so no pointer is kept that a later computation could invalidate.
                const int r = master->Bookmark();
                TSaldenlisteKore* k = kore();
                return k && r >= 0 && size_t(r) < linien->size() ? k->Zeilen((*linien)[size_t(r)]) : nullptr;
            });
            gefuellt = true;
        }
        // The sums are copied into a vector of their own, so the same binding with shared
        // ownership serves them as well as the lines.
        if (TObjectListPipeline* p = liste("EASumme", "EASumme"))
            binden(*p, std::make_shared<const std::vector<TKontoSaldoDaten>>(b->EASummen().begin(), b->EASummen().end()));
        if (TObjectListPipeline* p = liste("SaldenListKopf", "SaldenListeKopf")) {
            // The computation's options themselves, one record: each published property and each
            // path through their objects (the fiscal year, the kind sums, the open groups), read
            // while the computation is the current one; dates and switches as the lines give them.
            TSaldoListeStatic* o = &b->StaticData();
            // The record count is fixed at 1, but o points into the computation, so each read
            // first makes sure that the computation is still the current one.
            p->Bind(KontoBriefe::PfadNamen(TSaldoListeStatic::StaticClass(), QString()), [] { return 1; },
                    [o, b](int rec, const QString& feld) -> QVariant {
                        if (rec != 0 || glbSaldenlisteBerechnung() != b)
                            return {};
                        const QVariant v = KontoBriefe::PfadWert(TInstance(o), feld);
                        // Both date types are turned into the dd.MM.yyyy text, and switches into 0
                        // or 1; any other value passes unchanged.
                        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                            return datumText(v.toDate());
                        return v.typeId() == QMetaType::Bool ? ja(v.toBool()) : v;
                    });
            p->SetRecordClass(TSaldoListeStatic::StaticClass());
            p->SetReadsRecordPaths(true);
            p->Setinstance(TInstance(o));
            gefuellt = true;
        }
        return gefuellt;
    }
};

// Fills the account sheet's list with the lines of every account of the selection.
class TKontoblattFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    // Binds the lines first, because the archive documents, the relations and the print info all
    // depend on them or on the account function that this step returns. Without a line pipeline
    // under one of the two names nothing is bound and the result is false.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TKontoBlattBerechnung* b = glbKontoBlattBerechnung();
        // List 120 holds the account sheets by letter, one account per letter.
        if (!IstKontoblatt(listenId) || listenId == 120 || !b)
            return false;
        // The lines under the forms' name or the computation's; with a master over the accounts
        // ("Basis") each account's own below it, else all accounts' one after the other.
        auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Buchungen")));
        if (!p)
            p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("KontoBewegung")));
        if (!p)
            return false;
        auto* basis = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Basis")));
        // The account the sheet stands on: the master's, else that of the list's current line;
        // the archive documents and the print info follow it.
        std::function<int32_t()> konto = basis && basis != p ? KontoblattBasisSetzen(*basis, *p, *b, b->DruckKonten())
                                                             : KontoblattZeilenSetzen(*p, *b, b->DruckKonten());
        // The account function is copied here and moved into the print info two calls later, which
        // has to remain its last use.
        KontoblattArchivSetzen(*m, *b, konto);
        KontoblattBeziehungenSetzen(*m, *p);
        KontoblattDruckInfoSetzen(*m, *b, std::move(konto));
        // The page per account belongs to reading the form, so it comes first; a before-print
        // routine the form names itself runs after it.
        auto seiteProKonto = ReportRoutines::PrintRoutine(QString::fromLatin1(kKontoblattVorDruck));
        // Tells apart a form that names no routine or this very one from a form with a routine of
        // its own. In the first case setting the page routine alone is enough, and it does not run
        // twice.
        const QString benannt = m->Str(QStringLiteral("OnBeforePrint")).trimmed();
        if (benannt.isEmpty() || benannt.compare(QLatin1String(kKontoblattVorDruck), Qt::CaseInsensitive) == 0) {
            m->onBeforePrint = std::move(seiteProKonto);
        } else {
            // The form's routine is moved into the lambda before the assignment replaces it, so it
            // is kept and not lost. Either of the two may be empty, and calling an empty function
            // would throw, hence both tests.
            m->onBeforePrint = [seiteProKonto, formular = std::move(m->onBeforePrint)](TPipelineMgr& mgr) {
                if (seiteProKonto)
                    seiteProKonto(mgr);
                if (formular)
                    formular(mgr);
            };
        }
        return true;
    }
};

// What Installieren created and Entfernen has to take back. The factories are kept because they
// are removed by the same pointers they were added with; a set funktionen also serves as the mark
// that the installation is done.
struct TInstallation {
    std::shared_ptr<IPipelineFactory> salden, konten;
    std::unique_ptr<TActionListEx> funktionen;
};
TInstallation& installation()
{
    static TInstallation i;
    return i;
}

// The caller must have put its computation into the global slot before this, since the factories
// look for it there when they fill the form. A list without a form ends in a message for the user
// instead of an empty print.
bool drucken(uint16_t listenId, TDruckInfo& di)
{
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, listenId, nullptr);
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(listenId));
    return ListenDruck::DruckeListe(*mgr, di);
}

} // namespace

namespace {

// The rows of the sheet's list: each row's values, and the account and line it shows, for the
// line's movement.
struct TBlattZeilen {
    // Runs parallel to herkunft: entry n of both describes the same printed row, so the two are
    // always extended together.
    std::vector<QVariantList> werte;
    std::vector<std::pair<int32_t, size_t>> herkunft;
};

// Appends one account's printable lines to r, so calling it for several accounts puts their sheets
// one after the other in the order of the calls.
void zeilenAnfuegen(TBlattZeilen& r, TKontoBlattBerechnung& b, int32_t id)
{
    const TOneKontoCache& c = b.Konto(id);
    for (size_t i = 0; i < c.Zeilen.size(); ++i) {
        const TKontoBlattDetailData& z = c.Zeilen[i];
        // The account's total is the form's group sum; with currencies apart each currency's
        // closing sum is printed, adding nothing to that sum.
        const bool summe = z.DatenTyp == QLatin1String("S");
        // Lines of type "G" and "U" are always left out, and "S" lines only when currencies are
        // not shown apart.
        if ((summe && !b.StaticData.MitFW()) || z.DatenTyp == QLatin1String("G") || z.DatenTyp == QLatin1String("U"))
            continue;
        const QString waehrung = z.WaehrungID != 0 ? z.Waehrung : QString();
        // Twelve values in the order of the names in zeilenBinden. On a closing line Soll, Haben
        // and Saldo keep their amounts, but the two home currency columns are 0. With debits of
        // 100 and 50 the form's sum over SollHeim is then 150, not 300.
        r.werte.push_back({c.Ktonr, c.Bezeichnung, datumText(z.BelegDatum), z.Belegnummer, z.Buchungstext, z.GegenKontoKtonr,
                           z.Soll.ToDouble(), z.Haben.ToDouble(), z.Saldo.ToDouble(), waehrung,
                           summe ? 0.0 : z.SollHeim.ToDouble(), summe ? 0.0 : z.HabenHeim.ToDouble()});
        r.herkunft.emplace_back(id, i);
    }
}

// Binds the list to the rows that zeilen gives at each read.
void zeilenBinden(TObjectPipeline& p, TKontoBlattBerechnung& b, std::function<const TBlattZeilen&()> zeilen)
{
    // Position 4, the text, is also read by number for the row heights below, so a column inserted
    // before it changes that place too.
    const QStringList felder = {QStringLiteral("Konto"), QStringLiteral("Bezeichnung"), QStringLiteral("Datum"), QStringLiteral("Beleg"),
                                QStringLiteral("Text"), QStringLiteral("Gegenkonto"), QStringLiteral("Soll"), QStringLiteral("Haben"),
                                QStringLiteral("Saldo"), QStringLiteral("Waehrung"), QStringLiteral("SollHeim"), QStringLiteral("HabenHeim")};
    const QStringList alle = felder + KontoBriefe::PfadNamen(TKontoBewegung::StaticClass(), kKontoBewegungPfad);
    // "KontoBewegung.<path>" reads the row's movement as the computation answers it, only while
    // that computation prints.
    TKontoBlattBerechnung* lauf = &b;
    p.Bind(alle, [zeilen] { return int(zeilen().werte.size()); }, [zeilen, felder, lauf](int rec, const QString& feld) -> QVariant {
        // The rows are requested at each access and not kept, because the function may rebuild
        // them when the master has moved on.
        const TBlattZeilen& z = zeilen();
        if (rec < 0 || rec >= int(z.werte.size()))
            return {};
        // Plain columns come from the prepared values and need no current computation; only names
        // with the movement's prefix go on to the check below.
        if (!feld.startsWith(kKontoBewegungPfad, Qt::CaseInsensitive)) {
            const int i = TObjectPipeline::FieldIndex(felder, feld);
            return i < 0 ? QVariant() : z.werte[size_t(rec)].value(i);
        }
        if (glbKontoBlattBerechnung() != lauf)
            return {};
        const auto [konto, index] = z.herkunft[size_t(rec)];
        // Goes from the row back to the account and its line, and from there to the movement. The
        // account is requested again, so the stored position is checked against its present number
        // of lines. A line without a movement gives an empty value.
        const TOneKontoCache& c = lauf->Konto(konto);
        TKontoBewegung* m = index < c.Zeilen.size() ? lauf->KontoBewegung(c.Zeilen[index]) : nullptr;
        if (!m)
            return {};
        return KontoBriefe::PfadWert(TInstance(m), feld.mid(kKontoBewegungPfad.size()));
    });
    p.AddPathRoot(kKontoBewegungPfad, TKontoBewegung::StaticClass());
    // The carry-over subtotal makes room for the line after the current one by their texts.
    p.SetNextHeight([zeilen](int rec, double& hoehe, double& naechste) {
        const TBlattZeilen& z = zeilen();
        // rec may be -1, before the first row: there is then no current text, and the next one is
        // that of row 0.
        const int n = int(z.werte.size());
        QString jetzt, danach;
        if (rec >= 0 && rec < n)
            jetzt = z.werte[size_t(rec)].value(4).toString();
        if (rec + 1 >= 0 && rec + 1 < n)
            danach = z.werte[size_t(rec + 1)].value(4).toString();
        // A row that does not exist is passed as null, which differs from a row with an empty
        // text. With three rows and rec 2 the current text is given and the next one is null.
        KontoblattZeilenHoehe(rec >= 0 && rec < n ? &jetzt : nullptr, rec + 1 < n ? &danach : nullptr, hoehe, naechste);
    });
}

// The customer, vendor or G/L account record of the account, as the sheet's kind names it.
std::unique_ptr<TRecord> stammSatz(const QString& art, int32_t kontoID)
{
    // Reads the account first, since it holds the keys of the master record. A record that cannot
    // be read gives null, and KontoblattBasisSetzen then leaves the account out.
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return nullptr;
    // Customers and vendors are keyed by their address.
    const auto person = [](auto r, int32_t adresse) -> std::unique_ptr<TRecord> {
        // One body serves both classes, as the type of r is deduced at the call. The record is
        // returned as its base class and owned by the caller.
        r->GetPB()->SetStatusFilter({4, 9});
        r->SetKeyAdresseID(adresse);
        r->GetPB()->Curr();
        if (r->GetPB()->status() != 0)
            return nullptr;
        return r;
    };
    if (art == QLatin1String("K"))
        return person(std::make_unique<TKunde>(), int32_t(k.fKunde_Adresse_ID));
    if (art == QLatin1String("L"))
        return person(std::make_unique<TLieferant>(), int32_t(k.fLieferant_Adresse_ID));
    // Any kind other than "K" and "L" is treated as a G/L account; stammKlasse makes the same
    // choice.
    auto r = std::make_unique<TSachkonto>();
    return LiesID(*r, int32_t(k.fSachkonto_ID)) ? std::move(r) : nullptr;
}

// Must name the class that stammSatz creates for the same kind, because the pipeline's field names
// are taken from this class and then read from those records.
const TClassInfo* stammKlasse(const QString& art)
{
    if (art == QLatin1String("K"))
        return TKunde::StaticClass();
    if (art == QLatin1String("L"))
        return TLieferant::StaticClass();
    return TSachkonto::StaticClass();
}

} // namespace

// For forms without a master: the lines of all accounts are built at once and stay fixed. The
// returned function tells which account the list's current row belongs to, and gives 0 at the end
// of the list or when there are no rows. It keeps a plain pointer to the pipeline, so it must not
// be called after the pipeline is gone.
std::function<int32_t()> KontoblattZeilenSetzen(TObjectPipeline& p, TKontoBlattBerechnung& b, const std::vector<int32_t>& konten)
{
    auto zeilen = std::make_shared<TBlattZeilen>();
    for (int32_t id : konten)
        zeilenAnfuegen(*zeilen, b, id);
    zeilenBinden(p, b, [zeilen]() -> const TBlattZeilen& { return *zeilen; });
    const TObjectPipeline* liste = &p;
    return [zeilen, liste]() -> int32_t {
        const int r = liste->Eof() ? -1 : liste->Bookmark();
        return r >= 0 && size_t(r) < zeilen->herkunft.size() ? zeilen->herkunft[size_t(r)].first : 0;
    };
}

// Offers the sheet's options as a pipeline with one record. Each entry of the table pairs a field
// name with the function that reads it, so a new option needs just one more entry.
void KontoblattDruckInfoSetzen(TPipelineMgr& m, TKontoBlattBerechnung& b, std::function<int32_t()> konto)
{
    auto* p = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("KontoBlattDruckInfo")));
    if (!p)
        return;
    using TFeld = std::pair<const char*, QVariant (*)(const TStaticKontoData&)>;
    // Switches as 0 and 1, so that a form's formula compares them with a number.
    static const std::vector<TFeld> felder = {
        {"inEuro", [](const TStaticKontoData& o) { return ja(o.inEuro); }},
        {"mit_FW", [](const TStaticKontoData& o) { return ja(o.mit_FW); }},
        {"nur_FW", [](const TStaticKontoData& o) { return ja(o.nur_FW); }},
        {"vonDatum", [](const TStaticKontoData& o) { return QVariant(datumText(o.vonDatum)); }},
        {"bisDatum", [](const TStaticKontoData& o) { return QVariant(datumText(o.bisDatum)); }},
        {"KontoArt", [](const TStaticKontoData& o) { return QVariant(o.KontoArt); }},
        {"VonKtoNr", [](const TStaticKontoData& o) { return QVariant(o.VonKtoNr); }},
        {"BisKtoNr", [](const TStaticKontoData& o) { return QVariant(o.BisKtoNr); }},
        {"Einzelbewegungen", [](const TStaticKontoData& o) { return ja(o.Einzelbewegungen); }},
        {"BilanzierungsAusdruck", [](const TStaticKontoData& o) { return ja(o.BilanzierungsAusdruck); }},
        {"SeitenwechselProKonto", [](const TStaticKontoData& o) { return ja(o.SeitenwechselProKonto); }},
        {"KontoNachMatchcode", [](const TStaticKontoData& o) { return ja(o.KontoNachMatchcode); }},
        {"NurKontenMitBewegungen", [](const TStaticKontoData& o) { return ja(o.NurKontenMitBewegungen); }},
        {"mitGegenkontenDrucken", [](const TStaticKontoData& o) { return ja(o.mitGegenkontenDrucken); }},
        {"mitGegenkontenZeilenDrucken", [](const TStaticKontoData& o) { return ja(o.mitGegenkontenZeilenDrucken); }},
        {"immerGegenkontenTextDrucken", [](const TStaticKontoData& o) { return ja(o.immerGegenkontenTextDrucken); }},
        {"Buchungsjahruebergreifend", [](const TStaticKontoData& o) { return ja(o.Buchungsjahruebergreifend); }},
        {"NurZahlungen", [](const TStaticKontoData& o) { return ja(o.NurZahlungen); }},
        {"QuickMode", [](const TStaticKontoData& o) { return ja(o.QuickMode); }},
        {"BelegArchivBelegeDrucken", [](const TStaticKontoData& o) { return ja(o.BelegArchivBelegeDrucken); }},
        {"BelegArchivBuchungskopfDrucken", [](const TStaticKontoData& o) { return ja(o.BelegArchivBuchungskopfDrucken); }},
        {"BelegArchivExterneUIDStattBelegnummerDrucken",
         [](const TStaticKontoData& o) { return ja(o.BelegArchivExterneUIDStattBelegnummerDrucken); }},
        {"BelegArchivKontoblattNichtDrucken", [](const TStaticKontoData& o) { return ja(o.BelegArchivKontoblattNichtDrucken); }},
        {"BelegArchivPDFMitLinks", [](const TStaticKontoData& o) { return ja(o.BelegArchivPDFMitLinks); }},
        {"BelegArchivVertraulicheDrucken", [](const TStaticKontoData& o) { return ja(o.BelegArchivVertraulicheDrucken); }},
        {"BelegArchivAktiv", [](const TStaticKontoData& o) { return ja(o.BelegArchivAktiv); }},
        {"AktuelleAnzahlBelege", [](const TStaticKontoData& o) { return QVariant(o.AktuelleAnzahlBelege); }},
        {"Mindestbetrag", [](const TStaticKontoData& o) { return QVariant(o.Mindestbetrag.ToDouble()); }},
        {"DebugOutput", [](const TStaticKontoData& o) { return ja(o.DebugOutput); }},
        {"BereichCodeFilter", [](const TStaticKontoData& o) { return QVariant(o.BereichCodeFilter); }},
        {"VerwendungszweckDrucken", [](const TStaticKontoData& o) { return ja(o.VerwendungszweckDrucken); }},
        // The inverse of "Kontoblatt nicht drucken" as a field of its own: a band that prints with
        // the sheet names it instead of a formula evaluated on every line.
        {"KontoblattDrucken", [](const TStaticKontoData& o) { return ja(!o.BelegArchivKontoblattNichtDrucken); }}};
    // Built in the order of the table, so that an index found in the names also selects the
    // reading function.
    QStringList namen;
    for (const TFeld& f : felder)
        namen << QString::fromLatin1(f.first);
    TKontoBlattBerechnung* lauf = &b;
    // Once another computation is current there is no record at all, which keeps the form from
    // reading through a pointer that may no longer be valid.
    p->Bind(namen, [lauf] { return glbKontoBlattBerechnung() == lauf ? 1 : 0; },
            [lauf, namen, konto = std::move(konto)](int rec, const QString& feld) -> QVariant {
                const int i = TObjectPipeline::FieldIndex(namen, feld);
                if (rec != 0 || i < 0 || glbKontoBlattBerechnung() != lauf)
                    return {};
                // The documents of the account the sheet stands on, not of the last one computed.
                if (namen[i] == QLatin1String("AktuelleAnzahlBelege"))
                    if (const int32_t id = konto ? konto() : 0)
                        lauf->Konto(id);
                // The options are read at the moment the form asks and are not copied at binding,
                // so the number of documents just updated by the account request above is the one
                // returned.
                return felder[size_t(i)].second(lauf->StaticData);
            });
}

// For forms with a master over the accounts: the master gets one record per account, and the line
// list gets the lines of the account the master stands on. The returned function gives that
// account, or 0 at the end.
std::function<int32_t()> KontoblattBasisSetzen(TObjectPipeline& basis, TObjectPipeline& zeilen, TKontoBlattBerechnung& b,
                                               const std::vector<int32_t>& konten)
{
    // The two vectors run parallel: the master's row number finds the record in one and the
    // account id in the other.
    struct TStand {
        std::vector<int32_t> konten;
        std::vector<std::unique_ptr<TRecord>> saetze;
    };
    auto stand = std::make_shared<TStand>();
    const QString art = b.StaticData.KontoArt;
    // An account is added only when its master record could be read, and then to both vectors. If
    // the second of three accounts has none, row 1 of the master is the third account, and the
    // second is not printed.
    for (int32_t id : konten)
        if (auto r = stammSatz(art, id)) {
            stand->konten.push_back(id);
            stand->saetze.push_back(std::move(r));
        }
    basis.Bind(KontoBriefe::PfadNamen(stammKlasse(art), QString()), [stand] { return int(stand->saetze.size()); },
               [stand](int rec, const QString& feld) -> QVariant {
                   return rec < 0 || rec >= int(stand->saetze.size()) ? QVariant()
                                                                      : KontoBriefe::PfadWert(TInstance(stand->saetze[size_t(rec)].get()), feld);
               });
    basis.SetRecordClass(stammKlasse(art));
    basis.SetReadsRecordPaths(true);
    basis.SetRowInstance([stand](int rec) -> TObject* {
        return rec < 0 || rec >= int(stand->saetze.size()) ? nullptr : stand->saetze[size_t(rec)].get();
    });
    const TObjectPipeline* master = &basis;
    auto aktuell = [stand, master]() -> int32_t {
        // The end is tested before the bookmark is used, so past the last row the line list
        // becomes empty instead of repeating an account.
        const int r = master->Eof() ? -1 : master->Bookmark();
        return r >= 0 && r < int(stand->konten.size()) ? stand->konten[size_t(r)] : 0;
    };
    KontoblattZeilenDesKontos(zeilen, b, aktuell);
    return aktuell;
}

// Keeps the rows of a single account. Each access asks for the master's account: moving from 17 to
// 18 drops the rows of 17 and builds those of 18, and going back builds 17 again. A reference to
// the rows is therefore good only until the next access after such a move.
void KontoblattZeilenDesKontos(TObjectPipeline& p, TKontoBlattBerechnung& b, std::function<int32_t()> konto)
{
    struct TStand {
        // -1 differs from any answer the account function gives, including the 0 for no account,
        // so the first access always counts as a change.
        int32_t konto = -1;
        TBlattZeilen zeilen;
    };
    auto stand = std::make_shared<TStand>();
    TKontoBlattBerechnung* lauf = &b;
    // Made when the master moves to another account.
    zeilenBinden(p, b, [stand, konto = std::move(konto), lauf]() -> const TBlattZeilen& {
        const int32_t id = konto();
        if (id != stand->konto) {
            stand->konto = id;
            stand->zeilen = TBlattZeilen();
            // With no account the rows have just been emptied and stay so.
            if (id != 0)
                zeilenAnfuegen(stand->zeilen, *lauf, id);
        }
        return stand->zeilen;
    });
}

// Two pipelines depend on each other here: the documents follow the account of the sheet, and the
// pages follow the current document. Both are optional in the form, but pages without the document
// pipeline are not bound.
void KontoblattArchivSetzen(TPipelineMgr& m, TKontoBlattBerechnung& b, std::function<int32_t()> konto)
{
    auto* belege = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("ArchivBelege")));
    if (!belege)
        return;
    TKontoBlattBerechnung* lauf = &b;
    // The documents of the account the master stands on, only while this computation prints.
    const auto aktBelege = [lauf, konto]() -> std::pair<const std::vector<TKontoBlattDetailBelegArchivData>*, int32_t> {
        // When the computation is no longer the current one the id becomes 0, and neither the
        // account function nor the computation is called.
        const int32_t id = glbKontoBlattBerechnung() == lauf ? konto() : 0;
        // The id goes along with the documents, because a field read needs it to find the sheet
        // line a document belongs to.
        return {id != 0 ? &lauf->PipeNeedsDataBA(id) : nullptr, id};
    };
    const QStringList belegFelder = {QStringLiteral("BelegID"), QStringLiteral("Seiten"), QStringLiteral("KontoBlattDetail.BelegDatum"),
                                     QStringLiteral("KontoBlattDetail.Belegnummer"), QStringLiteral("KontoBlattDetail.Buchungstext")};
    belege->SetSkipWhenNoRecords(true);
    belege->Bind(belegFelder, [aktBelege] {
        const auto l = aktBelege().first;
        return l ? int(l->size()) : 0;
    },
                 [aktBelege, belegFelder, lauf](int i, const QString& feld) -> QVariant {
                     const auto [l, id] = aktBelege();
                     if (!l || i < 0 || i >= int(l->size()))
                         return {};
                     const TKontoBlattDetailBelegArchivData& d = (*l)[size_t(i)];
                     // A document stores only the position of its line within the account, so
                     // date, number and text are taken from that line.
                     const TKontoBlattDetailData& z = lauf->Konto(id).Zeilen[d.Zeile];
                     // The cases count by position in belegFelder; changing the order there means
                     // changing it here.
                     switch (TObjectPipeline::FieldIndex(belegFelder, feld)) {
                     case 0: return d.BelegID;
                     case 1: return d.Seiten;
                     case 2: return datumText(z.BelegDatum);
                     case 3: return z.Belegnummer;
                     case 4: return z.Buchungstext;
                     default: return {};
                     }
                 });
    auto* seiten = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("ArchivBelegSeiten")));
    if (!seiten)
        return;
    const auto aktSeiten = [aktBelege, belege, lauf]() -> const std::vector<TKontoBlattArchivSeite>* {
        const auto l = aktBelege().first;
        // Besides the end of the documents this covers a bookmark that lies beyond the list of the
        // account now current, which may be shorter than the one before.
        if (!l || belege->Eof() || belege->Bookmark() >= int(l->size()))
            return nullptr;
        // Asked for at each access instead of being kept, so the pages always fit the document the
        // master pipeline stands on.
        return &lauf->PipeNeedsDataBAS((*l)[size_t(belege->Bookmark())]);
    };
    const QStringList seitenFelder = {QStringLiteral("BelegID"), QStringLiteral("Seite"), QStringLiteral("Seiten"), QStringLiteral("Picture")};
    seiten->SetSkipWhenNoRecords(true);
    seiten->Bind(seitenFelder, [aktSeiten] {
        const auto* l = aktSeiten();
        return l ? int(l->size()) : 0;
    },
                 [aktSeiten, seitenFelder](int i, const QString& feld) -> QVariant {
                     const auto* l = aktSeiten();
                     if (!l || i < 0 || i >= int(l->size()))
                         return {};
                     const TKontoBlattArchivSeite& s = (*l)[size_t(i)];
                     switch (TObjectPipeline::FieldIndex(seitenFelder, feld)) {
                     case 0: return s.BelegID;
                     case 1: return s.Seite;
                     case 2: return s.Seiten;
                     // The picture is converted only when the form reads this field; counting the
                     // pages or printing their numbers does not need it.
                     case 3: return ArchivSeitenBild(s.Picture);
                     default: return {};
                     }
                 });
}

namespace {

// One relation of the line's movement as a detail pipeline: its records, read by id into the
// class the forms name, kept while the master row shows the same movement.
template <class R>
void beziehungBinden(TPipelineMgr& m, const QString& name, const TDataPipeline& zeilen,
                     std::function<std::vector<int32_t>(int32_t bewegungID)> ids)
{
    auto* p = dynamic_cast<TObjectPipeline*>(m.PipelineByName(name));
    // A form may use the relation's name for the line list itself. Binding it again would replace
    // the lines and make the pipeline its own master.
    if (!p || p == &zeilen)
        return;
    struct TStand {
        // -1 makes the first access load even when the current row has no movement and its id is
        // 0.
        int32_t bewegung = -1;
        std::vector<std::unique_ptr<R>> saetze;
    };
    auto stand = std::make_shared<TStand>();
    const TDataPipeline* master = &zeilen;
    auto aktuell = [stand, master, ids = std::move(ids)]() -> const std::vector<std::unique_ptr<R>>& {
        // The id is read through the line list's own movement path, so the lines must have been
        // bound before. A row without movement gives an empty value, which becomes 0.
        const int32_t id = master->Eof() ? 0 : master->FieldValue(QStringLiteral("KontoBewegung.ID")).toInt();
        if (id != stand->bewegung) {
            stand->saetze.clear();
            stand->bewegung = id;
            // Id 0 runs no query and leaves the records empty. An id whose record can no longer be
            // read is passed over, so the pipeline may show fewer records than ids were found.
            for (int32_t satz : id != 0 ? ids(id) : std::vector<int32_t>()) {
                auto r = std::make_unique<R>();
                if (LiesID(*r, satz))
                    stand->saetze.push_back(std::move(r));
            }
        }
        return stand->saetze;
    };
    p->Bind(KontoBriefe::PfadNamen(R::StaticClass(), QString()), [aktuell] { return int(aktuell().size()); },
            [aktuell](int rec, const QString& feld) -> QVariant {
                const auto& s = aktuell();
                return rec < 0 || rec >= int(s.size()) ? QVariant() : KontoBriefe::PfadWert(TInstance(s[size_t(rec)].get()), feld);
            });
    p->SetRecordClass(R::StaticClass());
    p->SetReadsRecordPaths(true);
    // The object belongs to the kept records and is destroyed as soon as the master shows another
    // movement.
    p->SetRowInstance([aktuell](int rec) -> TObject* {
        const auto& s = aktuell();
        return rec < 0 || rec >= int(s.size()) ? nullptr : s[size_t(rec)].get();
    });
}

} // namespace

// Binds the cost and open item records of the movement in the current sheet line, each only if the
// form has the pipeline. The functions here just collect ids; beziehungBinden reads the full
// records and keeps them while the movement stays the same.
void KontoblattBeziehungenSetzen(TPipelineMgr& m, const TDataPipeline& zeilen)
{
    beziehungBinden<TKoreBewegung>(m, QStringLiteral("KoreBewegung"), zeilen, [](int32_t bewegung) {
        std::vector<int32_t> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoBewIDID(bewegung, 0);
        // Starts at the key set above and walks on in key order. The comparison with the movement
        // ends the loop at the first record of another one; without it the walk would run on to
        // the end of the table.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && int32_t(k.fKontoBew_ID) == bewegung; k.GetPB()->Next())
            r.push_back(int32_t(k.fID));
        return r;
    });
    beziehungBinden<TOPBewegung>(m, QStringLiteral("OPBewegung"), zeilen, [](int32_t bewegung) {
        std::vector<int32_t> r;
        TBaseOPBewegung o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyRKonto_Bewegung(bewegung);
        // The same walk as for the cost records, under the key that starts with the movement.
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && int32_t(o.fKontoBew_ID) == bewegung; o.GetPB()->Next())
            r.push_back(int32_t(o.fID));
        return r;
    });
}

// Takes a date value or a text. A text that Qt converts itself, such as "2024-03-05", is accepted
// first; "05.03.2024" is read by the second way. Anything else, including a missing parameter,
// gives an invalid date that the caller has to handle.
QDate DatumAus(const QVariant& v)
{
    if (v.canConvert<QDate>() && v.toDate().isValid())
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// Computes before the global slot is touched, so a failing computation leaves the slot as it was.
bool SaldenlisteDrucken(TSaldenlisteBerechnung& b, TDruckInfo& di)
{
    b.BerechneSaldenListe();
    TSaldenlisteBerechnung* vorher = glbSaldenlisteBerechnung();
    glbSaldenlisteBerechnung() = &b;
    // Puts the former computation back on every way out, also when printing throws. Otherwise the
    // slot would keep pointing at b after the caller has destroyed it.
    const auto zurueck = qScopeGuard([vorher] { glbSaldenlisteBerechnung() = vorher; });
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = QStringLiteral("Saldenliste");
    return drucken(kSaldenliste, di);
}

// The caller fills in period, accounts and kind beforehand; only the period is checked here. A
// single day is allowed, since the end may equal the start.
bool KontoblattDrucken(TKontoBlattBerechnung& b, TDruckInfo& di)
{
    if (!b.StaticData.vonDatum.isValid() || !b.StaticData.bisDatum.isValid() || b.StaticData.bisDatum < b.StaticData.vonDatum)
        throw EValidationViolation(QStringLiteral("Ungültiger Zeitraum!"));
    TKontoBlattBerechnung* vorher = glbKontoBlattBerechnung();
    glbKontoBlattBerechnung() = &b;
    // Restores the former value instead of clearing the slot, so a computation that was current
    // before the print is current again afterwards.
    const auto zurueck = qScopeGuard([vorher] { glbKontoBlattBerechnung() = vorher; });
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = QStringLiteral("Kontoblatt");
    return drucken(kKontoblatt, di);
}

// Checks that both accounts exist and are of the same kind, and stores that kind in KontoArt.
// BisKtoNr has to be filled already, as an empty one is looked up like any other number. KontoArt
// is set before the second account is checked, so it keeps the new value when that check throws.
void KontoblattBereich(TStaticKontoData& s)
{
    // The kind of the account a number names: its sheet is the one the range prints.
    const auto art = [](const QString& nr) {
        // The length is checked before the number is used as a key; exactly 12 characters still
        // pass.
        if (nr.size() > 12)
            throw EValidationViolation(QStringLiteral("Die Kontonummer \"%1\" ist länger als 12 Zeichen!").arg(nr));
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Das Konto \"%1\" existiert nicht!").arg(nr));
        // Every kind of account other than customer and vendor counts as "S", in line with the
        // default in stammSatz.
        switch (k.LKontoart_Nr()) {
        case kaKundenkonto: return QStringLiteral("K");
        case kaLieferantenkonto: return QStringLiteral("L");
        default: return QStringLiteral("S");
        }
    };
    if (s.VonKtoNr.isEmpty())
        throw EValidationViolation(QStringLiteral("Keine Kontonummer angegeben!"));
    s.KontoArt = art(s.VonKtoNr);
    if (art(s.BisKtoNr) != s.KontoArt)
        throw EValidationViolation(
            QStringLiteral("Die Konten \"%1\" und \"%2\" sind verschiedener Kontoart!").arg(s.VonKtoNr, s.BisKtoNr));
}

// Translates the text parameters of the action functions into a print job. The medium is compared
// without regard to case, an empty one means the preview, and an unknown one is refused rather
// than replaced by a default.
void DruckauftragSetzen(TDruckInfo& di, const QString& medium, const QString& ziel, const QString& dokument)
{
    di.Dokumentname = dokument;
    di.Dateianzeigen = false;
    di.PDFVerschluesseln = tsUnchecked;
    if (medium.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        // A file is needed here because there is no dialog to ask for one; a printer name, in
        // contrast, may stay empty.
        if (ziel.isEmpty())
            throw EValidationViolation(QStringLiteral("Keine Zieldatei angegeben!"));
        di.Bildschirm = false;
        di.Druckmedium = dmDatei;
        di.Dateiformat = dfPDF;
        di.Dateiname = ziel;
    } else if (medium.compare(QLatin1String("Drucker"), Qt::CaseInsensitive) == 0) {
        di.Bildschirm = false;
        di.Druckmedium = dmDrucker;
        di.Treiber = ziel;
        di.Printer().Name = ziel;
    } else if (medium.isEmpty() || medium.compare(QLatin1String("Vorschau"), Qt::CaseInsensitive) == 0) {
        di.Bildschirm = true;
        di.Druckmedium = dmDrucker;
    } else {
        throw EValidationViolation(QStringLiteral("Unbekanntes Ausgabemedium \"%1\"!").arg(medium));
    }
}

// Registers the print routine, both factories and the action functions. A second call without
// Entfernen in between does nothing, so no factory is entered twice.
void Installieren()
{
    TInstallation& i = installation();
    if (i.funktionen)
        return;
    // The routine looks up the current computation when it runs and not when it is registered, so
    // one registration serves all later sheets. Outside a sheet's print it does nothing.
    ReportRoutines::RegisterPrintRoutine(QString::fromLatin1(kKontoblattVorDruck), [](TPipelineMgr& m) {
        TKontoBlattBerechnung* b = glbKontoBlattBerechnung();
        TMkReport* r = m.Report();
        if (!b || !r)
            return;
        const std::vector<TRGroup*> gruppen = r->Groups();
        // The new page is set on the outermost group, the first in the list, and follows the
        // option in both directions; a value set in the form is replaced.
        if (!gruppen.empty())
            gruppen.front()->SetProp(QStringLiteral("NewPage"), b->StaticData.SeitenwechselProKonto);
    });
    i.salden = std::make_shared<TSaldenlisteFabrik>();
    i.konten = std::make_shared<TKontoblattFabrik>();
    TPipelineFactory::AddFactory(i.salden);
    TPipelineFactory::AddFactory(i.konten);
    // The list registers itself with the action manager, and leaves it when destroyed.
    i.funktionen = std::make_unique<TActionListEx>();
    // Each prints or exports as its menu command does and changes no data.
    auto registrieren = [&](const QString& name, const QString& menuebefehl, std::function<void(const QVariantList&, QVariant&)> fn) {
        TCustomActionExItm* item = i.funktionen->AddAction();
        item->SetName(name);
        // The function is tied to the rights of the menu command it stands for, so both are
        // granted or withheld together.
        item->SetMenueRechte(menuebefehl, TfmMainFibu::MenueRechte(menuebefehl));
        item->SetAendertDaten(false);
        item->SetPublicFunction(std::move(fn));
    };
    // Parameters by position: start, end, medium, target, first account, last account. A position
    // that is not given yields an empty value, so the accounts may be omitted, and without a
    // medium the list opens as preview.
    registrieren(QStringLiteral("SaldenlisteDrucken"), QStringLiteral("miAuswertungenSachkontenSaldenliste"), [](const QVariantList& p, QVariant& ergebnis) {
        TSaldenlisteBerechnung b;
        b.StaticData().VonDatum = DatumAus(p.value(0));
        b.StaticData().BisDatum = DatumAus(p.value(1));
        b.StaticData().VonKtonr = p.value(4).toString().trimmed();
        b.StaticData().BisKtonr = p.value(5).toString().trimmed();
        TDruckInfo di;
        DruckauftragSetzen(di, p.value(2).toString(), p.value(3).toString(), QStringLiteral("Saldenliste"));
        ergebnis = SaldenlisteDrucken(b, di);
    });
    // Parameters by position: first account, last account, start, end, medium, target. The
    // accounts come first here, unlike in the trial balance's function.
    registrieren(QStringLiteral("KontoblattDrucken"), QStringLiteral("miAuswertungenJournaleKontoblatt"), [](const QVariantList& p, QVariant& ergebnis) {
        TKontoBlattBerechnung b;
        b.StaticData.VonKtoNr = p.value(0).toString().trimmed();
        b.StaticData.BisKtoNr = p.value(1).toString().trimmed();
        // With one number given the range is that single account. This has to come before
        // KontoblattBereich, which looks up both numbers.
        if (b.StaticData.BisKtoNr.isEmpty())
            b.StaticData.BisKtoNr = b.StaticData.VonKtoNr;
        KontoblattBereich(b.StaticData);
        b.StaticData.vonDatum = DatumAus(p.value(2));
        b.StaticData.bisDatum = DatumAus(p.value(3));
        TDruckInfo di;
        DruckauftragSetzen(di, p.value(4).toString(), p.value(5).toString(), QStringLiteral("Kontoblatt"));
        ergebnis = KontoblattDrucken(b, di);
    });
    // Parameters by position: start, end, folder. An empty folder falls back to the program's
    // export folder.
    registrieren(QStringLiteral("KoreTabellenExportieren"), QStringLiteral("acKoartSaldoExport"), [](const QVariantList& p, QVariant& ergebnis) {
        const QString ordner = p.value(2).toString().isEmpty() ? ProgExportOrdner : p.value(2).toString();
        ergebnis = KoreTabellen::Exportieren(DatumAus(p.value(0)), DatumAus(p.value(1)), ordner);
    });
}

// Undoes Installieren and does nothing when nothing is installed, so it may be called more than
// once.
void Entfernen()
{
    TInstallation& i = installation();
    if (!i.funktionen)
        return;
    // The factories are taken out while their pointers are still held, as the reset below gives
    // them up.
    TPipelineFactory::RemoveFactory(i.salden);
    TPipelineFactory::RemoveFactory(i.konten);
    ReportRoutines::Unregister(QString::fromLatin1(kKontoblattVorDruck));
    // Replacing the whole structure destroys the action list, which thereby leaves the action
    // manager, and clears the installed mark, so Installieren can run again.
    i = TInstallation();
}

} // namespace Bilanzlisten
