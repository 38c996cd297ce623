// The vendor list, the VAT ids of an address and the VAT areas on a real client, worked with
// keys: deleting a vendor takes its address only when the address is nothing else; the windows
// of other subsystems say plainly that they are missing; an address lists only its own VAT ids;
// VAT areas are found by number and show their chamber levy.

#include "StammFenster.h"

#include "app/masterdata/FAdresseUidnr.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FLieferantB.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlUstBereich.h"

namespace {

using stammtest::StammFenster;

class LieferantUid : public StammFenster {
protected:
    static int32_t adresse(const char* matchcode, bool auchKunde)
    {
        TAdresse a;
        a.Init();
        a.SMatchcode(QString::fromLatin1(matchcode));
        a.SFirmenname_1(QString::fromLatin1(matchcode));
        a.GetPB()->Insert();
        TLieferant l;
        l.Init();
        l.fAdresse_ID = a.fID;
        l.SKtonr(QStringLiteral("3%1").arg(a.fID, 4, 10, QLatin1Char('0')));
        l.GetPB()->Insert();
        if (auchKunde) {
            TKunde k;
            k.Init();
            k.fAdresse_ID = a.fID;
            k.SKtonr(QStringLiteral("2%1").arg(a.fID, 4, 10, QLatin1Char('0')));
            k.GetPB()->Insert();
        }
        return a.fID;
    }
    static bool gibt(TRecordClass cls, int32_t id) { return StammRecordZuID(cls, id) != nullptr; }
};

TEST_F(LieferantUid, DeletingAVendorTakesItsAddressOnlyWhenItIsNothingElse)
{
    const int32_t nur = adresse("NURLIEFERANT", false);
    const int32_t beides = adresse("AUCHKUNDE", true);
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Spalte(b, 0).size(), 2);
    for (const char* m : {"NURLIEFERANT", "AUCHKUNDE"}) {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(int(Spalte(b, 0).indexOf(QString::fromLatin1(m)))));
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        Taste(b->lvData, Qt::Key_Delete);
    }
    EXPECT_TRUE(Spalte(b, 0).isEmpty());
    EXPECT_FALSE(gibt(TAdresse::StaticClass(), nur));
    EXPECT_TRUE(gibt(TAdresse::StaticClass(), beides)) << "the customer keeps the address";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(LieferantUid, TheVendorsOpenItemsAndMovementsSayTheyAreMissingOnlyForASelectedVendor)
{
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    // without a vendor nothing happens
    Taste(b->lvData, Qt::Key_B, Qt::ControlModifier);
    Taste(b->lvData, Qt::Key_O, Qt::ControlModifier);
    adresse("EINER", false);
    b->RefreshData();
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    for (auto [taste, mod, text] : {std::tuple {Qt::Key_B, Qt::ControlModifier, "\"Kontobewegungen\" ist in dieser Version noch nicht verfügbar."},
                                    {Qt::Key_O, Qt::ControlModifier, "\"OP-Bearbeiten\" ist in dieser Version noch nicht verfügbar."},
                                    {Qt::Key_W, Qt::AltModifier, "\"Wortsuche\" ist in dieser Version noch nicht verfügbar."}}) {
        ui.services.ExpectMessage(QString::fromUtf8(text), mrOk);
        Taste(b->lvData, taste, mod);
        EXPECT_EQ(ui.services.Pending(), 0) << text;
    }
}

TEST_F(LieferantUid, AnAddressListsOnlyItsOwnVatIds)
{
    const int32_t leer = adresse("LEER", false);
    const int32_t mit = adresse("MIT", false);
    for (auto [id, nr] : {std::pair {mit, "ATU1234"}, {leer + 100, "DE999"}, {mit, "DE123"}}) {
        TAdresseUIDNR u;
        u.Init();
        u.fAdresse_ID = id;
        u.SUID_Nummer(QString::fromLatin1(nr));
        u.GetPB()->Insert();
    }
    for (auto [id, caption, nummern] : {std::tuple {leer, "UID-Nummern dieser Adresse für LEER", QStringList()},
                                        {mit, "UID-Nummern dieser Adresse für MIT", QStringList({"ATU1234", "DE123"})}}) {
        auto a = StammRecordZuID(TAdresse::StaticClass(), id);
        std::unique_ptr<TfmAdresseUidnrB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseUidnrB>(nullptr, bsBrowse));
        b->SetFuerAdresse(static_cast<TBaseAdresse*>(a.get()));
        ui.services.ExpectModal("fmAdresseUidnrB", [&](TFormBase* f) {
            EXPECT_EQ(f->windowTitle(), QString::fromUtf8(caption));
            EXPECT_EQ(Spalte(static_cast<TfmAdresseUidnrB*>(f), 0), nummern);
            f->close();
        });
        b->ShowModalEx(QRect(), false, false);
    }
}

TEST_F(LieferantUid, VatAreasAreFoundByNumberAndShowTheirChamberLevy)
{
    for (auto [code, bez, umlage] : {std::tuple {1, "Inland", true}, {2, "EU", false}}) {
        TMwstBereich m;
        m.Init();
        m.fCode = code;
        m.SBezeichnung(QString::fromLatin1(bez));
        m.fKammerumlage = umlage;
        m.GetPB()->Insert();
    }
    auto* b = Befehl<TfmMwstBereichB>("miStammdatenSachkontenMwstBereiche");
    ASSERT_NE(b, nullptr);
    QStringList zeilen;
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        zeilen << Spalte(b, 0)[i] + u'|' + Spalte(b, 1)[i];
    zeilen.sort();
    EXPECT_EQ(zeilen, QStringList({"1|J", "2|"}));
    for (auto [text, code] : {std::pair {"2", 2}, {"EU", 0}}) {
        int8_t k = 0;
        TKeyBuffer key {};
        GetSpeedSelectKey(TFormClass::Of<TfmMwstBereichB>(), QString::fromLatin1(text), k, key);
        TKeyBuffer erwartet {};
        int8_t ek = 0;
        TBaseMwstBereich::MakeKeyCode(ek, erwartet, code);
        EXPECT_EQ(k, ek);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.key), key.len),
                  QByteArray(reinterpret_cast<const char*>(erwartet.key), erwartet.len))
            << text;
    }
}

} // namespace
