/*
 * Prints list 97 from the manager's result list. Drucken puts the print options on its stack and
 * gives their address to the print manager; the factory takes them as cpo, filters the turnovers
 * with Zeigen and binds them to the form's pipelines. Each pipeline gets a row source and a field
 * function that turns a record and a field name into a QVariant. The bookmark of the main pipeline
 * links the three: the two detail pipelines ask for the turnover it stands on whenever a count or
 * a value is wanted.
 */
#include "app/statements/ZahlungseingangDruck.h"

#include "app/statements/ZahlungseingangMgr.h"

#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "report/ReportPipeline.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <vector>

// Without NurNichtGebuchte the status is not looked at and each turnover prints. With it,
// fusDoppelt is found in the set and prints, while a status that is not in the set gives a count
// of 0 and stays out.
bool TZEinDruckOptionen::Zeigen(const TFibuUmsatz& u) const
{
    static const std::set<int> nichtGebucht {fusUnknown, fusEinOPBezahlt, fusUserNotOK, fusDoppelt, FusLoeschen, fusManuellVerbucht};
    return !NurNichtGebuchte || nichtGebucht.count(u.Status) != 0;
}

// Returns false only when the restricted print would have no turnover, so the caller can tell that
// nothing was there. An unrestricted print goes ahead even with an empty result list, and a
// preparation that returns false still ends in true.
bool TZahlungseingangMgr::Drucken(bool nurNichtGebuchte)
{
    // Declared before mgr, as is form below: mgr gets plain pointers to both, and reverse
    // destruction keeps them alive until it is gone.
    TZEinDruckOptionen optionen(this, nurNichtGebuchte);
    if (nurNichtGebuchte
        && std::none_of(fResultList.items.begin(), fResultList.items.end(), [&](const auto& u) { return optionen.Zeigen(*u); }))
        return false;
    const std::unique_ptr<TFormular> form = ListenDruck::SucheFormularFuerListe(int16_t(kZahlungseingangListe), 0);
    ListenDruck::TStapelDruckMgr mgr;
    mgr.customPrintOptions = &optionen;
    if (!mgr.Vorbereiten(form.get(), kZahlungseingangListe, nullptr, false, dmDrucker, 1))
        return true;
    mgr.Ausfuehren(nullptr, nullptr, 1);
    return true;
}

namespace {

// These names are the contract with umsatzFeld: a name listed here needs a branch of the same
// spelling there, or its column stays empty. The two lists below pair with kundenFeld and opFeld
// in the same way.
const QStringList kUmsatzFelder = {
    QStringLiteral("Datum"),       QStringLiteral("Belegnummer"), QStringLiteral("ExterneUID"),  QStringLiteral("Verwendungszweck"),
    QStringLiteral("Kundendaten"), QStringLiteral("Adresse"),     QStringLiteral("Betrag"),      QStringLiteral("Waehrung"),
    QStringLiteral("Status"),      QStringLiteral("StatusNr"),    QStringLiteral("Konto"),       QStringLiteral("BankKtonr"),
    QStringLiteral("BLZ"),
};
const QStringList kKundenFelder = {QStringLiteral("PersKto"), QStringLiteral("Beschreibung"), QStringLiteral("Punkte"),
                                   QStringLiteral("OffenerSaldo")};
const QStringList kOPFelder = {QStringLiteral("Konto"), QStringLiteral("OP_Nummer"), QStringLiteral("Betrag"), QStringLiteral("Skonto"),
                               QStringLiteral("Buchungstext")};

// The ID 0 stands for no account and skips the lookup; a lookup that fails gives the same empty
// text. The record is looked up again on each call.
QString ktonr(int32_t kontoID)
{
    TBaseKonto k;
    return kontoID != 0 && OPLiesID(k, kontoID) ? k.LKtonr().trimmed() : QString();
}

QVariant umsatzFeld(const TFibuUmsatz& u, const QString& f)
{
    // A date value of 0 means no date and prints blank. Others leave as finished text, such as
    // "05.03.2024".
    if (f == QLatin1String("Datum"))
        return u.LIN_Datum.Value() == 0 ? QString() : u.LIN_Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (f == QLatin1String("Belegnummer"))
        return u.Belegnummer;
    if (f == QLatin1String("ExterneUID"))
        return u.ExterneUID;
    // Works on a copy because the turnover is const. Each CR LF pair becomes one blank, so
    // "A\r\nB" prints as "A B"; a lone LF stays.
    if (f == QLatin1String("Verwendungszweck"))
        return QString(u.Verwendungszweck).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (f == QLatin1String("Kundendaten"))
        return u.Kundendaten;
    if (f == QLatin1String("Adresse"))
        return u.Adresse;
    if (f == QLatin1String("Betrag"))
        return u.Betrag.ToDouble();
    if (f == QLatin1String("Waehrung"))
        return u.Waehrung_Bez;
    if (f == QLatin1String("Status"))
        return u.StatusAlsText();
    if (f == QLatin1String("StatusNr"))
        return int(u.Status);
    if (f == QLatin1String("Konto"))
        return ktonr(u.Konto_ID);
    if (f == QLatin1String("BankKtonr"))
        return u.BankKtonr;
    if (f == QLatin1String("BLZ"))
        return u.BLZ;
    return {};
}

QVariant kundenFeld(const TSortedPersKtoItem& k, const QString& f)
{
    if (f == QLatin1String("PersKto"))
        return k.PersKto;
    if (f == QLatin1String("Beschreibung"))
        return k.Beschreibung;
    if (f == QLatin1String("Punkte"))
        return k.Punkte;
    if (f == QLatin1String("OffenerSaldo"))
        return k.OffenerSaldo.ToDouble();
    return {};
}

QVariant opFeld(const TFibuUmsatzOPH& z, const QString& f)
{
    // The assignment's own account wins; OPKonto_ID() is asked only when that is 0. If both are 0,
    // ktonr returns an empty text.
    if (f == QLatin1String("Konto"))
        return ktonr(z.Konto_ID != 0 ? z.Konto_ID : z.OPKonto_ID());
    if (f == QLatin1String("OP_Nummer"))
        return z.OPHeader ? z.OPHeader->LOP_Nummer().trimmed() : QString();
    if (f == QLatin1String("Betrag"))
        return z.Betrag.ToDouble();
    if (f == QLatin1String("Skonto"))
        return z.Skonto.ToDouble();
    if (f == QLatin1String("Buchungstext"))
        return z.Buchungstext;
    return {};
}

// A pipeline over the first rows (at most hoechstens) of the vector zeilen gives at the time.
template <class T, class Feld>
void binden(TObjectPipeline& p, const QStringList& felder, std::function<const std::vector<T>*()> zeilen, Feld feld,
            int hoechstens = std::numeric_limits<int>::max())
{
    // Captured by value, because the pipeline keeps the functions after binden has returned. The
    // count is taken afresh on each call, as the rows behind a detail pipeline change with the
    // main row.
    const auto anzahl = [zeilen, hoechstens] {
        const auto* z = zeilen();
        // No list counts as no rows. With a limit of 10, a list of 14 gives 10 and a list of 3
        // gives 3.
        return z ? std::min(int(z->size()), hoechstens) : 0;
    };
    p.Bind(felder, anzahl, [zeilen, anzahl, feld](int i, const QString& f) -> QVariant {
        // This check also protects the dereference below: a null list has the count 0, so no index
        // gets past it.
        if (i < 0 || i >= anzahl())
            return {};
        return feld((*zeilen())[size_t(i)], f);
    });
}

// The methods agree through the pipeline names alone: the first creates the pipelines under them,
// the second finds them again by them. A renamed pipeline has to change in both.
class TZahlungseingangFabrik : public IPipelineFactory {
public:
    // The manager the form designer starts from: the three pipelines without data.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != kZahlungseingangListe)
            return nullptr;
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Zahlungseingang"));
        for (const char* name : {"Zahlungseingang", "Top10Kunden", "OPHeader"}) {
            auto* p = m->Add<TObjectListPipeline>(QString::fromLatin1(name));
            p->SetProp(QStringLiteral("UserName"), QString::fromLatin1(name));
        }
        // Ownership passes to the caller.
        return m.release();
    }
    // The turnovers the options let print; the candidates and assignments of the one printing.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        if (listenId != kZahlungseingangListe)
            return false;
        // No options at all is allowed and binds an empty list; an object of another type is an
        // error.
        auto* o = dynamic_cast<TZEinDruckOptionen*>(cpo);
        if (cpo && !o)
            throw EConvertError(QStringLiteral("Ungültige Typumwandlung"));
        // Shared by the row functions, which outlive this method. The elements are plain pointers
        // into the manager's result list, so no turnover may be removed from it while the list
        // prints.
        auto umsaetze = std::make_shared<std::vector<const TFibuUmsatz*>>();
        if (o && o->ZahlungseingangMgr)
            for (const auto& u : o->ZahlungseingangMgr->ResultList().items)
                if (o->Zeigen(*u))
                    umsaetze->push_back(u.get());
        // The main pipeline is required; the two detail pipelines are bound only if the form has
        // them.
        auto* haupt = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Zahlungseingang")));
        if (!haupt)
            return false;
        binden<const TFibuUmsatz*>(*haupt, kUmsatzFelder, [umsaetze] { return umsaetze.get(); },
                                   [](const TFibuUmsatz* u, const QString& f) { return umsatzFeld(*u, f); });
        // The bookmark counts in the filtered vector, not in the result list: if only items 1 and
        // 3 print, bookmark 1 means item 3. A position outside the vector gives null and so no
        // detail rows.
        const auto aktuell = [umsaetze, haupt]() -> const TFibuUmsatz* {
            const int i = haupt->Bookmark();
            return i >= 0 && i < int(umsaetze->size()) ? (*umsaetze)[size_t(i)] : nullptr;
        };
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Top10Kunden")))) {
            // The ten best candidates at most.
            binden<TSortedPersKtoItem>(*p, kKundenFelder,
                                       [aktuell]() -> const std::vector<TSortedPersKtoItem>* {
                                           const TFibuUmsatz* u = aktuell();
                                           return u ? &u->KundenListe.items : nullptr;
                                       },
                                       kundenFeld, 10);
        }
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("OPHeader"))))
            binden<std::unique_ptr<TFibuUmsatzOPH>>(*p, kOPFelder,
                                                    [aktuell]() -> const std::vector<std::unique_ptr<TFibuUmsatzOPH>>* {
                                                        const TFibuUmsatz* u = aktuell();
                                                        return u ? &u->OPHeaderList : nullptr;
                                                    },
                                                    [](const std::unique_ptr<TFibuUmsatzOPH>& z, const QString& f) { return opFeld(*z, f); });
        return true;
    }
};

// The one holder of the installed factory, created on the first call. Installing and removing both
// go through it, so they act on the same pointer.
std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

void ZahlungseingangDruckInstallieren() { PipelineFabrikInstallieren<TZahlungseingangFabrik>(fabrik()); }

void ZahlungseingangDruckEntfernen() { PipelineFabrikEntfernen(fabrik()); }
