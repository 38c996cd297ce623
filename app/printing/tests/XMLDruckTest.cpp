// Forms with an XML data kind: the registry's proposal of an output, the memory of variable
// values, the formula functions, and the print from the dialog "Auswahl" worked by keys, whose
// XML goes to the chosen output.

#include "app/printing/FXMLDruckenD.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/XMLDruckMgr.h"

#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/Values.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A variable held in memory. It keeps its start value beside the current one, so Init can always
// go back to the beginning, whatever was set in between.
class Variable : public IXMLDruckVariable {
public:
    // speichern says whether the value may be remembered for later prints, versteckt whether the
    // dialog leaves it out. The two are separate, and the tests need a variable with both set.
    Variable(QString name, int typ, QVariant start, bool speichern = true, bool versteckt = false)
        : fName(std::move(name)), fTyp(typ), fStart(std::move(start)), fSpeichern(speichern), fVersteckt(versteckt)
    {
        fWert = fStart;
    }
    QString GetBezeichnung() override { return fName + QLatin1Char(':'); }
    bool GetSpeichern() override { return fSpeichern; }
    bool GetVersteckt() override { return fVersteckt; }
    QString GetName() override { return fName; }
    QVariant GetValue() override { return fWert; }
    int GetVarType() override { return fTyp; }
    // Drops the current value. A value that is to survive a new start must therefore be brought
    // back from outside afterwards.
    void Init() override { fWert = fStart; }
    void SetValue(const QVariant& v) override { fWert = v; }

private:
    QString fName;
    int fTyp;
    QVariant fStart, fWert;
    bool fSpeichern, fVersteckt;
};

// An output that sends nothing anywhere. It counts its calls and keeps the XML and the folder it
// was given, so a test can check what the print handed over, and through ergebnis it can play a
// failure.
class XmlAusgabe : public IXMLDruckAusgabe {
public:
    XmlAusgabe(QString name, QString datenart, bool vorschlag)
        : fName(std::move(name)), fDatenart(std::move(datenart))
    {
        // The order counts: the tax number is the first variable, and the check box for the
        // default follows it directly, which is the way the Tab key goes in the dialog test.
        fVariablen.push_back(std::make_shared<Variable>(QStringLiteral("Steuernummer"), xvString, QString()));
        fVariablen.push_back(std::make_shared<Variable>(kDefaultAusgabe, xvBoolean, vorschlag));
        // May be saved but is hidden, so if its value is not remembered, being hidden is the
        // reason.
        fVariablen.push_back(std::make_shared<Variable>(QStringLiteral("Intern"), xvString, QStringLiteral("x"), true, true));
        // This variable and the next are how the print tells an output where the XML file and the
        // target folder are. They belong to a single print and are therefore neither saved nor
        // shown.
        fVariablen.push_back(std::make_shared<Variable>(kTmpXMLFile, xvString, QString(), false, true));
        fVariablen.push_back(std::make_shared<Variable>(kOutputPath, xvString, QString(), false, true));
    }
    // The file is read during the call, so the checks don't depend on how long the temporary file
    // stays. If it can't be opened, xml is empty and a test looking for its contents fails.
    bool Ausgeben() override
    {
        ++aufrufe;
        QFile f(TXMLDruckMgr::Variable(*this, kTmpXMLFile)->GetValue().toString());
        xml = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        ausgabeOrdner = TXMLDruckMgr::Variable(*this, kOutputPath)->GetValue().toString();
        return ergebnis;
    }
    QString GetBezeichnung() override { return QStringLiteral("Ausgabe ") + fName; }
    QString GetDatenart() override { return fDatenart; }
    QString GetName() override { return fName; }
    std::vector<std::shared_ptr<IXMLDruckVariable>> GetVariablen() override { return fVariablen; }

    int aufrufe = 0;
    bool ergebnis = true;
    QByteArray xml;
    QString ausgabeOrdner;

private:
    QString fName, fDatenart;
    std::vector<std::shared_ptr<IXMLDruckVariable>> fVariablen;
};

// The registry of outputs, the remembered values, the dialog hooks and the export folder are
// global to the program. The fixture sets them up for each test and puts them back, or one test
// would decide the proposals of the next.
class XMLDruck : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), true);
        ListenDruck::InstalliereDruckdienste();
        // Output folders are created below the test's temporary folder and not in the user's
        // export folder. The old path is kept for TearDown.
        vorherExport = std::exchange(ProgExportOrdner, tmp.file(QStringLiteral("export")));
        TXMLDruckVarSaver::Instance().Clear();
    }
    // The hooks must go because their lambdas hold references to local variables of a test that
    // has ended. The outputs are unregistered so that the next test begins with an empty registry,
    // and the database is closed last.
    void TearDown() override
    {
        for (const auto& a : registriert)
            TXMLDruckMgr::Instance().UnRegisterXMLDruckAusgabe(a);
        TXMLDruckVarSaver::Instance().Clear();
        SetXMLDruckDialogHook({});
        SetAusgabeartWahlHook({});
        ProgExportOrdner = vorherExport;
        ListenDruck::EntferneDruckdienste();
        db.Close();
    }
    // Creates an output and registers it. Registration order matters for the proposal, so the
    // order of these calls in a test is part of its case.
    std::shared_ptr<XmlAusgabe> ausgabe(const char* name, const char* datenart, bool vorschlag = false)
    {
        auto a = std::make_shared<XmlAusgabe>(QString::fromLatin1(name), QString::fromLatin1(datenart), vorschlag);
        TXMLDruckMgr::Instance().RegisterXMLDruckAusgabe(a);
        registriert.push_back(a);
        return a;
    }
    // Inserts an XML form of the kind "UVA" and returns it read back by its ID as a TFormular, the
    // type that storing the body and printing work with. Its body is that of the standard form of
    // list 9. Code 4 and the variant "Meldung" are what the dialog test expects to see.
    std::unique_ptr<TFormular> formular()
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                               f.fListen_ID = 9;
                               f.SKategorie_Nr(fkUEL);
                               f.fCode = 4;
                               f.SHerkunft_Nr(fhSpezifisch);
                               f.SVariante(QStringLiteral("Meldung"));
                               // The XML data kind is what makes this an XML form: it selects the
                               // outputs on offer and brings in the XML functions.
                               f.SXMLDatenart(QStringLiteral("UVA"));
                           })->fID;
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(id);
        f->GetPB()->Get(5);
        ListenDruck::SpeichereFormularBody(*f, ReadFormFile(FindStandardForm(9)->file).body);
        return f;
    }
    // InitAll answers with a position in the registry, so an output is compared by its position.
    // An output that is not registered gives the number of outputs and so matches no valid
    // position.
    int index(const std::shared_ptr<XmlAusgabe>& a) const
    {
        const auto& alle = TXMLDruckMgr::Instance().Ausgaben();
        return int(std::find(alle.begin(), alle.end(), a) - alle.begin());
    }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    QString vorherExport;
    std::vector<std::shared_ptr<IXMLDruckAusgabe>> registriert;
};

TEST_F(XMLDruck, TheProposedOutputDefaultThenExactKindThenAllKinds)
{
    // Needs an empty registry, which TearDown of the tests before has left.
    EXPECT_EQ(TXMLDruckMgr::Instance().InitAll(QStringLiteral("UVA")), -1) << "no output, no proposal";
    auto alleArten = ausgabe("alle", "AlleDatenarten");
    EXPECT_EQ(TXMLDruckMgr::Instance().InitAll(QStringLiteral("UVA")), index(alleArten));
    auto erste = ausgabe("erste", "UVA");
    auto zweite = ausgabe("zweite", "UVA");
    // Wants to be the default but is of the kind "ZM", so it must not count when "UVA" is asked
    // for.
    auto fremd = ausgabe("fremd", "ZM", true);
    // Registered last of them all. If the last registration alone decided, it would win over the
    // two outputs of exactly the kind.
    auto alleDanach = ausgabe("alle2", "AlleDatenarten");
    EXPECT_EQ(TXMLDruckMgr::Instance().InitAll(QStringLiteral("UVA")), index(zweite))
        << "the last of exactly the kind before an output for all kinds registered later";
    auto mitVorschlag = ausgabe("dritte", "UVA", true);
    // Comes after the output marked as default. By the rule of the last one of the kind it would
    // be proposed, so the result shows that the default mark goes first.
    auto letzte = ausgabe("vierte", "UVA");
    EXPECT_EQ(TXMLDruckMgr::Instance().InitAll(QStringLiteral("UVA")), index(mitVorschlag))
        << "the output whose _DefaultAusgabe is true";
    EXPECT_EQ(TXMLDruckMgr::Instance().InitAll(QStringLiteral("ZM")), index(fremd));
    EXPECT_EQ(TXMLDruckMgr::Instance().GetItemByName(QStringLiteral("UVA"), QStringLiteral("fremd")), nullptr)
        << "an output of another kind is not found";
    // An output for all kinds is found under any kind asked for, in contrast to "fremd" just
    // above.
    EXPECT_EQ(TXMLDruckMgr::Instance().GetItemByName(QStringLiteral("UVA"), QStringLiteral("alle")), alleArten.get());
}

// A list's factory that brings formula functions of its own, with its manager or (as some lists
// do) only once the form is read.
class MitFunktionen : public IPipelineFactory {
public:
    // Answers for list 9 and returns nullptr for other lists. release() gives the new manager
    // away, so the caller has to own it.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != 9)
            return nullptr;
        auto m = TPipelineMgr::CreateDefault();
        if (!erstNachDemLesen)
            m->SetLibrary(funktionen());
        return m.release();
    }
    // Here the functions arrive late, after the form was read, and replace whatever library the
    // manager has by then. The loading code must still get the XML functions in front of them.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        if (listenId == 9 && erstNachDemLesen)
            m->SetLibrary(funktionen());
        return false;
    }
    bool erstNachDemLesen = false;

private:
    // A library with one function that ignores its argument and returns a fixed text, so a result
    // "aus der Liste" can have come from nowhere else.
    static std::shared_ptr<TLibrary> funktionen()
    {
        auto lib = std::make_shared<TLibrary>();
        lib->AddSimpleFunction(QStringLiteral("Listenwert"), ftString, 1, ftsString,
                               [](TValueList&) { return TValueString::CreateAsCopy(QStringLiteral("aus der Liste")); });
        return lib;
    }
};

// The XML functions come before the functions the list's factory gave the form, also when the
// factory gives them only after the form was read, and every formula finds both again.
TEST_F(XMLDruck, TheXMLFunctionsComeBeforeTheFactorysOwnForEveryFormula)
{
    auto fabrik = std::make_shared<MitFunktionen>();
    // Factories are registered for the whole program, so the guard below removes this one again
    // even when an ASSERT ends the test early.
    TPipelineFactory::AddFactory(fabrik);
    const auto weg = qScopeGuard([&] { TPipelineFactory::RemoveFactory(fabrik); });
    auto a = ausgabe("erste", "UVA");
    TXMLDruckMgr::Variable(*a, QStringLiteral("Steuernummer"))->SetValue(QStringLiteral("99/123"));
    std::unique_ptr<TFormular> f = formular();
    // Runs the same checks for both moments at which the factory may hand over its functions. The
    // flag is switched on the registered object itself, so it applies from the next load on.
    for (bool spaeter : {false, true}) {
        SCOPED_TRACE(spaeter);
        fabrik->erstNachDemLesen = spaeter;
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
        TXMLDruckLibrary* lib = ListenDruck::XMLLibrary(*m);
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(m->Library(), lib) << "the XML functions first";
        // Names the output whose variables XMLVariable reads. Without it the function would not
        // know which of the registered outputs is meant.
        lib->Ausgabeart = QStringLiteral("erste");
        // Repeated because evaluating a formula may disturb the chain of libraries: each round
        // needs both functions, singly and together in one formula. The joined text "aus der
        // Liste99/123" needs both within a single evaluation.
        for (int mal = 0; mal < 3; ++mal) {
            EXPECT_EQ(m->Evaluate(QStringLiteral("Listenwert('a')"), nullptr), QStringLiteral("aus der Liste")) << mal;
            EXPECT_EQ(m->Evaluate(QStringLiteral("XMLVariable('Steuernummer')"), nullptr), QStringLiteral("99/123")) << mal;
            EXPECT_EQ(m->Evaluate(QStringLiteral("Listenwert('a') + XMLVariable('Steuernummer')"), nullptr),
                      QStringLiteral("aus der Liste99/123")) << mal;
        }
        // A form without XML data kind keeps the factory's functions alone.
        std::unique_ptr<TPipelineMgr> ohne = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
        EXPECT_EQ(ListenDruck::XMLLibrary(*ohne), nullptr);
        EXPECT_EQ(ohne->Evaluate(QStringLiteral("Listenwert('a')"), nullptr), QStringLiteral("aus der Liste"));
    }
}

TEST_F(XMLDruck, RememberedValuesComeBackHiddenOnesNever)
{
    auto a = ausgabe("erste", "UVA");
    auto steuernummer = TXMLDruckMgr::Variable(*a, QStringLiteral("Steuernummer"));
    auto intern = TXMLDruckMgr::Variable(*a, QStringLiteral("Intern"));
    // Comes before the values are set, because it puts the variables back to their start values
    // and would wipe out what is typed below.
    TXMLDruckMgr::Instance().InitAll(QStringLiteral("UVA"));
    steuernummer->SetValue(QStringLiteral("12 345/6789"));
    intern->SetValue(QStringLiteral("geändert"));
    XMLVariablenMerken(QStringLiteral("UVA"));
    // Resets the variables and then brings back the remembered values, so the tax number seen next
    // comes from the memory and not from the assignment above.
    TXMLDruckMgr::Instance().InitAll(QStringLiteral("UVA"));
    EXPECT_EQ(steuernummer->GetValue().toString(), QStringLiteral("12 345/6789")) << "the first variable too";
    EXPECT_EQ(intern->GetValue().toString(), QStringLiteral("x")) << "a hidden variable starts anew";
    // Intern allows saving, yet nothing was stored for it: hidden variables are already left out
    // when values are remembered and not merely when they are read back.
    EXPECT_TRUE(TXMLDruckVarSaver::Instance().GetValue(QStringLiteral("UVA"), *intern).isNull());

    // By type: a Boolean as "1"/"0", a small integer cut to its type.
    struct Fall {
        int typ;
        QVariant wert, erwartet;
    };
    // Values too large are cut to the low bits of their type without an error: 70000 - 65536 =
    // 4464 for the 16-bit integer, 300 - 256 = 44 for the byte.
    for (const Fall& c : {Fall {xvBoolean, true, true}, Fall {xvBoolean, false, false}, Fall {xvSmallint, 70000, int(int16_t(70000))},
                          Fall {xvByte, 300, 300 & 0xFF}, Fall {xvString, QStringLiteral("a"), QStringLiteral("a")}}) {
        Variable v(QStringLiteral("v%1").arg(c.typ), c.typ, QVariant());
        // Stored and read back at once through the same variable, so the value has to survive both
        // conversions. false follows true under the same name and must replace it.
        TXMLDruckVarSaver::Instance().SetValue(QStringLiteral("UVA"), v, c.wert);
        EXPECT_EQ(TXMLDruckVarSaver::Instance().GetValue(QStringLiteral("UVA"), v), c.erwartet) << c.typ;
    }
}

TEST_F(XMLDruck, TheFormsFormulasReadTheVariablesAndCleanAccountNumbers)
{
    auto a = ausgabe("erste", "UVA");
    TXMLDruckMgr::Variable(*a, QStringLiteral("Steuernummer"))->SetValue(QStringLiteral("99/123"));
    std::unique_ptr<TFormular> f = formular();
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
    TXMLDruckLibrary* lib = ListenDruck::XMLLibrary(*m);
    ASSERT_NE(lib, nullptr) << "an XML form gets the XML functions";
    // The library takes its data kind from the form when it is loaded. The output's name is set by
    // the caller, as the next step does here.
    EXPECT_EQ(lib->Datenart, QStringLiteral("UVA"));
    lib->Ausgabeart = QStringLiteral("erste");
    struct {
        const char* formel;
        const char* erwartet;
    } const faelle[] = {
        {"XMLVariable('Steuernummer')", "99/123"},
        {"XMLVariable('GibtEsNicht')", ""},
    };
    // An unknown variable gives an empty text and not an error, so a form can still be printed
    // with an output that lacks the variable.
    for (const auto& c : faelle)
        EXPECT_EQ(m->Evaluate(QString::fromLatin1(c.formel), nullptr), QString::fromLatin1(c.erwartet)) << c.formel;
    EXPECT_EQ(m->Evaluate(QStringLiteral("XMLVariable('Steuernummer') + '!'"), nullptr), QStringLiteral("99/123!"))
        << "the library is put in place again for every formula";
    // The name of the output is looked up at each evaluation, so changing it takes effect on the
    // manager already loaded.
    lib->Ausgabeart = QStringLiteral("keine");
    EXPECT_EQ(m->Evaluate(QStringLiteral("XMLVariable('Steuernummer')"), nullptr), QString()) << "no such output";
    std::unique_ptr<TPipelineMgr> ohne = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    EXPECT_EQ(ListenDruck::XMLLibrary(*ohne), nullptr);
    // Without the XML library the function's name is unknown. Evaluate reports that as a text
    // beginning with "#Fehler", so the caller has to look at the result.
    EXPECT_TRUE(ohne->Evaluate(QStringLiteral("XMLVariable('Steuernummer')"), nullptr).startsWith(QStringLiteral("#Fehler")))
        << "other forms have no XML functions";

    // The library's own functions, called as a formula calls them.
    TXMLDruckLibrary eigene;
    // Looks the function up by name and calls it directly, so that its exceptions reach the test
    // and are not turned into an error text. release() hands each argument over to the list p. As
    // EXPECT doesn't stop a lambda with a return value, d is tested once more before the call.
    auto rufe = [&](const char* name, std::vector<std::unique_ptr<TValue>> args) {
        const TFunctionDescriptor* d = eigene.IsInFuncList(QString::fromLatin1(name));
        EXPECT_NE(d, nullptr) << name;
        TValueList p(TValue::StaticClass());
        for (auto& a : args)
            p.Add(a.release());
        return d ? d->fOnCalculate(p)->GetAsString() : QString();
    };
    // Builds an argument list with one text. It has to use push_back, since unique_ptr can't be
    // copied out of an initializer list.
    auto text = [](const char* t) {
        std::vector<std::unique_ptr<TValue>> v;
        v.push_back(TValueString::CreateAsCopy(QString::fromLatin1(t)));
        return v;
    };
    EXPECT_EQ(rufe("KtoNrBereinigen", text("AT 12-34/56.78x")), QStringLiteral("AT12345678x"))
        << "blanks, hyphens, slashes and points go, everything else stays";
    struct Fehler {
        const char* funktion;
        const char* meldung;
    };
    // Each function numbers its checks in the message: 1 for a wrong count of arguments, 2 for an
    // argument of the wrong type.
    for (const Fehler& c : {Fehler {"KtoNrBereinigen", "XMLDruckLibrary.TVeltaraLibrary.KtoNRBereinigen"},
                            Fehler {"XMLVariable", "XMLDruckLibrary.TVeltaraLibrary.FuncXMLVariable"}}) {
        std::vector<std::unique_ptr<TValue>> zwei = text("a");
        zwei.push_back(TValueString::CreateAsCopy(QStringLiteral("b")));
        std::vector<std::unique_ptr<TValue>> zahl;
        zahl.push_back(TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 5));
        // The pairs hold pointers because the lists can't be copied. Each list is moved away in
        // its call and built again for the next function.
        for (auto [args, nr] : {std::pair {&zwei, 1}, std::pair {&zahl, 2}}) {
            try {
                rufe(c.funktion, std::move(*args));
                // Reached only when the call returned normally, which is itself the failure here.
                ADD_FAILURE() << c.funktion << " " << nr;
            } catch (const EAssertionFailed& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("%1 %2").arg(QLatin1String(c.meldung)).arg(nr));
            }
        }
    }
}

// A batch without dialog takes the proposed output and tells its owner; each document goes to it.
TEST_F(XMLDruck, ABatchWithoutDialogPrintsToTheProposedOutput)
{
    ausgabe("erste", "UVA");
    auto vorschlag = ausgabe("zweite", "UVA", true);
    std::unique_ptr<TFormular> f = formular();
    // Rows made by hand take the place of a database query: the one field "Name" with one row. A
    // cell belongs to the field at the same position.
    ListenDruck::TUebersichtsDaten daten;
    daten.felder = QStringList {QStringLiteral("Name")};
    daten.zeilen = {{QStringLiteral("Huber KG")}};
    ListenDruck::TStapelDruckMgr stapel;
    // Only the address is passed on, so daten must live until Ausfuehren is done.
    stapel.customPrintOptions = &daten;
    QString gemeldet;
    // Reads the output's name inside the callback, so the later check shows that the proposal was
    // already entered when the owner was told.
    stapel.OnUpdateXMLAusgabe = [&](ListenDruck::TStapelDruckMgr& s) { gemeldet = s.DI()->XMLAusgabe; };
    stapel.VorbereitenOhneDlg(f.get(), 9, false, dmDatei, 1);
    EXPECT_EQ(stapel.DI()->XMLAusgabe, QStringLiteral("zweite"));
    EXPECT_EQ(gemeldet, QStringLiteral("zweite"));
    // One document means one call of the proposed output. "erste" is of the same kind and stands
    // before it, but has no default mark.
    EXPECT_TRUE(stapel.Ausfuehren(nullptr, nullptr, 1));
    EXPECT_EQ(vorschlag->aufrufe, 1);
    EXPECT_TRUE(vorschlag->xml.contains("Huber KG"));
}

// The print of an XML form from the program's dialog step: the dialog "Auswahl" offers the
// outputs of its kind, F4 opens the list, the variables are typed, "&Weiter" (Alt+W) goes on, and
// the chosen output receives the XML of the form's data; its values are remembered.
TEST_F(XMLDruck, TheDialogChoosesTheOutputByKeysAndTheOutputGetsTheXML)
{
    // Proposed at first, so the change to the second output must come from the keys and not from
    // the default.
    auto erste = ausgabe("erste", "UVA", true);
    auto zweite = ausgabe("zweite", "UVA");
    ausgabe("fremd", "ZM");
    std::unique_ptr<TFormular> f = formular();
    ListenDruck::TUebersichtsDaten daten;
    daten.felder = QStringList {QStringLiteral("Kontonummer"), QStringLiteral("Name")};
    daten.zeilen = {{200001, QStringLiteral("Huber KG")}, {200002, QStringLiteral("Maier OG")}};

    int gezeigt = 0;
    // Plays the user in the list of outputs. It runs inside the other hook, when F4 is pressed
    // there, so it must be set before the print starts.
    SetAusgabeartWahlHook([&](TfmAusgabeartB& wahl) {
        ++gezeigt;
        EXPECT_EQ(wahl.windowTitle(), QStringLiteral("Ausgabearten"));
        EXPECT_EQ(wahl.lvAusgabearten->topLevelItemCount(), 2) << "the outputs of the form's kind";
        wahl.show();
        // Focus and key presses need an active window. Nothing else makes this one active in a
        // test.
        QApplication::setActiveWindow(&wahl);
        wahl.lvAusgabearten->setFocus();
        // The list opens with the current output, the first one, so one step down reaches
        // "zweite". Return accepts it and closes the list.
        QTest::keyClick(wahl.lvAusgabearten, Qt::Key_Down);
        QTest::keyClick(wahl.lvAusgabearten, Qt::Key_Return);
        return wahl.result() == QDialog::Accepted;
    });
    // Plays the user in the main dialog. The return value decides whether the print goes on.
    SetXMLDruckDialogHook([&](TfmXMLDruckenD& dlg) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Auswahl"));
        EXPECT_EQ(dlg.edAusgabeart->text(), QStringLiteral("Ausgabe erste")) << "the proposed output";
        EXPECT_EQ(dlg.edDruckformular->text(), QStringLiteral("4"));
        EXPECT_EQ(dlg.edDruckformular_Bezeichnung->text(), QStringLiteral("Meldung"));
        EXPECT_EQ(dlg.edDruckformularHerkunft->text(), QStringLiteral("Spezifisch"));
        dlg.edAusgabeart->setFocus();
        QTest::keyClick(dlg.edAusgabeart, Qt::Key_F4);
        // The list closed: the dialog is the active window again.
        QApplication::processEvents();
        QApplication::setActiveWindow(&dlg);
        // The list has opened and closed during the F4 key press, so its hook has already run by
        // now.
        EXPECT_EQ(gezeigt, 1);
        EXPECT_EQ(dlg.edAusgabeart->text(), QStringLiteral("Ausgabe zweite"));
        EXPECT_EQ(dlg.VarGui().Control(QStringLiteral("Intern")), nullptr) << "a hidden variable has no control";
        // Controls are found by the name of their variable, and the variable's type decides their
        // class: a line edit for text, a check box for a Boolean.
        auto* ed = qobject_cast<QLineEdit*>(dlg.VarGui().Control(QStringLiteral("Steuernummer")));
        auto* cb = qobject_cast<QCheckBox*>(dlg.VarGui().Control(kDefaultAusgabe));
        EXPECT_TRUE(ed && cb);
        // An ASSERT can't be used in a lambda that returns bool, so the hook leaves by hand before
        // it would use a null pointer.
        if (!ed || !cb)
            return false;
        ed->setFocus();
        QTest::keyClicks(ed, QStringLiteral("12/345"));
        QTest::keyClick(ed, Qt::Key_Tab);
        EXPECT_TRUE(cb->hasFocus());
        // Ticking the default for "zweite" must take it away from "erste", or two outputs of one
        // kind would claim the proposal.
        QTest::keyClick(cb, Qt::Key_Space);
        EXPECT_TRUE(cb->isChecked());
        EXPECT_FALSE(TXMLDruckMgr::Variable(*erste, kDefaultAusgabe)->GetValue().toBool())
            << "one proposed output of the kind";
        // Enter in a field is "&Weiter", the dialog's default button.
        ed->setFocus();
        QTest::keyClick(ed, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        return dlg.result() == QDialog::Accepted;
    });
    // Starts with the preview switched on, so the check after the print can see that printing an
    // XML form switched it off. The variable is changed by the call.
    bool bildschirm = true;
    TDruckmedium medium = dmDrucker;
    EXPECT_TRUE(ListenDruck::DruckeMitDialog(f.get(), 9, nullptr, bildschirm, medium, 1, &daten));
    EXPECT_EQ(erste->aufrufe, 0);
    ASSERT_EQ(zweite->aufrufe, 1);
    EXPECT_TRUE(zweite->xml.contains("Huber KG")) << zweite->xml.toStdString();
    EXPECT_TRUE(zweite->xml.contains("Maier OG"));
    // The folder given to the output lies below the export folder, which SetUp has moved into the
    // temporary folder.
    EXPECT_TRUE(zweite->ausgabeOrdner.startsWith(ProgExportOrdner));
    EXPECT_TRUE(zweite->ausgabeOrdner.contains(QStringLiteral("FBFON")));
    EXPECT_FALSE(bildschirm) << "an XML print never goes to the preview";

    // The values typed are there for the next dialog of the run.
    EXPECT_EQ(TXMLDruckMgr::Instance().InitAll(QStringLiteral("UVA")), index(zweite));
    EXPECT_EQ(TXMLDruckMgr::Variable(*zweite, QStringLiteral("Steuernummer"))->GetValue().toString(), QStringLiteral("12/345"));

    // A failing output is a failed print; cancelling prints nothing.
    zweite->ergebnis = false;
    // This time the dialog opens with "zweite" already proposed, so Alt+W can go on at once
    // without choosing.
    SetXMLDruckDialogHook([](TfmXMLDruckenD& dlg) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.edAusgabeart->setFocus();
        QTest::keyClick(dlg.edAusgabeart, Qt::Key_W, Qt::AltModifier);
        QTest::qWait(250); // a mnemonic clicks its button after the click animation
        return dlg.result() == QDialog::Accepted;
    });
    EXPECT_FALSE(ListenDruck::DruckeMitDialog(f.get(), 9, nullptr, bildschirm, medium, 1, &daten));
    // The output was called and refused: the count goes up although the print reports failure.
    // After the cancelled dialog below it stays at 2.
    EXPECT_EQ(zweite->aufrufe, 2);
    SetXMLDruckDialogHook([](TfmXMLDruckenD& dlg) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.edAusgabeart->setFocus();
        // Escape rejects the dialog. The print must end before any output is called and report
        // that nothing was printed.
        QTest::keyClick(dlg.edAusgabeart, Qt::Key_Escape);
        return dlg.result() == QDialog::Accepted;
    });
    EXPECT_FALSE(ListenDruck::DruckeMitDialog(f.get(), 9, nullptr, bildschirm, medium, 1, &daten));
    EXPECT_EQ(zweite->aufrufe, 2);
}

} // namespace
