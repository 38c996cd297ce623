#include "app/masterdata/FStammdatenLoeschen.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/TypInfo.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace {

QPointer<TfmStammdatenLoeschen>& offenerLoeschDialog()
{
    static QPointer<TfmStammdatenLoeschen> offen;
    return offen;
}

// Customers and vendors are keyed by their address.
const char* schluesselVon(TRecordClass cls)
{
    return cls == TKunde::StaticClass() || cls == TLieferant::StaticClass() ? "Adresse_ID" : "ID";
}

int32_t idVon(TRecord* r, const char* name)
{
    const TPropInfo* pi = GetPublishedPropInfo(r->ClassType(), QString::fromLatin1(name));
    return pi ? int32_t(GetOrdProp(TInstance(r), pi)) : 0;
}

} // namespace

void StammdatenartLoeschen(TRecordClass cls, TStammLoeschenBericht& bericht, const std::function<void(int32_t)>& fortschritt)
{
    std::unique_ptr<TRecord> r(cls->Create());
    const QString tabelle = r->GetTableName();
    const char* schluessel = schluesselVon(cls);
    // The IDs first: removing while stepping would lose the place in the index.
    std::vector<int32_t> ids;
    r->GetPB()->SetStatusFilter({4, 9});
    for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
        ids.push_back(idVon(r.get(), schluessel));
    // Removes the record of an id (with its customer's or vendor's own address); false when it is
    // not there or is not one to remove. Raises what the removal raises.
    auto entfernen = [&](int32_t id) {
        std::unique_ptr<TRecord> satz = StammRecordZuID(cls, id, schluessel);
        if (!satz)
            return false;
        int32_t adresse = 0;
        if (auto* k = dynamic_cast<TBaseKunde*>(satz.get())) {
            adresse = k->fAdresse_ID;
        } else if (auto* l = dynamic_cast<TBaseLieferant*>(satz.get())) {
            adresse = l->fAdresse_ID;
        } else if (auto* a = dynamic_cast<TBaseAdresse*>(satz.get())) {
            if (bool(a->fIst_Kunde) || bool(a->fIst_Lieferant))
                return false;
        }
        // The address stays when it also plays the other role.
        if (adresse) {
            auto a = StammRecordZuID(TAdresse::StaticClass(), adresse);
            auto* ad = static_cast<TBaseAdresse*>(a.get());
            const bool kunde = dynamic_cast<TBaseKunde*>(satz.get()) != nullptr;
            if (!ad || (kunde ? bool(ad->fIst_Lieferant) : bool(ad->fIst_Kunde)))
                adresse = 0;
        }
        satz->SetAllowSetGeloescht(false);
        satz->GetPB()->Remove();
        if (adresse) {
            if (auto a = StammRecordZuID(TAdresse::StaticClass(), adresse)) {
                a->SetAllowSetGeloescht(false);
                a->GetPB()->Remove();
            }
        }
        return true;
    };
    auto einzeln = [&](int32_t id) {
        try {
            bool entfernt = false;
            const TEngineReadScope einSchnappschuss;
            RunInTransaction([&] { entfernt = entfernen(id); });
            if (entfernt)
                ++bericht.geloescht;
        } catch (const ERIViolation&) {
            ++bericht.verwendet;
        } catch (const std::exception& e) {
            const auto* ex = dynamic_cast<const Exception*>(&e);
            bericht.fehler << tabelle + QStringLiteral(" ID ") + QString::number(id) + QStringLiteral(": ")
                                  + (ex ? ex->Message() : QString::fromLocal8Bit(e.what()));
        }
    };
    // A commit per record made a bulk removal wait on the disk for each: runs of records go under
    // one commit. A run in which one record stays or fails is taken back whole and done again
    // record by record, so every record ends as it would alone; after that the runs start short.
    constexpr size_t kLaengsterLauf = 256;
    size_t lauf = 8;
    int32_t nr = 0;
    for (size_t i = 0; i < ids.size();) {
        const size_t n = std::min(lauf, ids.size() - i);
        for (size_t j = 0; j < n; ++j)
            if (fortschritt)
                fortschritt(++nr);
        if (n > 1) {
            int entfernt = 0;
            bool ganz = true;
            try {
                // The reference checks read many tables the run never writes: one snapshot of
                // them for the run instead of a read transaction per check. Short, so other
                // programs' bookings are seen as soon as the next run starts.
                const TEngineReadScope einSchnappschuss;
                RunInTransaction([&] {
                    for (size_t j = 0; j < n; ++j)
                        entfernt += entfernen(ids[i + j]) ? 1 : 0;
                });
            } catch (const std::exception&) {
                ganz = false;
            }
            if (ganz) {
                bericht.geloescht += entfernt;
                i += n;
                lauf = std::min(lauf * 2, kLaengsterLauf);
                continue;
            }
        }
        for (size_t j = 0; j < n; ++j)
            einzeln(ids[i + j]);
        i += n;
        lauf = n > 1 ? 1 : std::min(lauf * 2, kLaengsterLauf);
    }
}

TfmStammdatenLoeschen::TfmStammdatenLoeschen(QWidget* owner) : TFormWerkzeugD(owner, QStringLiteral("&Abbrechen"))
{
    setObjectName(QStringLiteral("fmStammdatenLoeschen"));
    setWindowTitle(QStringLiteral("Stammdaten löschen"));
    QVBoxLayout* v = felder();
    v->addWidget(new QLabel(QStringLiteral("Nicht bebuchte Stammdaten löschen"), this));
    auto box = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        v->addWidget(c);
        return c;
    };
    cbSachkonten = box("cbSachkonten", QStringLiteral("Sachkonten"));
    cbKunden = box("cbKunden", QStringLiteral("Kunden"));
    cbLieferanten = box("cbLieferanten", QStringLiteral("Lieferanten"));
    cbKostenstellen = box("cbKostenstellen", QStringLiteral("Kostenstellen"));
    cbKostentraeger = box("cbKostentraeger", QStringLiteral("Kostenträger"));
    cbKostenarten = box("cbKostenarten", QStringLiteral("Kostenarten"));
    cbBanken = box("cbBanken", QStringLiteral("Banken"));
    cbAdressen = box("cbAdressen", QStringLiteral("Adressen (nicht Kunde/Lieferant)"));
}

TfmStammdatenLoeschen::~TfmStammdatenLoeschen()
{
    if (offenerLoeschDialog() == this)
        offenerLoeschDialog() = nullptr;
}

void TfmStammdatenLoeschen::Ausfuehren()
{
    const std::pair<QCheckBox*, TRecordClass> arten[] = {
        {cbSachkonten, TSachkonto::StaticClass()},       {cbKunden, TKunde::StaticClass()},
        {cbLieferanten, TLieferant::StaticClass()},      {cbKostenstellen, TKostenstelle::StaticClass()},
        {cbKostentraeger, TKostentraeger::StaticClass()}, {cbKostenarten, TKostenart::StaticClass()},
        {cbBanken, TBank::StaticClass()},                {cbAdressen, TAdresse::StaticClass()},
    };
    if (std::none_of(std::begin(arten), std::end(arten), [](const auto& a) { return a.first->isChecked(); }))
        throw Exception(QStringLiteral("Mindestens eine Stammdatenart muss ausgewählt sein."));
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Eine aktuelle Sicherung dieses Mandanten wurde erstellt?")))
        throw Exception(QStringLiteral("Sie müssen vorher eine Sicherung dieses Mandanten erstellen!"));
    TStammLoeschenBericht bericht;
    WaitStart();
    try {
        for (const auto& [box, cls] : arten) {
            if (!box->isChecked())
                continue;
            std::unique_ptr<TRecord> r(cls->Create());
            const QString tabelle = r->GetTableName();
            WaitInit(0, r->GetPB()->GetRecCount(), tabelle);
            StammdatenartLoeschen(cls, bericht, [&](int32_t nr) { WaitInfoLazy(nr, tabelle); });
        }
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    if (!bericht.fehler.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Nicht gelöscht:\r\n") + bericht.fehler.join(QStringLiteral("\r\n")), mtError, mbOKOnly, 0);
}

void StammdatenLoeschenZeigen()
{
    if (auto* d = EinzelfensterAnlegen(offenerLoeschDialog()))
        d->ShowData(dmChange);
}
