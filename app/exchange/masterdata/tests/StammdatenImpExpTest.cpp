// Addresses with their customers and vendors, the address of an account and the client's users
// through the configured exchange: text files written here, read by the engine's reader, the
// stored rows checked against the values of the file.

#include "app/exchange/masterdata/ImpExporterConfMKAdresse.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/tests/KonfigBau.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QScopeGuard>

#include <memory>

#include <gtest/gtest.h>

namespace {

// TDataLine itself renders the text, so the tests hold no second copy of the line format. Deep 1
// is used for a record's own line, 2 for a partner's line that belongs to the address line above
// it.
QString Zeile(int deep, const QString& name, TDataLineMode mode, const QStringList& values)
{
    TDataLine l;
    l.Deep = deep;
    l.DataName = name;
    l.Mode = mode;
    l.Data = values;
    return l.AsLine();
}

// Opens a database in a temporary folder, builds a small exchange configuration in memory and
// makes it the program's global one, then logs a user in. The tests import text through Import,
// export through Export and read the stored rows back with the finders below. Globals point into
// this object, so whatever SetUp hangs into them TearDown has to take out again.
class StammdatenImpExp : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), true);
        // As the program's start: the engine makes the record classes of the master data.
        TabellenKlassenRegistrieren();
        ImpExporterConfMKAdresse::Registrieren();
        ImpExporterMKBenutzer::Registrieren();
        // Payment terms by their kind and code.
        TImpExporterTableConfig* zb = Table(config, QStringLiteral("ZB"), QStringLiteral("Zahlungsbedingung"));
        Field(*zb, QStringLiteral("Fuer_Kunde"), ieftData, true);
        Field(*zb, QStringLiteral("Code"), ieftData, true);
        // Customer and vendor get the same columns: account number, then the kind and the code of
        // the payment terms. Adr writes its partner lines in exactly this order, so a column added
        // here needs a value there. The static fields have no value in the line.
        for (const auto& [name, tabelle, klasse] : {std::tuple {"KU", "Kunde", "Kunde"}, std::tuple {"LI", "Lieferant", "Lieferant"}}) {
            TImpExporterTableConfig* p = Table(config, QString::fromLatin1(name), QString::fromLatin1(tabelle));
            p->ImpExporterFriendlyClassName = QString::fromLatin1(klasse);
            Field(*p, QStringLiteral("Ktonr"), ieftData, true);
            TImpExporterFieldConfig* z = Field(*p, QStringLiteral("Zahlungsbedingung"), ieftTable);
            z->ImpExporterName = QStringLiteral("ZB");
            z->TablePropName = QStringLiteral("Zahlungsbed_ID");
            z->SimpleImpExpField = true;
            // Only the field is remembered here: its value is the ID of a record that is inserted
            // further down, after the configuration has been registered.
            bereiche.push_back(Field(*p, QStringLiteral("Bereich_ID"), ieftStatic));
            // The constant has to agree with the fCode = 1 of the Bereich record inserted below,
            // whose ID goes into Bereich_ID.
            Field(*p, QStringLiteral("Bereich_Code"), ieftStatic)->StaticData = QStringLiteral("1");
            if (p->DataName == QLatin1String("KU"))
                preisliste = Field(*p, QStringLiteral("Preisliste_ID"), ieftStatic);
        }
        TImpExporterTableConfig* nat = Table(config, QStringLiteral("NAT"), QStringLiteral("Nation"));
        nat->IndexNo = 2;
        Field(*nat, QStringLiteral("Code"), ieftData, true);
        TImpExporterTableConfig* a = Table(config, QStringLiteral("ADR"), QStringLiteral("Adresse"));
        a->ImpExporterFriendlyClassName = QStringLiteral("Adresse");
        // The order of the fields from here on is the order of the values in Adr: number, name,
        // customer flag, customer, vendor, nation look-up, nation code. There is no field for the
        // vendor flag, so an imported address can get that one only through its vendor.
        Field(*a, QStringLiteral("Nummer"), ieftData);
        Field(*a, QStringLiteral("Firmenname_1"), ieftData);
        Field(*a, QStringLiteral("Ist_Kunde"), ieftData);
        for (const auto& [name, ziel] : {std::pair {"Kunde", "KU"}, std::pair {"Lieferant", "LI"}}) {
            TImpExporterFieldConfig* f = Field(*a, QString::fromLatin1(name), ieftTable);
            f->ImpExporterName = QString::fromLatin1(ziel);
            f->TablePropName = QString::fromLatin1(name);
        }
        TImpExporterFieldConfig* n = Field(*a, QStringLiteral("Nation"), ieftTable);
        n->ImpExporterName = QStringLiteral("NAT");
        n->TablePropName = QStringLiteral("Nation_ID");
        Field(*a, QStringLiteral("Nation_Code"), ieftData);
        // The language as the configuration's constant.
        sprache = Field(*a, QStringLiteral("Sprache_ID"), ieftStatic);
        // A second configuration over the same table as ADR, told apart by its friendly class
        // name. Its first column, the account number, belongs to the customer or vendor and not to
        // the address.
        TImpExporterTableConfig* s = Table(config, QStringLiteral("ADRS"), QStringLiteral("Adresse"));
        s->ImpExporterFriendlyClassName = QStringLiteral("Adresse-Suchen");
        Field(*s, QStringLiteral("_Ktonr"), ieftData);
        Field(*s, QStringLiteral("Nummer"), ieftData);
        Field(*s, QStringLiteral("Firmenname_1"), ieftData);
        // Users by login name: a field before and one after the name.
        TImpExporterTableConfig* ben = Table(config, QStringLiteral("BEN"), QStringLiteral("MBenutzer"));
        ben->ImpExporterFriendlyClassName = QStringLiteral("Benutzer");
        ben->IndexNo = 0;
        Field(*ben, QStringLiteral("StatusBarFarbe"), ieftData);
        Field(*ben, QStringLiteral("_ANMELDENAME"), ieftData);
        Field(*ben, QStringLiteral("HintergrundFarbe"), ieftData);
        // The global points at a member of this fixture, which is why TearDown sets it back to
        // null before the fixture goes.
        glbImpExpConfigMain = &config;
        config.RegisterAll();
        qktest::MandantGlobalTestDb::Insert<TBaseNation>([](TBaseNation& n) {
            n.SCode(QStringLiteral("AT"));
            n.fAktiv = true;
        });
        // The constant must be the ID of a stored language, and that ID is known only after the
        // insert. The field is therefore filled through the kept pointer, after RegisterAll.
        sprache->StaticData = QString::number(qktest::MandantGlobalTestDb::Insert<TBaseSprache>([](TBaseSprache& n) { n.SSprache(QStringLiteral("D")); })->fID);
        // The logged-in user, who creates the new addresses.
        benutzer.Init();
        // The name is set before the insert and the ID taken after it. MAYER is also the name by
        // which the user tests find this record.
        benutzer.SAnmeldename(QStringLiteral("MAYER"));
        benutzer.GetPB()->Insert();
        anmeldung = benutzer.fID;
        FibuInfo->SSBenutzer(&benutzer);
        // The client's user is tied to the system user by the ID in fSBenutzer_ID. The colour 7 is
        // a recognisable start value: the import test replaces it with 12, the export test expects
        // it in the first column.
        const auto mb = qktest::MandantGlobalTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer& b) {
            b.fSBenutzer_ID = anmeldung;
            b.fStatusBarFarbe = 7;
        });
        CreateMandantInfo();
        mandantInfo->SBenutzer(mb.get());
        // The price list a new customer gets.
        preisliste->StaticData = QString::number(qktest::MandantGlobalTestDb::Insert<TBasePreisliste>([](TBasePreisliste& p) { p.fCode = 1; })->fID);
        const int32_t bereich = qktest::MandantGlobalTestDb::Insert<TBaseBereich>([](TBaseBereich& b) { b.fCode = 1; })->fID;
        for (TImpExporterFieldConfig* f : bereiche)
            f->StaticData = QString::number(bereich);
        // One kind of payment terms for each side: the pair 1/14 in a customer's line leads to
        // zb14, the pair 0/30 in a vendor's line to zb30.
        zb14 = Zahlungsbedingung(true, 14);
        zb30 = Zahlungsbedingung(false, 30);
    }
    void TearDown() override
    {
        // A test may end early at a failed ASSERT, so an open transaction is ended first. After
        // that the globals are released, then the user record, and the database comes last.
        AbortAnyTransaction();
        config.UnregisterAll();
        glbImpExpConfigMain = nullptr;
        FreeMandantInfo();
        // Has to come before the reset in the next line, else the global would go on pointing at a
        // destroyed record.
        FibuInfo->SSBenutzer(nullptr);
        benutzerSatz.reset();
        db.Close();
    }
    static int32_t Zahlungsbedingung(bool kunde, int32_t code)
    {
        // Kind and code together name the terms, so the same code may stand for a customer's and a
        // vendor's terms. The ID returned is what the partner records hold in fZahlungsbed_ID.
        return qktest::MandantGlobalTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& z) {
                   z.fFuer_Kunde = kunde;
                   z.fCode = code;
               })->fID;
    }
    // Reads the lines as a file through the engine; the rejected lines and the error texts come back.
    QStringList Import(std::initializer_list<QStringList> saetze)
    {
        // An address and its partner lines arrive as one list per record and are joined in the
        // order given. An empty result means that no error file was written, so the tests compare
        // with an empty QStringList for a run without refusals.
        QStringList zeilen;
        for (const QStringList& z : saetze)
            zeilen += z;
        const QString datei = tmp.file(QStringLiteral("stamm.txt"));
        QByteArray b;
        // The file is written as Latin-1 and the error file is read the same way, so texts in the
        // tests must stay within that character set for the refused lines to compare equal.
        for (const QString& z : zeilen)
            b += z.toLatin1() + "\r\n";
        qktest::writeAll(datei, b);
        // Several imports of one test use the same file name. An error file left by an earlier run
        // would otherwise be taken for the result of this one.
        QFile::remove(tmp.file(QStringLiteral("stamm.ERR")));
        {
            // The inner block destroys the reader before the error file is looked for.
            auto r = TImpExporterReadFromFile::CreateForInput(datei);
            r->StartReading();
        }
        if (!QFile::exists(tmp.file(QStringLiteral("stamm.ERR"))))
            return {};
        const QString err = QString::fromLatin1(qktest::readAll(tmp.file(QStringLiteral("stamm.ERR"))));
        QStringList l = err.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return l;
    }
    template <class T>
    static std::unique_ptr<T> Partner(const QString& ktonr)
    {
        // Reads a fresh copy of the row by its account number, or gives null when the read ends
        // with a status other than 0. A copy fetched before an import still shows the old values,
        // so the tests fetch the partner again afterwards.
        auto p = std::make_unique<T>();
        p->GetPB()->SetStatusFilter({4, 9});
        p->SetKeyKtonr(ktonr);
        p->GetPB()->Curr();
        return p->GetPB()->status() == 0 ? std::move(p) : nullptr;
    }
    static std::unique_ptr<TAdresse> Adresse(int32_t id)
    {
        // Works as Partner does, but by the ID, which lets a test follow fAdresse_ID of a customer
        // or vendor to its address.
        auto a = std::make_unique<TAdresse>();
        a->GetPB()->SetStatusFilter({4, 9});
        a->SetKeyID(id);
        a->GetPB()->Curr();
        return a->GetPB()->status() == 0 ? std::move(a) : nullptr;
    }
    static int Adressen()
    {
        // Counts the whole table. Most tests compare with a count taken just before the import, so
        // that a second address or one left by a refused line shows as a difference.
        TBaseAdresse a;
        return a.GetPB()->GetRecCount();
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the database
    // that lies in it.
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    TImpExporterConfig config;
    TImpExporterFieldConfig* sprache = nullptr;
    std::vector<TImpExporterFieldConfig*> bereiche;
    TImpExporterFieldConfig* preisliste = nullptr;
    // Exports the records of the cursor under the data name; the lines' values come back.
    std::vector<QStringList> Export(const QString& name, TRecord& cursor)
    {
        // Returns the values of the lines whose data name matches, in file order. Lines of other
        // names, such as those of partners, are left out, and the writer is gone before the file
        // is read.
        const QString datei = tmp.file(QStringLiteral("export.txt"));
        {
            auto w = TImpExporterWriteToFile::CreateForOutput(datei, true);
            w->WriteMany(name, &cursor, true);
        }
        std::vector<QStringList> r;
        for (const QString& z : QString::fromLatin1(qktest::readAll(datei)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            TDataLine l;
            l.SetAsLine(z);
            if (l.DataName == name)
                r.push_back(l.Data);
        }
        return r;
    }
    static std::unique_ptr<TBaseMBenutzer> MBenutzer(int32_t id)
    {
        // The key is the ID of the system user, not the client user's own. Null means that this
        // system user has no user in the client.
        auto b = std::make_unique<TBaseMBenutzer>();
        b->GetPB()->SetStatusFilter({4, 9});
        b->SetKeySBenutzerID(id);
        b->GetPB()->Curr();
        return b->GetPB()->status() == 0 ? std::move(b) : nullptr;
    }

    // Released before the database closes: its table belongs to the database's dictionary.
    std::unique_ptr<TSBenutzer> benutzerSatz = std::make_unique<TSBenutzer>();
    // Bound once to the object held above, so it may be used only until TearDown resets that
    // pointer.
    TSBenutzer& benutzer = *benutzerSatz;
    int32_t anmeldung = 0;
    int32_t zb14 = 0;
    int32_t zb30 = 0;
};

// An address line and the data lines of its customer and vendor, as an export with sub-lines
// writes them: the address names each partner by a reference to its line; the partner's line
// holds its account number and its payment terms (kind and code).
QStringList Adr(const QString& nummer, const QString& name, const QString& istKunde, const QString& kunde, const QString& kundeZb,
                const QString& lieferant, const QString& lieferantZb)
{
    // Puts the address line first and its partners' lines after it. With vendor 33003 and terms 30
    // but no customer, the address gets ieEmpty for the customer and reference 0 for the vendor,
    // followed by one LI line with 33003, 0, 30.
    QStringList daten;
    QStringList werte {nummer, name, istKunde};
    int ref = 0;
    // The loop's name hides the parameter of the same name; the address name is already in werte
    // by then.
    for (const auto& [name, nr, zb, fuerKunde] : {std::tuple {"KU", kunde, kundeZb, "1"}, std::tuple {"LI", lieferant, lieferantZb, "0"}}) {
        // An absent partner still takes its column, so that vendor and nation do not move to the
        // left, but it uses up no reference number. The references thus count the partner lines
        // really written.
        if (nr == ieEmpty) {
            werte << ieEmpty;
            continue;
        }
        werte << ieRef + QString::number(ref++);
        // Without a code the kind stays empty too, so the line does not carry half a key.
        // RefusedLinesGoToTheErrorFileAndChangeNothing uses this for a customer without payment
        // terms.
        daten << Zeile(2, QString::fromLatin1(name), dlmCreate,
                       {nr, zb == ieEmpty ? ieEmpty : QString::fromLatin1(fuerKunde), zb});
    }
    // The first value is the key of the nation look-up, the second the address's own Nation_Code
    // field.
    werte << QStringLiteral("AT") << QStringLiteral("AT");
    return QStringList {Zeile(1, QStringLiteral("ADR"), dlmCreate, werte)} + daten;
}

// A look-up appears as the dotted path to each of its key fields, down to the payment terms inside
// the partner. The static fields of the partners do not appear, whereas the address's own static
// Sprache_ID does.
TEST_F(StammdatenImpExp, TheAddressLineHoldsItsFieldsAndTheLookUpsOfCustomerAndVendor)
{
    QStringList n;
    for (const auto& f : ConfiguredFieldNameList(QStringLiteral("ADR")))
        n << f.FieldName;
    EXPECT_EQ(n, (QStringList {QStringLiteral("Nummer"), QStringLiteral("Firmenname_1"), QStringLiteral("Ist_Kunde"), QStringLiteral("Kunde.Ktonr"),
                               QStringLiteral("Kunde.Zahlungsbedingung.Fuer_Kunde"), QStringLiteral("Kunde.Zahlungsbedingung.Code"),
                               QStringLiteral("Lieferant.Ktonr"), QStringLiteral("Lieferant.Zahlungsbedingung.Fuer_Kunde"),
                               QStringLiteral("Lieferant.Zahlungsbedingung.Code"), QStringLiteral("Nation.Code"), QStringLiteral("Nation_Code"),
                               QStringLiteral("Sprache_ID")}))
        << n.join(u'|').toStdString();
}

TEST_F(StammdatenImpExp, ANewCustomerAndVendorComeWithTheirNewAddress)
{
    const int vorher = Adressen();
    EXPECT_EQ(Import({Adr(QStringLiteral("A1"), QStringLiteral("Firma Neu"), QStringLiteral("0"), QStringLiteral("20001"),
                               QStringLiteral("14"), QStringLiteral("33001"), QStringLiteral("30"))}),
              QStringList());
    EXPECT_EQ(Adressen(), vorher + 1);
    auto k = Partner<TBaseKunde>(QStringLiteral("20001"));
    auto l = Partner<TBaseLieferant>(QStringLiteral("33001"));
    ASSERT_TRUE(k);
    ASSERT_TRUE(l);
    // Both partners come from one address line, so they must share the single new address that the
    // count above has shown.
    EXPECT_EQ(k->fAdresse_ID, l->fAdresse_ID);
    EXPECT_EQ(k->fZahlungsbed_ID, zb14);
    EXPECT_EQ(l->fZahlungsbed_ID, zb30);
    auto a = Adresse(k->fAdresse_ID);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->LNummer(), QStringLiteral("A1"));
    EXPECT_EQ(a->LFirmenname_1(), QStringLiteral("Firma Neu"));
    EXPECT_TRUE(bool(a->fIst_Kunde)) << "set by the customer number, though the line says 0";
    EXPECT_TRUE(bool(a->fIst_Lieferant));
}

TEST_F(StammdatenImpExp, AnExistingCustomerKeepsItsAddressWhichTakesTheLinesValues)
{
    ASSERT_EQ(Import({Adr(QStringLiteral("A2"), QStringLiteral("Alt"), QStringLiteral("1"), QStringLiteral("20002"), QStringLiteral("14"),
                               ieEmpty, ieEmpty)}),
              QStringList());
    auto k = Partner<TBaseKunde>(QStringLiteral("20002"));
    ASSERT_TRUE(k);
    const int32_t adresse = k->fAdresse_ID;
    const int vorher = Adressen();
    // Stored before the import, so that the pair 1/15 in the line has a record whose ID can be
    // compared afterwards.
    const int32_t zb15 = Zahlungsbedingung(true, 15);
    // The same customer again: under another number and name, with other payment terms.
    EXPECT_EQ(Import({Adr(QStringLiteral("A2N"), QStringLiteral("Neu GmbH"), QStringLiteral("0"), QStringLiteral("20002"),
                               QStringLiteral("15"), ieEmpty, ieEmpty)}),
              QStringList());
    EXPECT_EQ(Adressen(), vorher) << "no second address";
    k = Partner<TBaseKunde>(QStringLiteral("20002"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->fAdresse_ID, adresse);
    EXPECT_EQ(k->fZahlungsbed_ID, zb15);
    auto a = Adresse(adresse);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->LNummer(), QStringLiteral("A2N"));
    EXPECT_EQ(a->LFirmenname_1(), QStringLiteral("Neu GmbH"));
    EXPECT_TRUE(bool(a->fIst_Kunde));
    EXPECT_FALSE(bool(a->fIst_Lieferant));
}

// One line joins a customer and a vendor that already belong to different addresses, the next has
// a customer without payment terms. The valid record stands last, which shows that reading goes on
// after a refusal.
TEST_F(StammdatenImpExp, RefusedLinesGoToTheErrorFileAndChangeNothing)
{
    // A customer and a vendor of two addresses.
    ASSERT_EQ(Import({Adr(QStringLiteral("K"), QStringLiteral("Kunde"), QStringLiteral("0"), QStringLiteral("20003"), QStringLiteral("14"), ieEmpty, ieEmpty),
                      Adr(QStringLiteral("L"), QStringLiteral("Lieferant"), QStringLiteral("0"), ieEmpty, ieEmpty, QStringLiteral("33003"), QStringLiteral("30"))}),
              QStringList());
    const int32_t adrK = Partner<TBaseKunde>(QStringLiteral("20003"))->fAdresse_ID;
    const int32_t adrL = Partner<TBaseLieferant>(QStringLiteral("33003"))->fAdresse_ID;
    ASSERT_NE(adrK, adrL);
    const int vorher = Adressen();
    const QStringList beide = Adr(QStringLiteral("KL"), QStringLiteral("Beide"), QStringLiteral("0"), QStringLiteral("20003"),
                                   QStringLiteral("14"), QStringLiteral("33003"), QStringLiteral("30"));
    const QStringList ohneZb = Adr(QStringLiteral("OZ"), QStringLiteral("Ohne"), QStringLiteral("0"), QStringLiteral("20004"), ieEmpty, ieEmpty, ieEmpty);
    const QStringList gut = Adr(QStringLiteral("G"), QStringLiteral("Gut"), QStringLiteral("0"), QStringLiteral("20005"), QStringLiteral("14"), ieEmpty, ieEmpty);
    // The error file must hold the refused records with their partner lines, in input order: three
    // lines of beide and two of ohneZb, and none of gut.
    EXPECT_EQ(Import({beide, ohneZb, gut}), beide + ohneZb);
    EXPECT_EQ(Adressen(), vorher + 1) << "only the good line's address; the refused ones roll back their address";
    EXPECT_EQ(Partner<TBaseKunde>(QStringLiteral("20003"))->fAdresse_ID, adrK) << "the customer stays on its address";
    EXPECT_EQ(Partner<TBaseLieferant>(QStringLiteral("33003"))->fAdresse_ID, adrL);
    // Neither stored address may have taken the name "Beide" from the refused line.
    EXPECT_EQ(Adresse(adrK)->LFirmenname_1(), QStringLiteral("Kunde"));
    EXPECT_EQ(Adresse(adrL)->LFirmenname_1(), QStringLiteral("Lieferant"));
    EXPECT_FALSE(Partner<TBaseKunde>(QStringLiteral("20004")));
    EXPECT_TRUE(Partner<TBaseKunde>(QStringLiteral("20005")));
}

// The counterpart to the tests in which the customer number sets the flag: with no partner at all,
// the 0 of E1 and the 1 of E2 are stored as the line gives them.
TEST_F(StammdatenImpExp, WithoutACustomerNumberTheAddressKeepsItsOwnFlag)
{
    const int vorher = Adressen();
    EXPECT_EQ(Import({Adr(QStringLiteral("E1"), QStringLiteral("Leer"), QStringLiteral("0"), ieEmpty, ieEmpty, ieEmpty, ieEmpty),
                      Adr(QStringLiteral("E2"), QStringLiteral("Leer2"), QStringLiteral("1"), ieEmpty, ieEmpty, ieEmpty, ieEmpty)}),
              QStringList());
    ASSERT_EQ(Adressen(), vorher + 2);
    TAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyNummer(QStringLiteral("E1"));
    a.GetPB()->Curr();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_FALSE(bool(a.fIst_Kunde));
    EXPECT_FALSE(a.LKunde());
    a.SetKeyNummer(QStringLiteral("E2"));
    a.GetPB()->Curr();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_TRUE(bool(a.fIst_Kunde));
}

// The user of the login name is found first, so the fields before the name change the stored
// user as well as those after it; the other fields of the stored user stay.
TEST_F(StammdatenImpExp, AUserIsFoundByItsLoginNameAndTakesEveryImportedField)
{
    TBaseMBenutzer zaehler;
    const int vorher = zaehler.GetPB()->GetRecCount();
    // The values follow the columns of BEN: 12 for the colour before the name, MAYER as the key,
    // 4711 for the colour after it. The unchanged count below shows that the stored user was
    // altered and no second one added.
    EXPECT_EQ(Import({{Zeile(1, QStringLiteral("BEN"), dlmUpdate, {QStringLiteral("12"), QStringLiteral("MAYER"), QStringLiteral("4711")})}}),
              QStringList());
    EXPECT_EQ(zaehler.GetPB()->GetRecCount(), vorher);
    auto b = MBenutzer(anmeldung);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->fStatusBarFarbe, 12) << "the field before the login name";
    EXPECT_EQ(b->fHintergrundFarbe, 4711);

    // A system user without a user of the client: the line is refused and goes to the error file.
    TSBenutzer ohne;
    ohne.Init();
    ohne.SAnmeldename(QStringLiteral("OHNE"));
    ohne.GetPB()->Insert();
    // (a new system user gets its client user at once: gone here, as after a clean-up)
    if (auto m = MBenutzer(ohne.fID))
        m->GetPB()->Remove();
    const QStringList zeile {Zeile(1, QStringLiteral("BEN"), dlmUpdate, {QStringLiteral("3"), QStringLiteral("OHNE"), QStringLiteral("3")})};
    // The line comes back whole as refused, and the checks after it make sure that the import did
    // not create the lacking client user on its own.
    EXPECT_EQ(Import({zeile}), zeile);
    EXPECT_FALSE(MBenutzer(ohne.fID));
    EXPECT_EQ(zaehler.GetPB()->GetRecCount(), vorher);
}

// The login name is stored with the system user and not in the record the cursor walks, so the
// export has to fetch it. The 7 comes from SetUp, and the 0 is the background colour, which SetUp
// leaves unset.
TEST_F(StammdatenImpExp, AnExportedUserCarriesItsLoginName)
{
    TBaseMBenutzer cursor;
    cursor.GetPB()->SetKeyNo(0);
    const std::vector<QStringList> zeilen = Export(QStringLiteral("BEN"), cursor);
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0], (QStringList {QStringLiteral("7"), QStringLiteral("MAYER"), QStringLiteral("0")}));
}

TEST_F(StammdatenImpExp, TheAddressOfAnAccountIsFoundAndExportsItsCustomerOrVendorNumber)
{
    ASSERT_EQ(Import({Adr(QStringLiteral("S1"), QStringLiteral("Kunde S"), QStringLiteral("0"), QStringLiteral("20010"), QStringLiteral("14"), ieEmpty, ieEmpty),
                      Adr(QStringLiteral("S2"), QStringLiteral("Lieferant S"), QStringLiteral("0"), ieEmpty, ieEmpty, QStringLiteral("33010"), QStringLiteral("30")),
                      Adr(QStringLiteral("S3"), QStringLiteral("Nur Adresse"), QStringLiteral("0"), ieEmpty, ieEmpty, ieEmpty, ieEmpty)}),
              QStringList());
    TBaseAdresse cursor;
    cursor.GetPB()->SetKeyNo(0);
    std::vector<QStringList> zeilen = Export(QStringLiteral("ADRS"), cursor);
    // Sorted by the address number in column 1, so the expectations do not depend on the order in
    // which the cursor walks the table.
    std::sort(zeilen.begin(), zeilen.end(), [](const QStringList& a, const QStringList& b) { return a.value(1) < b.value(1); });
    ASSERT_EQ(zeilen.size(), 3u);
    EXPECT_EQ(zeilen[0], (QStringList {QStringLiteral("20010"), QStringLiteral("S1"), QStringLiteral("Kunde S")}));
    EXPECT_EQ(zeilen[1], (QStringList {QStringLiteral("33010"), QStringLiteral("S2"), QStringLiteral("Lieferant S")}));
    EXPECT_EQ(zeilen[2], (QStringList {QString(), QStringLiteral("S3"), QStringLiteral("Nur Adresse")})) << "the columns stay in place";

    // On import the line names an account; the address found is the line's record, nothing stored.
    const int vorher = Adressen();
    QStringList gefunden;
    const QString datei = tmp.file(QStringLiteral("suchen.txt"));
    // Account 33010 belongs to the vendor of S2, 99999 to nobody. X and Y differ from the stored
    // number and name: had they been written into the found record, the callback would report X in
    // place of S2.
    qktest::writeAll(datei, (Zeile(1, QStringLiteral("ADRS"), dlmCreate, {QStringLiteral("33010"), QStringLiteral("X"), QStringLiteral("Y")}) + QStringLiteral("\r\n")
                             + Zeile(1, QStringLiteral("ADRS"), dlmCreate, {QStringLiteral("99999"), QStringLiteral("X"), QStringLiteral("Y")}) + QStringLiteral("\r\n"))
                                .toLatin1());
    {
        auto r = TImpExporterReadFromFile::CreateForInput(datei);
        // Import offers no access to the reader, so the file is read here directly. The callback
        // runs for both lines; where o.rec holds no address the cast gives null and a dash is
        // noted.
        r->AfterWriteRecord = [&](const TImpExpObject& o) {
            auto* a = dynamic_cast<TBaseAdresse*>(o.rec);
            gefunden << (a ? a->LNummer() : QStringLiteral("-"));
        };
        r->StartReading();
    }
    EXPECT_EQ(gefunden, (QStringList {QStringLiteral("S2"), QStringLiteral("-")}));
    EXPECT_EQ(Adressen(), vorher);
}

// The configuration shipped with the program: its address, customer, vendor, account-address
// and user kinds name the classes registered here; an address with its customer exported
// through it and imported again brings back the exported values.
TEST_F(StammdatenImpExp, TheShippedConfigurationCarriesAnAddressWithItsCustomerThereAndBack)
{
    // The starting data still come in through the fixture's own configuration; the shipped one is
    // loaded after that.
    ASSERT_EQ(Import({Adr(QStringLiteral("R1"), QStringLiteral("Rund GmbH"), QStringLiteral("0"), QStringLiteral("20020"), QStringLiteral("14"), ieEmpty, ieEmpty)}),
              QStringList());
    LadeImpExpKonfiguration();
    // The guard also runs when an ASSERT leaves the test early, and in either case before
    // TearDown.
    const auto frei = qScopeGuard([] { GibImpExpKonfigurationFrei(); });
    int32_t zb21 = 0;
    for (const char* name : {"ADRESSE_KL", "KUNDE_KL", "LIEFERANT_KL", "ADRESSE_KONTO", "BENUTZER"}) {
        TImpExporterTableConfig* t = FindTableConfig(QString::fromLatin1(name));
        ASSERT_NE(t, nullptr) << name;
        EXPECT_NE(FindConfMKImpExporterClass(t->ImpExporterFriendlyClassName), nullptr) << name;
    }
    const int vorher = Adressen();
    const QString datei = tmp.file(QStringLiteral("adressen.txt"));
    {
        TAdresse cursor;
        cursor.GetPB()->SetKeyNo(0);
        auto w = TImpExporterWriteToFile::CreateForOutput(datei, true);
        w->WriteMany(QStringLiteral("ADRESSE_KL"), &cursor, true);
    }
    // The address names its customer by the number, which the file holds in the customer's column.
    const QStringList zeilen = QString::fromLatin1(qktest::readAll(datei)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line in all: here the customer has no line of its own, unlike in the files that Adr
    // builds. Customer and vendor are the last two columns of the address.
    ASSERT_EQ(zeilen.size(), 1);
    TDataLine zeile;
    zeile.SetAsLine(zeilen[0]);
    EXPECT_EQ(zeile.GetData(zeile.DataCount() - 2), QStringLiteral("20020"));
    EXPECT_EQ(zeile.GetData(zeile.DataCount() - 1), ieEmpty) << "no vendor";
    auto k = Partner<TBaseKunde>(QStringLiteral("20020"));
    ASSERT_TRUE(k);
    const int32_t adresse = k->fAdresse_ID;
    {
        // Address and customer are both changed after the export. Without this the later checks
        // would pass even if the import did nothing: the name must go back to "Rund GmbH", while
        // the terms must stay at 21.
        auto a = Adresse(adresse);
        a->SFirmenname_1(QStringLiteral("Geändert"));
        a->GetPB()->Update();
        k = Partner<TBaseKunde>(QStringLiteral("20020"));
        zb21 = Zahlungsbedingung(true, 21);
        k->fZahlungsbed_ID = zb21;
        k->GetPB()->Update();
    }
    {
        auto r = TImpExporterReadFromFile::CreateForInput(datei);
        r->StartReading();
    }
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("adressen.ERR"))));
    // The exported line has to find the stored address again; a higher count would mean that it
    // was added a second time.
    EXPECT_EQ(Adressen(), vorher);
    EXPECT_EQ(Adresse(adresse)->LFirmenname_1(), QStringLiteral("Rund GmbH"));
    k = Partner<TBaseKunde>(QStringLiteral("20020"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->fAdresse_ID, adresse);
    EXPECT_EQ(k->fZahlungsbed_ID, zb21) << "named by its number only, the customer keeps its own fields";
}

} // namespace
