#pragma once
// A real client with the main window whose master data include a nation, a currency and payment
// terms of both sides; the address windows are installed as the program's start installs them.

#include "app/masterdata/tests/StammFenster.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/FAdresseD.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"
#include "tests/StammdatenArchiv.h"

#include "plugins/actions/ActionMgr.h"

#include "base/controls/MkCtrlsSpeed.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/DMandantEx.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"

namespace adrtest {

class AdressenFenster : public stammtest::StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        TBaseNation n;
        n.Init();
        n.SCode(QStringLiteral("AT"));
        n.SISO_Code(QStringLiteral("AT"));
        n.fEU_Land = true;
        n.fAktiv = true;
        n.GetPB()->Insert();
        nation = n.fID;
        TBaseWaehrung w;
        w.Init();
        w.fCode = 1;
        w.SBezeichnung(QStringLiteral("EUR"));
        w.fEU_Waehrung = true;
        w.fEurokurs = 1;
        w.fAnkaufskurs = 1;
        w.fVerkaufskurs = 1;
        w.GetPB()->Insert();
        for (bool kunde : {true, false}) {
            TBaseZahlungsbedingung z;
            z.Init();
            z.fCode = 1;
            z.fFuer_Kunde = kunde;
            z.SBezeichnung(QStringLiteral("30 Tage netto"));
            z.fNettotage = 30;
            z.GetPB()->Insert();
        }
    }
    void TearDown() override
    {
        if (fBenutzer) {
            systemInfo->SBenutzer(nullptr);
            FibuInfo->SSBenutzer(nullptr);
            fBenutzer.reset();
        }
        AdresseSchreibSchritt() = nullptr;
        StammFenster::TearDown();
    }
    template <class R>
    static int anzahl()
    {
        R r;
        r.GetPB()->SetStatusFilter({9});
        int n = 0;
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    // The counts of every table an address save writes.
    static std::string bestand()
    {
        return std::to_string(anzahl<TBaseAdresse>()) + " " + std::to_string(anzahl<TBaseKunde>()) + " "
               + std::to_string(anzahl<TBaseLieferant>()) + " " + std::to_string(anzahl<TBaseKonto>()) + " "
               + std::to_string(anzahl<TBaseKontosuche>()) + " " + std::to_string(anzahl<TBaseAdresseBank>()) + " "
               + std::to_string(anzahl<TBaseAdresseUIDNR>()) + " " + std::to_string(anzahl<TBaseLieferadresse>());
    }
    template <class R>
    static std::unique_ptr<R> rolle(int32_t adresseID)
    {
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4});
        r->SetKeyAdresseID(adresseID);
        r->GetPB()->Curr();
        return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }
    // The country rule of a nation.
    static void Landesregel(int32_t nationID, TLandesregel lr)
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(nationID);
        n.GetPB()->Curr();
        n.SInterne_Zuordnung_Nr(lr);
        n.GetPB()->Update();
    }
    // A currency of that code and name; answers its ID.
    static int32_t WaehrungAnlegen(int code, const QString& name)
    {
        TBaseWaehrung w;
        w.Init();
        w.fCode = code;
        w.SBezeichnung(name);
        w.GetPB()->Insert();
        EXPECT_EQ(w.GetPB()->status(), 0);
        return w.fID;
    }
    // A nation that takes only postcodes of its register.
    static void PlzZwingend(int32_t nationID)
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(nationID);
        n.GetPB()->Curr();
        n.fPlz_zwingend_anlegen = true;
        n.GetPB()->Update();
        ASSERT_EQ(n.GetPB()->status(), 0);
    }
    // A document of the archive related to the address of that match code.
    static void BelegZuordnen(const QString& matchcode)
    {
        auto a = StammRecordZuIDAdresse(adresseVon(matchcode));
        ASSERT_NE(a, nullptr);
        TBaseBelegArchivRelation r;
        r.Init();
        r.STabelle_Name(a->GetTableName());
        r.fRow_ID = a->fID;
        r.SExterneUID(QStringLiteral("DOK1"));
        r.GetPB()->Insert();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    // The client's own tax office in a nation of that rule, with the client's VAT id there.
    static void EigenesFinanzamt(int32_t nationID, TLandesregel lr, const QString& code, const QString& uid)
    {
        Landesregel(nationID, lr);
        THausfinanzamt h;
        h.Init();
        h.SNation_Code(code);
        h.fNation_ID = nationID;
        h.SUID_Nummer(uid);
        h.GetPB()->Insert();
        ASSERT_EQ(h.GetPB()->status(), 0);
    }
    // A further active nation whose code is its ISO code.
    static void Nation(const char* iso)
    {
        TBaseNation n;
        n.Init();
        n.SCode(QString::fromLatin1(iso));
        n.SISO_Code(QString::fromLatin1(iso));
        n.fAktiv = true;
        n.GetPB()->Insert();
        ASSERT_EQ(n.GetPB()->status(), 0);
    }
    // A user logged in, whose profile keeps the windows' settings.
    void anmelden()
    {
        fBenutzer = std::make_unique<TSBenutzer>();
        fBenutzer->GetPB()->SetStatusFilter({4});
        fBenutzer->SetKeyID(AddUser("PROFIL"));
        fBenutzer->GetPB()->Curr();
        FibuInfo->SSBenutzer(fBenutzer.get());
        systemInfo->SBenutzer(FibuInfo->SBenutzer());
    }
    // The postcode 1010 Wien of the nation, with its area code, and the nation's dialling code.
    void wien()
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(nation);
        n.GetPB()->Curr();
        n.SInt_Telefonvorwahl(QStringLiteral("+43"));
        n.GetPB()->Update();
        TBasePostleitzahl p;
        p.Init();
        p.fNation_ID = nation;
        p.SNation_Code(QStringLiteral("AT"));
        p.SPlz(QStringLiteral("1010"));
        p.SOrt(QStringLiteral("Wien"));
        p.STelefon_Vorwahl(QStringLiteral("01"));
        p.GetPB()->Insert();
        ASSERT_EQ(p.GetPB()->status(), 0);
    }
    static std::unique_ptr<TAdresse> StammRecordZuIDAdresse(int32_t id)
    {
        auto a = std::make_unique<TAdresse>();
        a->GetPB()->SetStatusFilter({4});
        a->SetKeyID(id);
        a->GetPB()->Curr();
        return a;
    }
    // The client's company record, changed by aendern and stored (made when there is none).
    static void firma(const std::function<void(TFirma&)>& aendern)
    {
        TFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        const bool da = f.GetPB()->status() == 0;
        if (!da)
            f.Init();
        aendern(f);
        if (da)
            f.GetPB()->Update();
        else
            f.GetPB()->Insert();
        ASSERT_EQ(f.GetPB()->status(), 0);
    }
    static int32_t adresseVon(const QString& matchcode)
    {
        TAdresse a;
        a.GetPB()->SetStatusFilter({9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LMatchcode().trimmed() == matchcode)
                return a.fID;
        return 0;
    }
    // Fills a new address with a customer (and a vendor) through the dialog's fields.
    void ausfuellen(TfmAdresseD* d, const QString& matchcode, bool lieferant)
    {
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), d->edMatchcode);
        Tippe(matchcode);
        FeldTippe(d->edFirmenname1, matchcode + QStringLiteral(" GmbH"));
        FeldTippe(d->edStrasse, QStringLiteral("Hauptstraße 1"));
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        FeldTippe(d->edPlz, QStringLiteral("1010"));
        FeldTippe(d->edOrt, QStringLiteral("Wien"));
        if (!d->cbKunde->isChecked())
            Taste(d->cbKunde, Qt::Key_Space);
        EXPECT_TRUE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsKundenAdresse)));
        EXPECT_EQ(d->edKuKtonr->text(), QStringLiteral("AUTO"));
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        FeldTippe(d->edKuZahlungsbed->edit, QStringLiteral("1"));
        if (lieferant) {
            Taste(d->cbLieferant, Qt::Key_Space);
            FeldTippe(d->edLiWaehrung->edit, QStringLiteral("EUR"));
            FeldTippe(d->edLiZahlungsbed->edit, QStringLiteral("1"));
        }
    }
    int32_t nation = 0;

private:
    // The databases close after the fixture's members are gone: the user record goes before them.
    std::unique_ptr<TSBenutzer> fBenutzer;
};

} // namespace adrtest

namespace adrtest {

// A customer (kunde) or vendor stored through the address save, answering its account number.
inline QString Partner(const QString& matchcode, bool kunde)
{
    TAdresse a;
    a.Init();
    a.SMatchcode(matchcode);
    a.SFirmenname_1(matchcode + QStringLiteral(" GmbH"));
    TKunde k;
    TLieferant l;
    k.Init();
    l.Init();
    TBaseZahlungsbedingung z;
    z.GetPB()->SetStatusFilter({4});
    z.SetKeyCode(kunde, 1);
    z.GetPB()->Curr();
    k.fZahlungsbed_ID = z.fID;
    l.fZahlungsbed_ID = z.fID;
    TAdresseRollen r;
    r.adresse = &a;
    r.kunde = {&k, kunde, true};
    r.lieferant = {&l, !kunde, true};
    BeginTransaction();
    AdresseRollenSchreiben(r);
    EndTransaction();
    return (kunde ? k.LKtonr() : l.LKtonr()).trimmed();
}

using StammdatenArchiv = qktest::StammdatenArchiv;

// The calendar year 2026 as the client's current fiscal year until the object goes; then also the
// currency cache the windows filled, which would outlive the client, is emptied.
class AktuellesJahr2026 {
public:
    AktuellesJahr2026() : fBisher(AktBuchungsJahr)
    {
        jahr.Init();
        jahr.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
        jahr.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
        AktBuchungsJahr = &jahr;
    }
    ~AktuellesJahr2026()
    {
        AktBuchungsJahr = fBisher;
        ClearWehSnapshotList();
    }
    TBuchungsjahr jahr;

private:
    TBuchungsjahr* fBisher;
};

} // namespace adrtest
