// The client settings views over a real client database: the rows they create with their
// defaults, the encodings of their options, the derived readers, the cached fiscal years, the
// encrypted credentials, the per-user print-preview values and the system-settings proxy.

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "MandantFixture.h"

#include "base/records/SSTypes.h"
#include "platform/SettingsStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstring>
#include <map>

namespace {

// Runs the settings views against a temporary client database and checks them at two levels:
// through their readers, and as raw bytes at fixed offsets in the stored row. A test either opens
// the whole client with CreateMandantEinstellungen, which fills the global view pointers, or makes
// a single view with CreateAndInit. Changes live in the view's data area until GetPB()->Update()
// writes the row. The helpers gespeichert and zeilen read through records of their own, so they
// see what was stored and not what a view still holds. Hooks, defaults and key path are
// process-wide, so SetUp and TearDown frame each test.
class MandantEinst : public MandantFixture {
protected:
    void SetUp() override
    {
        // Key file and settings store both go below the test's own folder, so no test creates or
        // reads a key or a per-user value of the account that runs it.
        DMandantKlEinstGeheimnis::SetSchluesselDatei(tmp.path() + QStringLiteral("/schluessel/a.key"));
        TSettingsStore::SetFolder(tmp.path() + QStringLiteral("/settings"));
    }
    void TearDown() override
    {
        // The views, the company master and the hooks are globals that outlive the fixture object.
        // Some hooks are lambdas that capture a test's locals by reference, and those are gone by
        // now, so a hook left in place would be called with dangling references by a later test.
        FreeMandantEinstellungen();
        FreeFirmenStamm();
        MandantEinstMandantNummer = nullptr;
        MandantEinstDruckvorschauLaden = nullptr;
        MandantEinstDruckvorschauSpeichern = nullptr;
        MandantEinstGetDontCheckupdate = nullptr;
        MandantEinstGetDontCheckupdateUser = nullptr;
        MandantEinstVorgaben() = {};
        // The empty path ends the redirection to the temporary folder, which is removed together
        // with the fixture.
        DMandantKlEinstGeheimnis::SetSchluesselDatei(QString());
    }

    // The stored data area of the row of kind einstellung.
    static QByteArray gespeichert(int8_t einstellung)
    {
        // A fresh record positioned by kind and empty general key reads the row from the database,
        // so edits a view has not yet written do not show up. The returned array is a deep copy
        // and stays valid after z is gone.
        TBaseMandanteinstellungen z;
        z.SetKeyEinstellungGenKey(einstellung, QString());
        z.GetPB()->Curr();
        return QByteArray(z.fGenData, sizeof(z.fGenData));
    }
    // Counts by walking the records until the status is no longer 0, which also ends the loop at
    // once for an empty table.
    static int zeilen()
    {
        TBaseMandanteinstellungen z;
        z.GetPB()->SetStatusFilter({9});
        int n = 0;
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            ++n;
        return n;
    }
    static int32_t int32An(const QByteArray& b, int off)
    {
        // Copied with memcpy because the offsets are not aligned: 1846 and 1307 are no multiples
        // of four, so reading through an int32_t pointer would be undefined behaviour.
        int32_t v;
        std::memcpy(&v, b.constData() + off, 4);
        return v;
    }

    // Separate from the folder of the client database, which lets a test check that the key file
    // lies outside the client's folder. As a member it is destroyed only after TearDown has run.
    qktest::TempFolder tmp;
};

TEST_F(MandantEinst, ANewClientGetsTheRowsWithTheirDefaultsAndZerosElsewhere)
{
    // The client number comes from this hook and ends up in the new row as the text "815" at
    // offset 1389. Hook and defaults must be set before the client is opened, because the rows are
    // filled when they are created.
    MandantEinstMandantNummer = [] { return 815; };
    MandantEinstVorgaben().TVB_Konsolidierung_Adresse = QStringLiteral("tvb@example.org");
    CreateMandantEinstellungen();
    EXPECT_EQ(zeilen(), 3);
    const QByteArray div = gespeichert(seFIBUDivEinst);
    // Every default of the general options, by offset and bytes; all others are zero.
    std::map<int, QByteArray> erwartet;
    // One-byte switches store true as 1, while four-byte ones (b4) store it as four 0xff bytes,
    // which is -1 when read as an int32_t.
    auto b1 = [&](int off) { erwartet[off] = QByteArray(1, '\1'); };
    auto b4 = [&](int off) { erwartet[off] = QByteArray(4, '\xff'); };
    // Amounts are compared by their raw 64-bit integer, the same form Currency::FromRaw takes, so
    // no rounding can hide a difference.
    auto cur = [&](int off, int64_t raw) { erwartet[off] = QByteArray(reinterpret_cast<const char*>(&raw), 8); };
    // Builds a text as the row holds it, a length byte followed by the characters: "815" becomes
    // the four bytes 03 38 31 35.
    auto txt = [&](int off, const char* t) { erwartet[off] = QByteArray(1, char(std::strlen(t))) + t; };
    const double nullDatum = NullDateTime;
    // An unset date is the eight-byte NullDateTime double. The two dates fill offsets 19 to 26 and
    // 27 to 34, directly before the amount at 35.
    erwartet[19] = erwartet[27] = QByteArray(reinterpret_cast<const char*>(&nullDatum), 8);
    b1(9);
    cur(35, 90000);
    b1(884);
    b1(1202);
    b1(1204);
    b1(1205);
    cur(1207, 1376000);
    cur(1215, 100000);
    b1(1245);
    b1(1254);
    b1(1287);
    txt(1288, "tvb@example.org");
    txt(1389, "815");
    b4(1874);
    // Each replace swaps as many bytes as it inserts, so the image keeps its length of
    // GenDataSize. A default missing from the map shows up as a difference against the zeros.
    QByteArray soll(TMandanteinstellungen::GenDataSize, '\0');
    for (const auto& [off, bytes] : erwartet)
        soll.replace(off, bytes.size(), bytes);
    // Compared as hex text so that a failure prints readable bytes, and a differing length fails
    // as well.
    EXPECT_EQ(div.toHex().toStdString(), soll.toHex().toStdString());

    TMandantDivEinstRec& d = *MandantDivEinstellung;
    // Port 21, the project number length 4 and the two dates of 2021 occur nowhere in the byte
    // image above. The readers supply them when nothing is stored, so a client that never set them
    // follows the reader and not its row.
    EXPECT_EQ(d.LFTP_Port(), 21);
    EXPECT_EQ(d.LProjektnummerLaengeOK(), 4);
    EXPECT_EQ(d.LExportFormat(), ef6);
    EXPECT_EQ(d.LAFA_Steuerbeguenstigung(), Currency::FromRaw(90000));
    EXPECT_EQ(d.LBrexitDate(), datum(2021, 1, 1));
    EXPECT_EQ(d.LEUOSSDate(), datum(2021, 7, 1));
    TMandantSkontoEinstRec& s = *MandantSkontoEinstellung;
    EXPECT_FALSE(s.LALT_KU_Skonto_auf_Sammelk());
    EXPECT_TRUE(s.LALT_KU_Skonto_Koart_vonRechung());
    EXPECT_TRUE(s.LALT_LI_Skonto_Koart_vonRechung());
    EXPECT_EQ(s.LALT_KU_Skonto_Koart(), nullptr);
    const TMandantDivEinst2Rec& z = *MandantDivEinstellung2;
    EXPECT_EQ(z.LSMTPPort(), 25);
    EXPECT_EQ(z.LZBIS_Server_Port(), 8080);
    EXPECT_TRUE(z.LRechtschreibpruefung());
    EXPECT_TRUE(z.LLieferartSachkontoFixiert());

    // Opening the client again reads the rows it has.
    MandantDivEinstellung->SKorrekturCount(7);
    // Without this write the 7 would exist only in the view, and the reopening below, which reads
    // the rows, would not bring it back.
    MandantDivEinstellung->GetPB()->Update();
    CreateMandantEinstellungen();
    EXPECT_EQ(zeilen(), 3);
    EXPECT_EQ(MandantDivEinstellung->LKorrekturCount(), 7);
}

TEST_F(MandantEinst, FourByteBooleansReadAnyNonZeroAndWriteAllBits)
{
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    // The value 1 is non-zero but not the all-bits pattern this code writes, so a reader that
    // compared with -1 would fail here.
    const int32_t eins = 1;
    std::memcpy(d->fGenData + 1846, &eins, 4);
    EXPECT_TRUE(d->LProfitcenterAktiv()) << "written by another program";
    d->SProfitcenterAktiv(false);
    EXPECT_EQ(int32An(QByteArray(d->fGenData, 2048), 1846), 0);
    d->SProfitcenterAktiv(true);
    // The setter normalises: whatever non-zero value stood there before, true is written as -1,
    // all 32 bits set.
    EXPECT_EQ(int32An(QByteArray(d->fGenData, 2048), 1846), -1);
    d->GetPB()->Update();
    EXPECT_EQ(int32An(gespeichert(seFIBUDivEinst), 1846), -1);
}

// The client's switch for external document numbers without an archive lies behind the
// credentials of the second options; opening the client hands it to the booking windows.
TEST_F(MandantEinst, TheExternalNumberSwitchIsTheClientsAndTakenWhenItOpens)
{
    CreateMandantEinstellungen();
    EXPECT_FALSE(ExtBelegnummerOhneArchiv) << "off for a new client";
    TMandantDivEinst2Rec& z = *MandantDivEinstellung2;
    // The credentials are filled together with the switch so that an overlap of their fields would
    // show: after reopening, the three texts and the switch must all come back intact.
    z.SSMTPPassword(QStringLiteral("smtp-geheim"));
    z.SPDF_Passwort(QStringLiteral("pdf-geheim"));
    z.SFirmaroAPIKey(QStringLiteral("api-geheim"));
    z.SExtBelegnummerOhneArchiv(true);
    z.GetPB()->Update();
    // The switch occupies four bytes from offset 1307, and true is again -1.
    EXPECT_EQ(int32An(gespeichert(seFIBUDivEinst2), 1307), -1);
    EXPECT_FALSE(ExtBelegnummerOhneArchiv) << "taken at the opening, not by the write";

    CreateMandantEinstellungen();
    EXPECT_TRUE(ExtBelegnummerOhneArchiv);
    // Bound anew from the global pointer, since z refers to the object of the first opening.
    const TMandantDivEinst2Rec& wieder = *MandantDivEinstellung2;
    EXPECT_EQ(wieder.LSMTPPassword(), QStringLiteral("smtp-geheim"));
    EXPECT_EQ(wieder.LPDF_Passwort(), QStringLiteral("pdf-geheim"));
    EXPECT_EQ(wieder.LFirmaroAPIKey(), QStringLiteral("api-geheim"));
    // Closing the client also resets the global switch, so the value of one client does not carry
    // over to the time when none is open.
    FreeMandantEinstellungen();
    EXPECT_FALSE(ExtBelegnummerOhneArchiv) << "no client open";
}

TEST_F(MandantEinst, DerivedReadersOfTheGeneralOptions)
{
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    d->SBrexitDate(datum(2020, 12, 31));
    EXPECT_EQ(d->LBrexitDate(), datum(2020, 12, 31));
    // A zero date counts as not set: the reader goes back to 2021-01-01 and does not return day
    // zero.
    d->SBrexitDate(TDateTime(0.0));
    EXPECT_EQ(d->LBrexitDate(), datum(2021, 1, 1));
    d->SEUOSSDate(datum(2022, 2, 2));
    EXPECT_EQ(d->LEUOSSDate(), datum(2022, 2, 2));

    EXPECT_FALSE(d->LDosSchnittstelle_IN_EURO());
    // The override lives in the object only. The reader combines it with the option, while the
    // byte at offset 1203 stays 0, so a later write of the row does not make it permanent.
    d->OverrideDosSchnittstelle_IN_EURO = true;
    EXPECT_TRUE(d->LDosSchnittstelle_IN_EURO());
    EXPECT_EQ(d->fGenData[1203], 0) << "the stored byte stays";

    // A stored value takes precedence over the built-in one: the port reads 2121 where an unset
    // one reads 21, and the length below reads 6 where an unset one reads 4.
    d->SFTP_Port(2121);
    EXPECT_EQ(d->LFTP_Port(), 2121);
    d->SProjektnummerLaenge(6);
    EXPECT_EQ(d->LProjektnummerLaengeOK(), 6);

    // Empty FTP access reads as the installation's support access.
    MandantEinstVorgaben().FTP_Server = QStringLiteral("ftp.example.org");
    // Set after the view was made and still seen by it, so the fallback is looked up on reading
    // and is not copied into the row.
    MandantEinstVorgaben().FTP_Username = QStringLiteral("support");
    EXPECT_EQ(d->LFTP_Server(), QStringLiteral("ftp.example.org"));
    EXPECT_EQ(d->LFTP_Username(), QStringLiteral("support"));
    d->SFTP_Server(QStringLiteral("eigen"));
    EXPECT_EQ(d->LFTP_Server(), QStringLiteral("eigen"));

    EXPECT_FALSE(d->LAbgrenzenAktiv());
    // With this hook answering true, the reader reports the function as active although the
    // client's option was not set.
    MandantEinstInternerAdmin = [] { return true; };
    EXPECT_TRUE(d->LAbgrenzenAktiv());
    // Reset here because TearDown does not clear this hook.
    MandantEinstInternerAdmin = nullptr;
}

TEST_F(MandantEinst, TextsAreALengthByteAndAreCutToTheirField)
{
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    // Starts as 120 characters and keeps that length, as three are replaced by three. The field
    // takes 100, held in offsets 683 to 782 after the length byte at 682, so 783 already belongs
    // to the next field.
    const QString lang = QString(120, QLatin1Char('x')).replace(0, 3, QStringLiteral("Ä/b"));
    d->SSicherungsPfad(lang);
    EXPECT_EQ(d->LSicherungsPfad(), lang.left(100));
    EXPECT_EQ(uint8_t(d->fGenData[682]), 100);
    // The umlaut takes a single byte in this encoding (UTF-8 would need two), which is why 100
    // characters fit exactly into 100 bytes. The cast avoids a negative value where char is
    // signed.
    EXPECT_EQ(uint8_t(d->fGenData[683]), 0xC4) << "Windows-1252";
    EXPECT_EQ(d->fGenData[783], 0) << "the next field is untouched";
    // A shorter text after a long one: the length byte, now 2, decides what is read, so nothing of
    // the earlier 100 characters reappears.
    d->SSicherungsPfad(QStringLiteral("/a"));
    EXPECT_EQ(d->LSicherungsPfad(), QStringLiteral("/a"));
}

TEST_F(MandantEinst, TheFiscalYearOfTheEuroChangeoverIsReadOncePerStoredId)
{
    BuchungsjahrAddAfterTransaction = nullptr;
    // Stores a fiscal year from 1 January to 31 December of y and returns the ID the insert gave
    // it.
    auto jahr = [&](int y) {
        TBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(datum(y, 1, 1));
        bj.SBis_Datum(datum(y, 12, 31));
        bj.GetPB()->Insert();
        return int32_t(bj.fID);
    };
    const int32_t a = jahr(2001);
    const int32_t b = jahr(2002);
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    EXPECT_EQ(d->LEuroUmstBuchungsjahr(), nullptr);
    d->SEuroUmstBuchungsjahr_ID(a);
    ASSERT_NE(d->LEuroUmstBuchungsjahr(), nullptr);
    EXPECT_EQ(int32_t(d->LEuroUmstBuchungsjahr()->fID), a);
    // Changed behind the view's back: the kept year is returned without reading.
    TBuchungsjahr anders;
    // A second record object changes the row directly. The view cannot notice this, because its
    // stored ID is still the same and it goes by that ID when deciding whether to read again.
    anders.SetKeyID(a);
    anders.GetPB()->Curr();
    anders.SAbschlussdatum(datum(2002, 3, 3));
    anders.GetPB()->Update();
    EXPECT_EQ(d->LEuroUmstBuchungsjahr()->LAbschlussdatum().Value(), NullDateTime);
    // Dropping the kept object forces a read, which now finds the closing date of 2002-03-03.
    d->ClearCache();
    EXPECT_EQ(d->LEuroUmstBuchungsjahr()->LAbschlussdatum(), datum(2002, 3, 3));
    // A new ID is enough to have the other year read, without ClearCache.
    d->SEuroUmstBuchungsjahr_ID(b);
    EXPECT_EQ(int32_t(d->LEuroUmstBuchungsjahr()->fID), b);
    // No year has this ID. The result is null and not the previously kept year b.
    d->SEuroUmstBuchungsjahr_ID(4711);
    EXPECT_EQ(d->LEuroUmstBuchungsjahr(), nullptr) << "a missing year is no error";
}

TEST_F(MandantEinst, RelationsGiveNoneForZeroOrAMissingRecord)
{
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    EXPECT_EQ(d->LDefaultAfaAbschreibungsKonto(), nullptr);
    // No account has been stored by this test yet, so the ID points nowhere. The reader answers
    // null, just as for the ID 0 above.
    d->SDefaultAfaAbschreibungsKonto_ID(99);
    EXPECT_EQ(d->LDefaultAfaAbschreibungsKonto(), nullptr);
    TBaseSachkonto k;
    k.Init();
    k.SKtonr(QStringLiteral("7800"));
    ASSERT_EQ(einfuegen(k), 0);
    // The setter taking a record stores that record's ID, so the record must be inserted first. A
    // null pointer stores 0, which clears the relation.
    d->SDefaultAfaAbschreibungsKonto(&k);
    ASSERT_NE(d->LDefaultAfaAbschreibungsKonto(), nullptr);
    EXPECT_EQ(d->LDefaultAfaAbschreibungsKonto()->LKtonr(), QStringLiteral("7800"));
    d->SDefaultAfaAbschreibungsKonto(nullptr);
    EXPECT_EQ(d->LDefaultAfaAbschreibungsKonto_ID(), 0);

    auto s = TMandanteinstellungen::CreateAndInit<TMandantSkontoEinstRec>();
    TBaseKostenart koart;
    koart.Init();
    ASSERT_EQ(einfuegen(koart), 0);
    s->SALT_LI_Skonto_Koart(&koart);
    // Read by raw offset because the customer and vendor sides are easily swapped: a setter and
    // reader that shared a wrong offset would still agree with each other. The null on the
    // customer side below completes the check.
    EXPECT_EQ(DMandantKlEinstFeld::LInt(*s, 8), int32_t(koart.fID)) << "the vendor side's cost type at offset 8";
    ASSERT_NE(s->LALT_LI_Skonto_Koart(), nullptr);
    EXPECT_EQ(s->LALT_KU_Skonto_Koart(), nullptr);

    auto z = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    TBaseKonto konto;
    konto.Init();
    ASSERT_EQ(einfuegen(konto), 0);
    z->SetAkontoRechUmbErtrKto(&konto);
    EXPECT_EQ(z->GetAkontoRechUmbErtrKto_ID(), int32_t(konto.fID));
    ASSERT_NE(z->GetAkontoRechUmbErtrKto(), nullptr);
    EXPECT_EQ(z->GetAkontoRechUmbAufwKto(), nullptr);
}

TEST_F(MandantEinst, TheFixedAssetCategoryIsCreatedOnceWithTheCountrysName)
{
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    // This reader has a side effect: if there is no category yet, it creates one and returns its
    // ID. The second call must return the same ID and not create another.
    const int32_t id = d->LAFA_Kategorie_ID();
    ASSERT_NE(id, 0);
    EXPECT_EQ(d->LAFA_Kategorie_ID(), id);
    ASSERT_NE(d->LAFA_Kategorie(), nullptr);
    // No company master is loaded in this test, and the category then gets this name and is not
    // month-exact.
    EXPECT_EQ(d->LAFA_Kategorie()->LBezeichnung(), QStringLiteral("Abschreibung nach UGB"));
    EXPECT_FALSE(d->LAFA_Kategorie()->fMonatsgenau);
    // A newly made view arrives at the same category, so the lookup does not depend on what the
    // first view kept in memory.
    auto neu = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    EXPECT_EQ(neu->LAFA_Kategorie_ID(), id) << "found by its code";
}

TEST_F(MandantEinst, AGermanCompanyGetsAMonthExactCategory)
{
    TBaseNation n;
    n.Init();
    n.SCode(QStringLiteral("D"));
    n.SInterne_Zuordnung_Nr(lrDeutschland);
    ASSERT_EQ(einfuegen(n), 0);
    TBaseFirma f;
    f.Init();
    // The company points to its country by ID, so the country has to be inserted first.
    // CreateFirmenStamm then loads the company, and this must happen before the category is
    // requested, as name and month-exact flag are fixed when it is created.
    f.fNation_ID = n.fID;
    ASSERT_EQ(einfuegen(f), 0);
    CreateFirmenStamm();
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    // Called only for its effect of creating the category, so the returned ID is not used.
    d->LAFA_Kategorie_ID();
    ASSERT_NE(d->LAFA_Kategorie(), nullptr);
    EXPECT_EQ(d->LAFA_Kategorie()->LBezeichnung(), QStringLiteral("Abschreibung"));
    EXPECT_TRUE(d->LAFA_Kategorie()->fMonatsgenau);
}

TEST_F(MandantEinst, CredentialsAreStoredEncryptedAndReadBackClear)
{
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    auto z = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    // 44 characters with two non-ASCII letters. It has to come back whole, although the client
    // password further down is cut to 35.
    const QString smtp = QStringLiteral("sehr-langes-Kennwort-über-dreißig-Zeichen-45");
    d->SMandantPasswort(QStringLiteral("Geheim123"));
    d->SFTP_Password(QStringLiteral("ftp-pass"));
    d->SFTP_ProxyPassword(QStringLiteral("proxy"));
    d->SHTTP_ProxyPassword(QStringLiteral("http-proxy"));
    z->SSMTPPassword(smtp);
    z->SPDF_Passwort(QStringLiteral("pdf"));
    z->SFirmaroAPIKey(QStringLiteral("api-key-123"));
    d->GetPB()->Update();
    z->GetPB()->Update();
    // Both rows are searched together because the credentials are spread over the general and the
    // second options.
    const QByteArray zeile = gespeichert(seFIBUDivEinst) + gespeichert(seFIBUDivEinst2);
    // For the long password only the leading ASCII part is searched: its umlaut has different
    // bytes in this source text and in a Windows-1252 field, so a search for the full text could
    // miss clear text that is there.
    for (const char* klar : {"Geheim123", "ftp-pass", "proxy", "http-proxy", "pdf", "api-key-123", "sehr-langes"})
        EXPECT_FALSE(zeile.contains(klar)) << klar;

    // Reopening loads the views from the stored rows, so the readers below have to decrypt what
    // was really written.
    CreateMandantEinstellungen();
    EXPECT_EQ(MandantDivEinstellung->LMandantPasswort(), QStringLiteral("Geheim123"));
    EXPECT_EQ(MandantDivEinstellung->LFTP_Password(), QStringLiteral("ftp-pass"));
    EXPECT_EQ(MandantDivEinstellung->LFTP_ProxyPassword(), QStringLiteral("proxy"));
    EXPECT_EQ(MandantDivEinstellung->LHTTP_ProxyPassword(), QStringLiteral("http-proxy"));
    EXPECT_EQ(MandantDivEinstellung2->LSMTPPassword(), smtp);
    EXPECT_EQ(mandantSystemeinstellung->LSMTPPassword(), smtp);
    EXPECT_EQ(MandantDivEinstellung2->LPDF_Passwort(), QStringLiteral("pdf"));
    EXPECT_EQ(MandantDivEinstellung2->LFirmaroAPIKey(), QStringLiteral("api-key-123"));
    // The key file is not the client's: it lies outside the client's folder and only its owner
    // writes it.
    EXPECT_FALSE(DMandantKlEinstGeheimnis::SchluesselDatei().startsWith(db.folder()));
    // Masks out the two write bits for group and others and expects neither to be set. Whether
    // others may read the file is not part of this check.
    EXPECT_EQ(QFile::permissions(DMandantKlEinstGeheimnis::SchluesselDatei()) & (QFile::WriteGroup | QFile::WriteOther), 0);
    // Cut to the width of its fields: 35 characters.
    MandantDivEinstellung->SMandantPasswort(QString(50, QLatin1Char('k')));
    EXPECT_EQ(MandantDivEinstellung->LMandantPasswort(), QString(35, QLatin1Char('k')));
}

TEST_F(MandantEinst, ClearTextOfOlderRowsIsReadAndEncryptedOnTheNextWrite)
{
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    // As an older row holds it: the clear text in the field, no nonce.
    DMandantKlEinstFeld::SText(*d, 242, 35, QStringLiteral("alt"));
    EXPECT_EQ(d->LMandantPasswort(), QStringLiteral("alt"));
    // Reading yields the clear text as it stands, and writing the same value back encrypts it. The
    // field at 242 therefore no longer holds "alt", while the reader still returns it.
    d->SMandantPasswort(d->LMandantPasswort());
    EXPECT_NE(DMandantKlEinstFeld::LText(*d, 242, 35), QStringLiteral("alt"));
    EXPECT_EQ(d->LMandantPasswort(), QStringLiteral("alt"));
    // Under another key (or none), the credential is unreadable, never empty nor its cipher text.
    DMandantKlEinstGeheimnis::SetSchluesselDatei(tmp.path() + QStringLiteral("/anderer/b.key"));
    try {
        d->LMandantPasswort();
        // FAIL leaves the test function by returning, so it does not end up in the handler below.
        FAIL() << "read without its key";
    } catch (const EGeheimnisUnlesbar& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Das Mandantenpasswort kann nicht gelesen werden"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(tmp.path() + QStringLiteral("/anderer/b.key")));
    }
    QDir().mkpath(tmp.path() + QStringLiteral("/anderer"));
    // A key of proper length but with other content. It is limited to its owner because a key file
    // that others can write is refused, and then the exception would not come from the wrong key.
    qktest::writeAll(tmp.path() + QStringLiteral("/anderer/b.key"), QByteArray(32, 'x'));
    QFile::setPermissions(tmp.path() + QStringLiteral("/anderer/b.key"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_THROW(d->LMandantPasswort(), EGeheimnisUnlesbar);
    // An empty credential needs no key and leaves no nonce.
    d->SMandantPasswort(QString());
    EXPECT_EQ(d->LMandantPasswort(), QString());
}

// The key of an installation serves every user of it: it lies in the program folder, readable as
// far as that folder is; the per-user key of earlier versions is taken over when the key is first
// made, and what another user's old key encrypted is read with that one while it is there.
TEST_F(MandantEinst, TheInstallationsKeyIsReadableByItsUsersAndTakesOverTheOldKey)
{
    const QString alt = DGeheimnis::AlteSchluesselDatei();
    // Stops the test unless the old key path follows the redirected settings folder. The test
    // creates and later deletes that file, which must not hit the key of a real user.
    ASSERT_TRUE(alt.startsWith(tmp.path() + QStringLiteral("/settings")));
    // Written by this user with the key of an earlier version.
    DMandantKlEinstGeheimnis::SetSchluesselDatei(QString());
    auto d = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    d->SMandantPasswort(QStringLiteral("vorher"));
    ASSERT_TRUE(QFile::exists(alt));
    EXPECT_EQ(QFile::permissions(alt) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
        << "the per-user key stays its user's";

    const QString prog = tmp.path() + QStringLiteral("/inst/Prog");
    QDir().mkpath(prog);
    // The group may read and enter the folder, others may not. The key made in it has to mirror
    // this for reading, without granting write access to the group.
    QFile::setPermissions(prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    DMandantKlEinstGeheimnis::SetSchluesselDatei(prog + u'/' + DGeheimnis::SchluesselDateiName());
    // The first write at the new location makes the key file, and its content is taken from the
    // old key. That is why the password encrypted earlier can be read without being written again.
    d->SFTP_Password(QStringLiteral("neu"));
    const QString key = DMandantKlEinstGeheimnis::SchluesselDatei();
    ASSERT_TRUE(QFile::exists(key));
    EXPECT_EQ(qktest::readAll(key), qktest::readAll(alt)) << "the old key is the installation's now";
    // Of the four bits only ReadGroup may remain: read access for the group as on the folder, none
    // for others, and no write access for either.
    EXPECT_EQ(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::ReadGroup);
    EXPECT_EQ(d->LMandantPasswort(), QStringLiteral("vorher"));
    EXPECT_EQ(d->LFTP_Password(), QStringLiteral("neu"));

    // Another user's credential of his old key: read with it while it is there.
    const QString anderer = tmp.path() + QStringLiteral("/inst2/Prog");
    QDir().mkpath(anderer);
    DMandantKlEinstGeheimnis::SetSchluesselDatei(anderer + u'/' + DGeheimnis::SchluesselDateiName());
    // This installation already has a key of its own, so the old one is not copied over it. The
    // password "vorher" does not fit this key and can be read only by also trying the old file.
    qktest::writeAll(anderer + u'/' + DGeheimnis::SchluesselDateiName(), QByteArray(32, 'k'));
    QFile::setPermissions(anderer + u'/' + DGeheimnis::SchluesselDateiName(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(d->LMandantPasswort(), QStringLiteral("vorher"));
    QFile::remove(alt);
    // With the old file gone no available key fits, and the reader throws instead of returning an
    // empty text.
    EXPECT_THROW(d->LMandantPasswort(), EGeheimnisUnlesbar);
    // A key that others could replace is refused.
    QFile::setPermissions(anderer + u'/' + DGeheimnis::SchluesselDateiName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup);
    // The key's content is unchanged; the group write bit alone makes the write fail.
    EXPECT_THROW(d->SMandantPasswort(QStringLiteral("x")), Exception);
}

TEST_F(MandantEinst, TheSmtpUserNameIsSplitOverTwoFields)
{
    auto z = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    // 45 characters are split as 30 + 15: the first 30 go to the field at 448 and the rest to the
    // one at 812.
    const QString n45 = QString(30, QLatin1Char('a')) + QString(15, QLatin1Char('b'));
    z->SSMTPUsername(n45);
    EXPECT_EQ(DMandantKlEinstFeld::LText(*z, 448, 30), QString(30, QLatin1Char('a')));
    EXPECT_EQ(DMandantKlEinstFeld::LText(*z, 812, 50), QString(15, QLatin1Char('b')));
    EXPECT_EQ(z->LSMTPUsername(), n45);
    const QString n90 = QString(90, QLatin1Char('c'));
    z->SSMTPUsername(n90);
    // The two fields hold 30 + 50 = 80 characters, so the last ten of the 90 are dropped.
    EXPECT_EQ(z->LSMTPUsername(), n90.left(80));
}

TEST_F(MandantEinst, TheVatReturnTotalMonthReadsItsLastDay)
{
    auto z = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_EQ(z->LUVAGesamtsummeAufKZ90ab().Value(), NullDateTime);
    z->SUVAGesamtsummeAufKZ90ab(datum(2024, 2, 10));
    // Kept as year * 100 + month: 10 February 2024 becomes 2024 * 100 + 2 = 202402. The day is
    // lost, and reading gives the month's last day, the 29th in this leap year.
    EXPECT_EQ(DMandantKlEinstFeld::LInt(*z, 1081), 202402);
    EXPECT_EQ(z->LUVAGesamtsummeAufKZ90ab(), datum(2024, 2, 29));
    // Month 13 does not exist. The reader returns the null date and does not roll over into
    // January 2025.
    DMandantKlEinstFeld::SInt(*z, 1081, 202413);
    EXPECT_EQ(z->LUVAGesamtsummeAufKZ90ab().Value(), NullDateTime);
}

TEST_F(MandantEinst, DialPrefixAndApiKeyStartingWithZeroReadEmpty)
{
    auto z = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    // The field has a length of three but begins with the character of code 0. The reader takes
    // that as empty and ignores the "12" behind it.
    DMandantKlEinstFeld::SText(*z, 1020, 5, QString(QChar(0)) + QStringLiteral("12"));
    EXPECT_EQ(z->LWaehlPraefix(), QString());
    // The digit "0" has character code 48 and is a valid prefix, so the test for a leading zero
    // must look at the code 0 and not at the digit.
    z->SWaehlPraefix(QStringLiteral("0"));
    EXPECT_EQ(z->LWaehlPraefix(), QStringLiteral("0"));
}

TEST_F(MandantEinst, PrintPreviewWidthsFollowTheUsersProfile)
{
    int geladen = 0, gespeichertAnzahl = 0;
    // Stands in for the user's profile. The hook sets the two values directly on the view when it
    // is loaded, and the LS width, which it leaves alone, keeps its 1280.
    MandantEinstDruckvorschauLaden = [&](TMandantDivEinst2Rec& v) {
        ++geladen;
        v.DruckvorschauBreite = 3;
        v.FDruckvorschauBenutzerbreite = 800;
    };
    MandantEinstDruckvorschauSpeichern = [&](TMandantDivEinst2Rec&) { ++gespeichertAnzahl; };
    auto z = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_EQ(z->DruckvorschauBreite, 3);
    EXPECT_EQ(z->LDruckvorschauBenutzerbreite(), 800);
    EXPECT_EQ(z->LDruckvorschauBenutzerbreiteLS(), 1280);
    // Counted from here because creating the view may already have saved the profile.
    const int vorher = gespeichertAnzahl;
    z->DruckvorschauBreite = 9;
    z->GetPB()->Update();
    EXPECT_EQ(gespeichertAnzahl, vorher + 1) << "every write of the row saves the profile";
    MandantEinstDruckvorschauLaden = nullptr;
    // Reads the row again, now without a load hook. The 9 set and written above does not return,
    // so this width is not taken from the row but falls back to 2.
    z->SetKey();
    z->GetPB()->Curr();
    EXPECT_EQ(z->DruckvorschauBreite, 2) << "without a profile the default";
}

TEST_F(MandantEinst, MapiSwitchIsAPerUserRegistryValue)
{
    auto z = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_FALSE(z->LMAPIPerJCL());
    z->SMAPIPerJCL(true);
    EXPECT_TRUE(z->LMAPIPerJCL());
    // A second view sees the switch although the first never wrote its row, so the value is not
    // held in the view's own data.
    auto anderer = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_TRUE(anderer->LMAPIPerJCL());
}

TEST_F(MandantEinst, TheProxyReadsTheOpenClientsOptionsAndTheUpdateSwitches)
{
    CreateMandantEinstellungen();
    // None of these changes is written with Update. The proxy reads the open view itself and so
    // shows them at once.
    MandantDivEinstellung2->SSMTPHost(QStringLiteral("mail.example.org"));
    MandantDivEinstellung2->SSMTPPort(587);
    MandantDivEinstellung2->SReplikationsStufe(rsMandant);
    MandantDivEinstellung2->SMarvix(true);
    EXPECT_EQ(mandantSystemeinstellung->LSMTPHost(), QStringLiteral("mail.example.org"));
    EXPECT_EQ(mandantSystemeinstellung->LSMTPPort(), 587);
    EXPECT_EQ(mandantSystemeinstellung->LReplikationsStufe(), rsMandant);
    EXPECT_TRUE(mandantSystemeinstellung->LMarvix());
    // The update check is on only if neither switch forbids it; either one alone turns it off, as
    // in the second and third case.
    const struct {
        bool alle, benutzer, erwartet;
    } faelle[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const auto& f : faelle) {
        // Both hooks are replaced in each round and refer to the current case, so the reader has
        // to ask them again on every call.
        MandantEinstGetDontCheckupdate = [&] { return f.alle; };
        MandantEinstGetDontCheckupdateUser = [&] { return f.benutzer; };
        EXPECT_EQ(mandantSystemeinstellung->LUpdatePruefungGLB(), f.erwartet) << f.alle << f.benutzer;
    }
}

} // namespace
