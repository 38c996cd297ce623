// Printer determination and the synchronisation of the global print forms over a real system,
// program-global and client database.

#include "datamodel/services/VeltaraUtilsFormulare.h"

#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKl.h"
#include "tests/MandantTestDb.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <cstring>
#include <vector>

namespace {

using qktest::MandantGlobalTestDb;

// A client whose company language is the given client language.
class VeltaraUtilsFormulareQuelle : public IMandantInlandQuelle {
public:
    std::optional<TFirmaDaten> Firma() override
    {
        TFirmaDaten f;
        f.Sprache = sprache;
        return f;
    }
    TEuroUmstellungsLage EuroUmstellung() override { return {}; }
    std::optional<TSpracheDaten> FirmenstammSprache() override { return std::nullopt; }
    std::optional<TSpracheDaten> sprache;
};

class VeltaraUtilsFormulareWait : public TWaitIndicator {
public:
    void Init(int64_t, int64_t, const QString& text) override { captions.push_back(text); }
    void Info(int64_t, const QString& text) override { lines.push_back(text); }
    QStringList captions, lines;
};

class VeltaraUtilsFormulareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), true);
        listen = {VeltaraUtilsFormulareListe(1, 1), VeltaraUtilsFormulareListe(2, 2)};
        InitListen({listen.data(), int(listen.size())});
    }
    void TearDown() override
    {
        SetPrinterNameTranslation({});
        SetAngemeldeteBenutzerQuelle({});
        SetLeeresReportLayoutTest({});
        ClearListen();
        FreeMandantInland();
        db.Close();
    }

    static TListenInfo VeltaraUtilsFormulareListe(int id, int gruppe)
    {
        TListenInfo info {};
        info.ID = int16_t(id);
        info.Gruppe = int8_t(gruppe);
        return info;
    }

    // The client's own language "D" and a second one "E" that only some clients have.
    int32_t clientSprache(const char* code)
    {
        return MandantGlobalTestDb::Insert<TBaseSprache>([&](TBaseSprache& s) {
                   s.SSprache(QString::fromLatin1(code));
                   s.SBezeichnung(QString::fromLatin1(code));
               })->fID;
    }
    void mitMandantInland(int32_t spracheID)
    {
        quelle.sprache = TSpracheDaten {spracheID, QStringLiteral("D")};
        CreateMandantInland(quelle);
    }

    // A global form; a null code stands for the client's own language.
    static int32_t globalForm(int code, const char* sprache, int listenID = 1, const char* variante = "V")
    {
        return MandantGlobalTestDb::Insert<DFibuBase::TBaseFormular>([&](DFibuBase::TBaseFormular& f) {
                   if (sprache)
                       f.SSprache_Sprache(QString::fromLatin1(sprache));
                   else
                       std::memset(f.fSprache_Sprache, 0, 3);
                   f.fListen_ID = int16_t(listenID);
                   f.fCode = code;
                   f.SVariante(QStringLiteral("%1 %2").arg(QString::fromLatin1(variante)).arg(code));
                   f.SHerkunft_Nr(DFibuBase::fhGlobal);
               })->fID;
    }
    static void globalDaten(int32_t formularID, const QByteArray& daten)
    {
        MandantGlobalTestDb::Insert<DFibuBase::TBaseFormulardaten>([&](DFibuBase::TBaseFormulardaten& d) {
            d.fFormular_ID = formularID;
            d.fSegment = 1;
            d.SDaten(daten);
        });
    }
    static std::unique_ptr<TBaseFormular> clientForm(int32_t id)
    {
        auto f = std::make_unique<TBaseFormular>();
        TMkPB* pb = f->GetPB();
        f->SetKeyID(id);
        pb->SetStatusFilter({4});
        pb->Get(5);
        return pb->status() == 0 ? std::move(f) : nullptr;
    }
    static int32_t clientEigeneForm(int code, TFormularHerkunft herkunft)
    {
        return MandantGlobalTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.fCode = code;
                   f.fListen_ID = 2;
                   f.SVariante(QStringLiteral("Eigen %1").arg(code));
                   f.SHerkunft_Nr(herkunft);
               })->fID;
    }
    static void entfernen(int32_t id)
    {
        auto f = clientForm(id);
        ASSERT_NE(nullptr, f);
        f->GetPB()->Remove();
    }

    qktest::TempFolder tmp;
    MandantGlobalTestDb db;
    VeltaraUtilsFormulareQuelle quelle;
    std::vector<TListenInfo> listen;
};

// ---------------------------------------------------------------- printer determination

class VeltaraUtilsDruckerTest : public VeltaraUtilsFormulareTest {
protected:
    void SetUp() override
    {
        VeltaraUtilsFormulareTest::SetUp();
        benutzer = MandantGlobalTestDb::Insert<DSystemBase::TBaseSBenutzer>([](DSystemBase::TBaseSBenutzer& s) {
                       s.SAnmeldename(QStringLiteral("ANNA"));
                   })->fID;
        MandantGlobalTestDb::Insert<DFibuBase::TBasePBenutzer>([&](DFibuBase::TBasePBenutzer& p) { p.fSBenutzer_ID = benutzer; });
        MandantGlobalTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer& m) { m.fSBenutzer_ID = benutzer; });
        formular = clientEigeneForm(10, fhSpezifisch);
    }

    void zuordnung(int32_t benutzerID, const char* drucker, int16_t erste, int16_t folge)
    {
        MandantGlobalTestDb::Insert<TBaseDruckerzuordnung>([&](TBaseDruckerzuordnung& z) {
            z.fFormular_ID = formular;
            z.fBenutzer_ID = benutzerID;
            z.SFormulardrucker(QString::fromLatin1(drucker));
            z.fSchacht_Erste_Seite = erste;
            z.fSchacht_Folgeseite = folge;
        });
    }
    template <class Layout, class SetKey, class Change>
    static void aendern(SetKey setKey, Change change)
    {
        Layout r;
        TMkPB* pb = r.GetPB();
        setKey(r);
        pb->Get(5);
        change(r);
        pb->Update();
    }
    // The client user's (TBaseMBenutzer) or program user's (TBasePBenutzer) printer of a group.
    template <class Layout>
    void gruppenDrucker(int gruppe, const char* name, int16_t erste, int16_t folge)
    {
        aendern<Layout>([&](Layout& r) { r.SetKeySBenutzerID(benutzer); },
                        [&](Layout& r) {
                            r.SFormulardrucker(gruppe, QString::fromLatin1(name));
                            r.fSchacht_Erste_Seite[gruppe - 1] = erste;
                            r.fSchacht_Folgeseite[gruppe - 1] = folge;
                        });
    }
    void systemDrucker(const char* name)
    {
        aendern<DSystemBase::TBaseSBenutzer>([&](DSystemBase::TBaseSBenutzer& r) { r.SetKeyID(benutzer); },
                                             [&](DSystemBase::TBaseSBenutzer& r) { r.SDrucker(QString::fromLatin1(name)); });
    }

    struct Ergebnis {
        TDruckerherkunft herkunft;
        QString drucker;
        int16_t erste, folge;
    };
    Ergebnis ermitteln(int32_t formularID, int32_t benutzerID, int8_t gruppe)
    {
        Ergebnis e {TDruckerherkunft::dhUnbestimmt, QStringLiteral("vorher"), 99, 99};
        e.herkunft = ErmittleDruckerherkunft(formularID, benutzerID, gruppe, e.drucker, e.erste, e.folge);
        return e;
    }

    int32_t benutzer = 0;
    int32_t formular = 0;
};

TEST_F(VeltaraUtilsDruckerTest, NothingAssignedGivesTheDefaultPrinter)
{
    const Ergebnis e = ermitteln(formular, benutzer, 2);
    EXPECT_EQ(TDruckerherkunft::dhWinSystemeinstellung, e.herkunft);
    EXPECT_EQ(QStringLiteral("Windows Standarddrucker"), e.drucker);
    EXPECT_EQ(-1, e.erste);
    EXPECT_EQ(-1, e.folge);
    EXPECT_EQ(QStringLiteral("Windows Systemeinstellung"), DruckerherkunftBezeichnungen[size_t(e.herkunft)]);
}

TEST_F(VeltaraUtilsDruckerTest, SourcesAreAskedInTheirOrder)
{
    systemDrucker("System");
    Ergebnis e = ermitteln(formular, benutzer, 2);
    EXPECT_EQ(TDruckerherkunft::dhBenutzer, e.herkunft);
    EXPECT_EQ(QStringLiteral("System"), e.drucker);
    EXPECT_EQ(-1, e.erste);

    gruppenDrucker<DFibuBase::TBasePBenutzer>(2, "Programm", 4, 5);
    e = ermitteln(formular, benutzer, 2);
    EXPECT_EQ(TDruckerherkunft::dhFormulargruppe, e.herkunft);
    EXPECT_EQ(QStringLiteral("Programm"), e.drucker);
    EXPECT_EQ(4, e.erste);
    EXPECT_EQ(5, e.folge);
    // Another group of the same user has no printer of its own.
    EXPECT_EQ(TDruckerherkunft::dhBenutzer, ermitteln(formular, benutzer, 3).herkunft);

    gruppenDrucker<TBaseMBenutzer>(2, "Mandant", 6, 7);
    e = ermitteln(formular, benutzer, 2);
    EXPECT_EQ(TDruckerherkunft::dhFormulargruppeMandant, e.herkunft);
    EXPECT_EQ(QStringLiteral("Mandant"), e.drucker);
    EXPECT_EQ(6, e.erste);
    EXPECT_EQ(7, e.folge);

    zuordnung(0, "FuerAlle", 1, 2);
    e = ermitteln(formular, benutzer, 2);
    EXPECT_EQ(TDruckerherkunft::dhFormular, e.herkunft);
    EXPECT_EQ(QStringLiteral("FuerAlle"), e.drucker);
    EXPECT_EQ(1, e.erste);
    EXPECT_EQ(2, e.folge);

    zuordnung(benutzer, "FuerAnna", 3, -1);
    e = ermitteln(formular, benutzer, 2);
    EXPECT_EQ(TDruckerherkunft::dhBenutzerFormular, e.herkunft);
    EXPECT_EQ(QStringLiteral("FuerAnna"), e.drucker);
    EXPECT_EQ(3, e.erste);
    EXPECT_EQ(-1, e.folge);
}

TEST_F(VeltaraUtilsDruckerTest, EmptyUserAssignmentFallsThroughToTheFormsAssignment)
{
    zuordnung(benutzer, "", 3, 3);
    zuordnung(0, "FuerAlle", -1, 2);
    const Ergebnis e = ermitteln(formular, benutzer, 2);
    EXPECT_EQ(TDruckerherkunft::dhFormular, e.herkunft);
    EXPECT_EQ(QStringLiteral("FuerAlle"), e.drucker);
    EXPECT_EQ(-1, e.erste);
    EXPECT_EQ(2, e.folge);
}

TEST_F(VeltaraUtilsDruckerTest, FormGroupZeroStopsAfterTheFormsAssignment)
{
    systemDrucker("System");
    const Ergebnis e = ermitteln(formular, benutzer, 0);
    EXPECT_EQ(TDruckerherkunft::dhFormular, e.herkunft);
    EXPECT_EQ(QString(), e.drucker);
    EXPECT_EQ(-1, e.erste);
    EXPECT_EQ(-1, e.folge);
}

TEST_F(VeltaraUtilsDruckerTest, NoFormAndNoUserLeavesTheOriginUndetermined)
{
    const Ergebnis e = ermitteln(0, 0, 2);
    EXPECT_EQ(TDruckerherkunft::dhUnbestimmt, e.herkunft);
    EXPECT_EQ(QString(), e.drucker);
    EXPECT_EQ(-1, e.erste);
}

TEST_F(VeltaraUtilsDruckerTest, NameIsTranslatedToThisWorkstationsPrinter)
{
    SetPrinterNameTranslation([](const QString& n) { return QStringLiteral("lokal:") + n; });
    systemDrucker("System");
    EXPECT_EQ(QStringLiteral("lokal:System"), ermitteln(formular, benutzer, 1).drucker);
}

TEST_F(VeltaraUtilsDruckerTest, UserWithoutClientUserRecordIsAnEngineError)
{
    const int32_t fremd = MandantGlobalTestDb::Insert<DSystemBase::TBaseSBenutzer>([](DSystemBase::TBaseSBenutzer& s) {
                              s.SAnmeldename(QStringLiteral("FREMD"));
                          })->fID;
    QString drucker;
    int16_t erste = 0, folge = 0;
    EXPECT_THROW(ErmittleDruckerherkunft(formular, fremd, 1, drucker, erste, folge), Exception);
}

TEST(VeltaraUtilsDruckerOhneMandant, ClosedClientTranslatesTheNamePassedIn)
{
    ASSERT_EQ(nullptr, dbMandant);
    SetPrinterNameTranslation([](const QString& n) { return n + QStringLiteral("!"); });
    QString drucker = QStringLiteral("Mitgebracht");
    int16_t erste = 5, folge = 6;
    EXPECT_EQ(TDruckerherkunft::dhUnbestimmt, ErmittleDruckerherkunft(1, 1, 1, drucker, erste, folge));
    EXPECT_EQ(QStringLiteral("Mitgebracht!"), drucker);
    SetPrinterNameTranslation({});
}

// ---------------------------------------------------------------- quick synchronisation

TEST_F(VeltaraUtilsFormulareTest, QuickSyncCopiesMissingFormsWithTheirLanguage)
{
    const int32_t d = clientSprache("D");
    clientSprache("E");
    mitMandantInland(d);
    const int32_t eigene = globalForm(1, nullptr);
    const int32_t deutsch = globalForm(2, "D");
    const int32_t ohne = globalForm(3, "");
    const int32_t fremd = globalForm(4, "FR");

    StdGlbFormulareSynchronisieren();

    auto f = clientForm(eigene);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(d, int32_t(f->fSprache_ID));
    EXPECT_EQ(1, int32_t(f->fCode));
    EXPECT_EQ(fhGlobal, f->LHerkunft_Nr());
    EXPECT_EQ(QStringLiteral("V 1"), f->LVariante());
    EXPECT_EQ(0, int32_t(f->fNachfolgerform_ID));
    f = clientForm(deutsch);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(d, int32_t(f->fSprache_ID));
    f = clientForm(ohne);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, int32_t(f->fSprache_ID));
    EXPECT_EQ(nullptr, clientForm(fremd));
}

TEST_F(VeltaraUtilsFormulareTest, QuickSyncNeedsAClientLanguage)
{
    globalForm(1, "");
    const int32_t id = globalForm(2, "");
    StdGlbFormulareSynchronisieren();
    EXPECT_EQ(nullptr, clientForm(id));
    mitMandantInland(clientSprache("D"));
    StdGlbFormulareSynchronisieren();
    EXPECT_NE(nullptr, clientForm(id));
}

TEST_F(VeltaraUtilsFormulareTest, QuickSyncStopsAfterTenPresentForms)
{
    mitMandantInland(clientSprache("D"));
    std::vector<int32_t> ids;
    for (int i = 1; i <= 15; ++i)
        ids.push_back(globalForm(i, ""));
    StdGlbFormulareSynchronisieren();
    for (int32_t id : ids)
        ASSERT_NE(nullptr, clientForm(id)) << id;

    // Behind the ten newest present forms a missing older one is not looked at ...
    entfernen(ids[4]);
    StdGlbFormulareSynchronisieren();
    EXPECT_EQ(nullptr, clientForm(ids[4]));
    // ... one among them is copied again, and the count starts over behind it.
    entfernen(ids[9]);
    StdGlbFormulareSynchronisieren();
    EXPECT_NE(nullptr, clientForm(ids[9]));
    EXPECT_NE(nullptr, clientForm(ids[4]));
}

TEST_F(VeltaraUtilsFormulareTest, ReloadOfTheCurrencyContextSynchronises)
{
    mitMandantInland(clientSprache("D"));
    const int32_t id = globalForm(1, "");
    InstallFormulareSynchronisation();
    mandantInland->NeuLaden();
    TMandantInland::StdGlbFormulareSynchronisieren = {};
    EXPECT_NE(nullptr, clientForm(id));
}

// ---------------------------------------------------------------- full synchronisation

TEST_F(VeltaraUtilsFormulareTest, FullSyncGivesOnlyDocumentFormsALanguage)
{
    const int32_t d = clientSprache("D");
    mitMandantInland(d);
    const int32_t belegFremd = globalForm(1, "FR", 1);
    const int32_t belegDeutsch = globalForm(2, "D", 1);
    const int32_t listeFremd = globalForm(3, "FR", 2);
    const int32_t listeDeutsch = globalForm(4, "D", 2);
    VeltaraUtilsFormulareWait wait;
    TWaitIndicator* vorher = SetWaitIndicator(&wait);

    AlleStdGlbFormulareSynchronisieren(true);
    SetWaitIndicator(vorher);

    EXPECT_EQ(nullptr, clientForm(belegFremd));
    auto f = clientForm(belegDeutsch);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(d, int32_t(f->fSprache_ID));
    f = clientForm(listeFremd);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, int32_t(f->fSprache_ID));
    f = clientForm(listeDeutsch);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, int32_t(f->fSprache_ID));
    EXPECT_EQ(QStringList {QStringLiteral("Synchronisiere:")}, wait.captions);
    EXPECT_TRUE(wait.lines.contains(QStringLiteral("V 4")));
}

TEST_F(VeltaraUtilsFormulareTest, FullSyncKeepsPresentCopiesAndFillsGaps)
{
    mitMandantInland(clientSprache("D"));
    const int32_t a = globalForm(1, "", 2);
    const int32_t b = globalForm(2, "", 2);
    StdGlbFormulareSynchronisieren();
    entfernen(a);

    AlleStdGlbFormulareSynchronisieren(false);
    EXPECT_NE(nullptr, clientForm(a));
    EXPECT_NE(nullptr, clientForm(b));
    AlleStdGlbFormulareSynchronisieren(true);
    EXPECT_NE(nullptr, clientForm(b));
}

// ---------------------------------------------------------------- empty global forms

TEST_F(VeltaraUtilsFormulareTest, CopiesOfEmptyGlobalFormsAreRemoved)
{
    mitMandantInland(clientSprache("D"));
    const int32_t mitDaten = globalForm(1, "");
    const int32_t ohneDaten = globalForm(2, "");
    const int32_t leeresLayout = globalForm(3, "");
    globalDaten(mitDaten, QByteArray("Layout"));
    globalDaten(leeresLayout, QByteArray("LEER"));
    StdGlbFormulareSynchronisieren();
    const int32_t eigene = clientEigeneForm(50, fhSpezifisch);
    const int32_t waise = clientEigeneForm(51, fhGlobal);
    SetLeeresReportLayoutTest([](const QByteArray& d) { return d.startsWith("LEER"); });

    AlleLeerenGlbFormulareLoeschen();

    EXPECT_NE(nullptr, clientForm(mitDaten));
    EXPECT_EQ(nullptr, clientForm(ohneDaten));
    EXPECT_EQ(nullptr, clientForm(leeresLayout));
    EXPECT_NE(nullptr, clientForm(eigene));
    // A global-origin form without a program-global counterpart is left alone.
    EXPECT_NE(nullptr, clientForm(waise));
}

TEST_F(VeltaraUtilsFormulareTest, NothingIsRemovedWhileOthersAreLoggedIn)
{
    mitMandantInland(clientSprache("D"));
    const int32_t ohneDaten = globalForm(1, "");
    StdGlbFormulareSynchronisieren();
    SetAngemeldeteBenutzerQuelle([](QStringList& l) { l << QStringLiteral("BERTA"); });
    AlleLeerenGlbFormulareLoeschen();
    EXPECT_NE(nullptr, clientForm(ohneDaten));
    SetAngemeldeteBenutzerQuelle([](QStringList&) { });
    AlleLeerenGlbFormulareLoeschen();
    EXPECT_EQ(nullptr, clientForm(ohneDaten));
}

} // namespace
