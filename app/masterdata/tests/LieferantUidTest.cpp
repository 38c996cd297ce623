// The vendor list, the VAT ids of an address and the VAT areas on a real client, worked with
// keys: deleting a vendor takes its address only when the address is nothing else; the windows
// of other subsystems say plainly that they are missing; an address lists only its own VAT ids;
// VAT areas are found by number and show their chamber levy.

#include "StammFenster.h"
#include "StammdatenTasten.h"

#include "app/masterdata/FAdresseUidnr.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlUstBereich.h"

namespace {

using stammtest::StammFenster;

// Fixture for the vendor, VAT id and VAT area cases. Its helpers write records straight to the
// client database, so a case usually stores its rows first and then opens the window through its
// menu command. A window that is already open needs RefreshData() to show rows added this way.
class LieferantUid : public StammFenster {
protected:
    // The vendor list as it stands without the address windows, whose hooks the program installs
    // with them: these cases look at what the list does on its own and with stand-ins.
    void SetUp() override
    {
        StammFenster::SetUp();
        TfmLieferantB::Hooks() = {};
        TKontoselector::SuchBrowse() = {};
    }
    // Stores an address and a vendor that points to it, and with auchKunde also a customer on the
    // same address. The result is the ID of the address, not of the vendor; a case that needs the
    // vendor looks it up by that ID.
    static int32_t adresse(const char* matchcode, bool auchKunde)
    {
        TAdresse a;
        a.Init();
        a.SMatchcode(QString::fromLatin1(matchcode));
        a.SFirmenname_1(QString::fromLatin1(matchcode));
        // The address has to be stored before the others are filled: its fID goes into the
        // vendor's and customer's reference, into both account numbers and into the return value.
        a.GetPB()->Insert();
        TLieferant l;
        l.Init();
        l.fAdresse_ID = a.fID;
        // the copy of the match code that the address dialog keeps on the vendor
        l.SAdresse_Matchcode(a.LMatchcode());
        // The account number is the digit 3 followed by the address ID padded to four digits, so
        // ID 7 gives 30007. The customer below gets 20007 in the same way, which keeps the two
        // kinds apart.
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
    // Walks through the addresses and returns the ID of the first with this match code, or 0 when
    // there is none. The stored code is trimmed but its case is kept, so callers pass the text as
    // it was stored, for example MITTE and not mitte.
    static int32_t adresseVon(const char* matchcode)
    {
        TAdresse a;
        a.GetPB()->SetStatusFilter({9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LMatchcode().trimmed() == QLatin1String(matchcode))
                return a.fID;
        return 0;
    }
    static bool gibt(TRecordClass cls, int32_t id) { return StammRecordZuID(cls, id) != nullptr; }
};

// Both vendors are deleted with the same key and the same answer. The only difference between them
// is the customer on the second address, so that customer alone decides whether the address
// survives.
TEST_F(LieferantUid, DeletingAVendorTakesItsAddressOnlyWhenItIsNothingElse)
{
    const int32_t nur = adresse("NURLIEFERANT", false);
    const int32_t beides = adresse("AUCHKUNDE", true);
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Spalte(b, 0).size(), 2);
    for (const char* m : {"NURLIEFERANT", "AUCHKUNDE"}) {
        // The row is looked up by match code on each pass, because the first deletion shortens the
        // list and a remembered index could then point at another row.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(int(Spalte(b, 0).indexOf(QString::fromLatin1(m)))));
        // The answer is registered before the key is sent, since the question comes up while the
        // key is still being handled.
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        Taste(b->lvData, Qt::Key_Delete);
    }
    EXPECT_TRUE(Spalte(b, 0).isEmpty());
    EXPECT_FALSE(gibt(TAdresse::StaticClass(), nur));
    EXPECT_TRUE(gibt(TAdresse::StaticClass(), beides)) << "the customer keeps the address";
    // The deletion touches more than one table; once it has ended, no transaction may be left
    // open.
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
    // The vendor was written behind the back of the open window, so the list has to be read again
    // before its first row can be selected.
    b->RefreshData();
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // Ctrl+B and Ctrl+O were sent above with no vendor and no message registered; now a row is
    // selected and each key has to bring its own message. The pending count is checked inside the
    // loop, so a message that fails to appear is reported with its text.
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
    // DE999 hangs on leer + 100, an ID different from that of LEER, so it must show up in neither
    // list. MIT gets two numbers with the foreign one stored between them.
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
        // The window gets only a raw pointer to the address, which a keeps alive. Since b is
        // declared after a, it is destroyed first and the pointer never outlasts its record.
        std::unique_ptr<TfmAdresseUidnrB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseUidnrB>(nullptr, bsBrowse));
        b->SetFuerAdresse(static_cast<TBaseAdresse*>(a.get()));
        // The handler has to be in place before ShowModalEx, because it runs while the window is
        // shown. Closing the window at its end lets the modal call return, and the captured loop
        // values are still valid until then.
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
    // The rows are compared as number and levy mark joined by a bar, and sorted first so that the
    // order of the list plays no part. An area without the levy shows an empty cell, hence "2|".
    zeilen.sort();
    EXPECT_EQ(zeilen, QStringList({"1|J", "2|"}));
    // GetSpeedSelectKey turns typed text into a key number and a key. The text 2 has to give the
    // key of code 2, while EU is no number and has to give the key of code 0.
    for (auto [text, code] : {std::pair {"2", 2}, {"EU", 0}}) {
        int8_t k = 0;
        TKeyBuffer key {};
        GetSpeedSelectKey(TFormClass::Of<TfmMwstBereichB>(), QString::fromLatin1(text), k, key);
        TKeyBuffer erwartet {};
        int8_t ek = 0;
        TBaseMwstBereich::MakeKeyCode(ek, erwartet, code);
        EXPECT_EQ(k, ek);
        // Only the first len bytes of the two buffers are compared, so the length and the used
        // part must agree while the rest of the buffer is ignored.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.key), key.len),
                  QByteArray(reinterpret_cast<const char*>(erwartet.key), erwartet.len))
            << text;
    }
}

// Stands in for the address dialog of the address subsystem: it edits the address, and a new
// address is saved with a vendor, which the dialog then holds.
class TestAdresseD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TestAdresseD(QWidget* owner = nullptr) : TFormCustomDetail(owner)
    {
        setObjectName(QStringLiteral("fmTestAdresseD"));
        dsDataSource->SetDictionary(dbMandant);
        dsDataSource->SetRecClass(TAdresse::StaticClass());
        auto* f = new QFormLayout(pnClient);
        edMatchcode = StammTextFeld<TMkEdit>(this, f, "Matchcode", "edMatchcode", "&Matchcode:", 20, true);
        // Runs after a write of the address and looks for a vendor with that address ID. Only when
        // none is found does it create one and keep a copy in lieferant. Changing an address that
        // already has a vendor therefore leaves lieferant as it was.
        dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
            auto* a = static_cast<TAdresse*>(dsDataSource->GetDataRec());
            TLieferant l;
            l.GetPB()->SetStatusFilter({4});
            l.SetKeyAdresseID(a->fID);
            l.GetPB()->Curr();
            if (l.GetPB()->status() != 0) {
                l.Init();
                l.fAdresse_ID = a->fID;
                l.SAdresse_Matchcode(a->LMatchcode());
                l.SKtonr(QStringLiteral("3%1").arg(a->fID, 4, 10, QLatin1Char('0')));
                l.GetPB()->Insert();
                // The copy is taken after the insert, so it holds the vendor as stored; l itself
                // ends with the handler.
                lieferant.Assign(&l);
            }
        });
        activeControls->activeAtNew = edMatchcode;
        activeControls->activeAtChange = edMatchcode;
    }
    TMkEdit* edMatchcode = nullptr;
    // Read by the vendor list through the lieferantDesDialogs hook. It keeps its content until the
    // next new vendor or an explicit Init(), so an old vendor can still be in it when an address
    // is merely changed.
    TLieferant lieferant;
};

TEST_F(LieferantUid, TheListReturnsToTheVendorSavedInTheAddressDialogAndSaysWhenThatDialogIsMissing)
{
    adresse("ALPHA", false);
    adresse("ZULU", false);
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Spalte(b, 0), QStringList({"ALPHA", "ZULU"}));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("\"Adresse\" ist in dieser Version noch nicht verfügbar."), mrOk);
    Taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);

    // Empties the hooks in its destructor, so they are also reset when a failed ASSERT leaves the
    // case early.
    struct Zurueck {
        ~Zurueck() { TfmLieferantB::Hooks() = {}; }
    } zurueck;
    TfmLieferantB::Hooks().adresseDetail = TFormClass::Of<TestAdresseD>();
    // The cast relies on adresseDetail naming TestAdresseD just above. The pointer leads into the
    // dialog itself and is valid only as long as the dialog exists.
    TfmLieferantB::Hooks().lieferantDesDialogs = [](QWidget* d) -> TRecord* { return &static_cast<TestAdresseD*>(d)->lieferant; };
    // The new vendor MITTE sorts between ALPHA and ZULU. Starting from ZULU makes the outcome
    // clear: neither staying on the old row nor jumping to the first one would select MITTE.
    const int zulu = int(Spalte(b, 0).indexOf(QStringLiteral("ZULU")));
    ASSERT_GE(zulu, 0);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(zulu));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TestAdresseD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("mitte"));
    Ok();
    QApplication::processEvents();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 3);
    // Gives the address ID of the selected vendor, or 0 when there is no selected vendor record.
    // It asks the list afresh on each call, so it can be used before and after an action.
    auto gewaehlt = [b] {
        auto* l = dynamic_cast<TBaseLieferant*>(b->lvData->GetSelectedRec());
        return l ? int32_t(l->fAdresse_ID) : 0;
    };
    EXPECT_NE(d->lieferant.fAdresse_ID, 0);
    EXPECT_EQ(gewaehlt(), adresseVon("MITTE")) << "the vendor just saved";
    stammtest::Anschauen(b, "lieferanten");
    // a changed address holds no new vendor: the list stays on its row, which the dialog showed
    TLieferant alpha;
    alpha.SetKeyAdresseID(adresseVon("ALPHA"));
    alpha.GetPB()->Get(5);
    // AlignList wants a key in the list's current sort order, so the whole vendor is read by its
    // address ID first and the key is then taken from the record.
    b->lvData->AlignList(b->GetKeyNo(), alpha.ExtractToKeyBuffer(b->GetKeyNo()));
    const int32_t alphaID = adresseVon("ALPHA");
    ASSERT_EQ(gewaehlt(), alphaID);
    // The dialog still holds MITTE from the first round. Without this the hook would hand that
    // vendor out again, although saving ALPHA2 creates none.
    d->lieferant.Init();
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TestAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("ALPHA"));
    Fokus(d->edMatchcode);
    Tippe(QStringLiteral("ALPHA2"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(gewaehlt(), alphaID);
    EXPECT_EQ(adresseVon("ALPHA2"), alphaID) << "the dialog changed the address it was given";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(LieferantUid, AltWInTheFindFieldRunsTheWordSearchOnce)
{
    adresse("EINER", false);
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    // the find field is built anew with the sort order; the search follows it
    b->SetIndex(1);
    ASSERT_NE(b->edFind, nullptr);
    Fokus(b->edFind);
    QTest::keyClicks(b->edFind, QStringLiteral("mu"));
    ui.services.ExpectMessage(QStringLiteral("\"Wortsuche\" ist in dieser Version noch nicht verfügbar."), mrOk);
    // The key goes straight to the edit field, not to the list, because the field could otherwise
    // take Alt+W as input of its own.
    QTest::keyClick(b->edFind, Qt::Key_W, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(b->edFind->text(), QStringLiteral("mu")) << "the key is the search's, not the field's";
}

// Stands in for the account search of the address subsystem: the search words of the accounts.
class TestSuchwortB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TestSuchwortB(QWidget* owner = nullptr) : TFormCustomBrowse(owner)
    {
        setObjectName(QStringLiteral("fmTestSuchwortB"));
        dsDataSource->SetDictionary(dbMandant);
        dsDataSource->SetRecClass(TBaseKontosuche::StaticClass());
        lvData->AddColumn(QStringLiteral("Suchwort"), 160, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
        lvData->AddColumn(QStringLiteral("Ktonr"), 80, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
        lvData->Loaded();
    }
    // An empty class means that this list has no detail window.
    TFormClass GetDetailClass() override { return TFormClass(); }
};

TEST_F(LieferantUid, TheWordSearchStartsAtTheUpperCaseFindTextAndShowsTheChosenVendorByNumber)
{
    // The helper reads its text as Latin-1, where DC is the letter Ü. The escape ends by itself
    // before the L, which is not a hexadecimal digit.
    const int32_t mueller = adresse("M\xDCLLER", false);
    adresse("ALPHA", false);
    TLieferant ml;
    ml.SetKeyAdresseID(mueller);
    ml.GetPB()->Get(5);
    // Only MÜLLER carries the account number of the vendor read above; the other two numbers are
    // made up. ALPHA sorts before it and ZEBRA after it, so a search that started at the top or
    // the end would select the wrong row.
    for (auto [wort, ktonr] : {std::pair {QStringLiteral("ALPHA"), QStringLiteral("39999")}, {QStringLiteral("MÜLLER"), ml.LKtonr()},
                               {QStringLiteral("ZEBRA"), QStringLiteral("38888")}}) {
        TBaseKontosuche k;
        k.Init();
        k.fKontoart = int8_t(kaLieferantenkonto);
        k.SMatchcode(wort);
        k.SKtonr(ktonr);
        k.GetPB()->Insert();
    }
    // Besides resetting the hooks for later cases, this drops the init function, which refers to
    // the local variable art and must not be called after the case.
    struct Zurueck {
        ~Zurueck() { TKontoselector::SuchBrowse() = {}; }
    } zurueck;
    int art = -1;
    TKontoselector::SuchBrowse().klasse = TFormClass::Of<TestSuchwortB>();
    TKontoselector::SuchBrowse().init = [&](TFormBaseBrowse*, int kontoart, std::function<bool(TBaseKonto*)>) { art = kontoart; };
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    Fokus(b->edFind);
    b->edFind->setText(QStringLiteral("müll"));
    // The find text müll becomes MÜLL, and the first search word at or after it is MÜLLER. Return
    // then chooses that row, which hands its account number back to the vendor list.
    ui.services.ExpectModal(QStringLiteral("fmTestSuchwortB"), [](TFormBase* f) {
        auto* l = static_cast<TFormCustomBrowse*>(f);
        auto* gewaehlt = dynamic_cast<TBaseKontosuche*>(l->lvData->GetSelectedRec());
        ASSERT_NE(gewaehlt, nullptr);
        EXPECT_EQ(gewaehlt->LMatchcode().trimmed(), QStringLiteral("MÜLLER")) << "the search starts at the find text in upper case";
        Taste(l->lvData, Qt::Key_Return);
    });
    QTest::keyClick(b->edFind, Qt::Key_W, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(art, int(kaLieferantenkonto)) << "only vendor accounts are searched";
    // Showing the chosen vendor leaves the list on key 1, whichever order it was opened in.
    EXPECT_EQ(b->GetKeyNo(), 1);
    auto* l = dynamic_cast<TBaseLieferant*>(b->lvData->GetSelectedRec());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(int32_t(l->fAdresse_ID), mueller) << "the chosen vendor, found by its account number";
}

} // namespace

#include "LieferantUidTest.moc"
