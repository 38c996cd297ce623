/*
 * Builds the data a banking test starts from and offers helpers that add to it. SetUp copies the
 * schemas into a temporary installation, points the program's global folders there and creates the
 * currency, nations, company, banks and house banks, each needing ids of those before it; TearDown
 * puts the folders back. A test then creates partners and a run and joins them with zeile, which
 * adds an open item and a detail for each amount. The helpers pass ids instead of open records, so
 * later changes read the record again by its id. Counters shared by the helpers keep names and
 * numbers apart within one test.
 */
#pragma once
// A client with an Austrian and a German house bank, vendors and customers with bank connections,
// and an installation folder whose schema folder holds the public SEPA schemas; the program's
// start is installed as for every window test. Runs are created as records.

#include "app/masterdata/tests/StammFenster.h"

#include "app/banking/SepaMgr.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "tests/XmlWerte.h"

namespace banktest {

// The public schemas the tests validate against (read in place, copied into the test's folder).
inline const QString kSchemaQuelle = QStringLiteral("/work/shared/testdata/sepa-xsd/AbcAeffchen-Sephpa");

// The texts of the elements an XPath names in a written file; the file's default namespace is
// the prefix "s".
inline QStringList Werte(const QString& datei, const QString& xpath) { return qktest::XmlWerte(datei, xpath); }

class BankingFixture : public stammtest::StammFenster {
protected:
    // The order matters: the base class first, then the folders, then the records. A failing
    // ASSERT leaves this method at once; the test body is then skipped, but TearDown still runs.
    void SetUp() override
    {
        StammFenster::SetUp();
        ASSERT_NE(systemInfo, nullptr);
        installation = tmp.file(QStringLiteral("inst"));
        const QString schemas = installation + QStringLiteral("/FBXML/SEPA");
        ASSERT_TRUE(QDir().mkpath(schemas));
        // QFile::copy does not overwrite and answers false when the target exists, so the schema
        // folder has to be new for each test.
        for (const QString& f : QDir(kSchemaQuelle).entryList({QStringLiteral("*.xsd")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(kSchemaQuelle).filePath(f), QDir(schemas).filePath(f)));
        // The Swiss payment standard's schema lies beside the others.
        const QString schweiz = QStringLiteral("/work/shared/testdata/sepa-xsd/salesking-sepa_king/schema/pain.001.001.03.ch.02.xsd");
        // For the same reason the Swiss file must not share its name with one copied above.
        ASSERT_TRUE(QFile::copy(schweiz, QDir(schemas).filePath(QStringLiteral("pain.001.001.03.ch.02.xsd"))));
        // The installation's folders as the program's start sets them: bank files and schemas
        // are found below its base folder.
        basisVorher = std::exchange(ProgBasisOrdnerINST, installation + u'/');
        // std::exchange sets the new folder and hands back the old one for TearDown. datei()
        // builds its paths on this same Export folder, so the two must be changed together.
        exportVorher = std::exchange(ProgExportOrdner, installation + QStringLiteral("/Export/"));
        // The euro's id has to be known before the first line is made, because zeile falls back to
        // it.
        eur = MandantMitEuro(waehrungen);
        at = nation("AT", lrOesterreich);
        de = nation("DE", lrDeutschland);
        // The company is an existing record under key 0, which is read, changed and written back,
        // not inserted.
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4});
        f.SetKeyID(0);
        f.GetPB()->Curr();
        f.SName_1(QStringLiteral("Muster Handels GmbH"));
        f.SStrasse(QStringLiteral("Ringstraße 1"));
        f.SPlz(QStringLiteral("1010"));
        f.SOrt(QStringLiteral("Wien"));
        f.fNation_ID = at;
        f.GetPB()->Update();
        // Called after the Update, so that the company data are built from the saved name, address
        // and nation; whoever changes the company record later has to call it again, as aghZahlung
        // does.
        CreateFirmenStamm();
        // The banks come before the house banks, which store the bank's id. The house banks' codes
        // 1 and 2 come back in the file names that datei() builds.
        bankAT = bank(1, at, "AT", "GIBAATWWXXX");
        bankDE = bank(2, de, "DE", "COBADEFFXXX");
        hbAT = hausbank(1, at, bankAT, "AT611904300234573201");
        hbDE = hausbank(2, de, bankDE, "DE89370400440532013000");
    }

    // The folders are globals of the process, so without this the next test would start with paths
    // into this test's folder. The base class comes last, in reverse of SetUp.
    void TearDown() override
    {
        ProgBasisOrdnerINST = basisVorher;
        ProgExportOrdner = exportVorher;
        FreeMandantInland();
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }

    int32_t nation(const char* iso, TLandesregel lr)
    {
        // Insert runs the function on a new record to fill it and stores it; the helpers hand on
        // just the id. The ISO code serves as code and name alike, and the rule is stored as the
        // nation's internal assignment number.
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
                   n.SCode(QString::fromLatin1(iso));
                   n.SISO_Code(QString::fromLatin1(iso));
                   n.SBezeichnung(QString::fromLatin1(iso));
                   n.SInterne_Zuordnung_Nr(lr);
                   n.fAktiv = true;
               })->fID;
    }
    // A further currency, at the rate 1.
    static int32_t waehrung(int code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseWaehrung>([&](TBaseWaehrung& w) {
                   w.fCode = code;
                   w.SBezeichnung(QString::fromLatin1(name));
                   w.fAnkaufskurs = 1;
                   w.fVerkaufskurs = 1;
               })->fID;
    }
    static int32_t bank(int code, int32_t nationID, const char* iso, const char* bic)
    {
        // The nation is stored twice, by id and by code, and nothing here compares the two: the
        // caller passes a matching pair.
        return qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
                   b.fCode = code;
                   b.fNation_ID = nationID;
                   b.SNation_Code(QString::fromLatin1(iso));
                   b.SSwiftcode(QString::fromLatin1(bic));
                   b.SBezeichnung_1(QStringLiteral("Bank ") + QString::number(code));
               })->fID;
    }
    static int32_t hausbank(int code, int32_t nationID, int32_t bankID, const char* iban)
    {
        // Settings shared by all house banks of the tests; a test that needs others changes the
        // stored record through hausbankAendern.
        return qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                   h.fCode = code;
                   h.SMatchcode(QStringLiteral("HB%1").arg(code));
                   h.fNation_ID = nationID;
                   h.fBank_ID = bankID;
                   h.SIBAN(QString::fromLatin1(iban));
                   h.SLfd_Nummer(QStringLiteral("041"));
                   h.fSEPA_BIC_Verwenden = true;
                   h.fZahlungsliste_Ueb = false;
               })->fID;
    }
    static void hausbankAendern(int32_t id, const std::function<void(TBaseHausbank&)>& f)
    {
        // Reads the whole record before f changes it, so that fields f does not touch keep their
        // values in the Update. The record ends with the call, so f must not keep the reference.
        TBaseHausbank h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        f(h);
        h.GetPB()->Update();
    }
    static std::unique_ptr<TBaseHausbank> hausbankLesen(int32_t id)
    {
        // The same steps as lesen; the caller owns the record.
        auto h = std::make_unique<TBaseHausbank>();
        h->GetPB()->SetStatusFilter({4});
        h->SetKeyID(id);
        h->GetPB()->Curr();
        return h;
    }

    // A partner (vendor or customer) with one bank connection; answers the account id and the
    // connection in verbindung.
    struct TPartner {
        // The ids that a line of a run needs: the account and the bank connection it pays to or
        // collects from.
        int32_t konto = 0;
        int32_t verbindung = 0;
        // Decides in zeile whether the open items are booked as a customer's or a vendor's.
        bool kunde = false;
    };
    TPartner partner(const QString& name, bool kunde, int32_t nationID, int32_t bankID, const QString& iban,
                     const QString& eigeneNummer = QString(), TKontoverbindung art = kvSwift)
    {
        // Counted before use and shared by customers and vendors: a vendor made first gets address
        // A1 and account 33001, a customer after it A2 and 20002.
        ++partnerNr;
        auto a = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SNummer(QStringLiteral("A%1").arg(partnerNr));
            // The first three letters in capitals and the count, such as SUB2 for "Sub Bau GmbH"
            // as the second partner; the count keeps equal beginnings apart.
            r.SMatchcode(name.left(3).toUpper() + QString::number(partnerNr));
            r.SFirmenname_1(name);
            r.SStrasse(QStringLiteral("Gasse %1").arg(partnerNr));
            r.SPlz(QStringLiteral("8010"));
            r.SOrt(QStringLiteral("Graz"));
            r.fNation_ID = nationID;
        });
        // The customer or vendor record and the account below must carry the same number.
        const QString ktonr = QString::number((kunde ? 20000 : 33000) + partnerNr);
        if (kunde)
            qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
                k.fAdresse_ID = a->fID;
                k.SKtonr(ktonr);
                k.SEig_Lieferanten_Nr(eigeneNummer);
            });
        else
            qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& l) {
                l.fAdresse_ID = a->fID;
                l.SKtonr(ktonr);
                l.SEig_Kundennummer(eigeneNummer);
            });
        TPartner p;
        p.kunde = kunde;
        // The account names the address twice, once in general and once as that of its customer or
        // its vendor; the other of these two fields stays unset.
        p.konto = qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
                      k.SKtonr(ktonr);
                      k.SKontoart_Nr(kunde ? kaKundenkonto : kaLieferantenkonto);
                      k.fAdresse_ID = a->fID;
                      (kunde ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID) = a->fID;
                  })->fID;
        // The connection belongs to the address, not to the account. Mandate reference and date
        // are set for vendors too, so a partner of either kind has them in a collection run.
        p.verbindung = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& v) {
                           v.fAdresse_ID = a->fID;
                           v.fCode = 1;
                           v.fNation_ID = nationID;
                           v.fBank_ID = bankID;
                           v.SBankkonto(iban);
                           v.SKontoverbindung_Nr(art);
                           v.SBankkontoeingabeart_Nr(beIBAN);
                           v.SSEPA_Mandatsreferenz(QStringLiteral("MANDAT-%1").arg(partnerNr));
                           v.SSEPA_MandatDatum(TDateTime::FromDate(QDate(2024, 5, 2)));
                       })->fID;
        return p;
    }

    // Changes the vendor of an account; answers its address id.
    static int32_t lieferantAendern(int32_t kontoID, const std::function<void(TBaseLieferant&)>& f)
    {
        // The vendor is found by its address, not by its account, so the account is read first to
        // get the address id. With a function that does nothing this serves as a lookup from
        // account to address, which aghZahlung and aghUID use.
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyAdresseID(k.fAdresse_ID);
        l.GetPB()->Curr();
        f(l);
        l.GetPB()->Update();
        return k.fAdresse_ID;
    }

    // A contractor's line in the run and the company's payment of its share to the social-insurance
    // vendor, split off it (employer number 123456, the tax office's VAT id ATU 12.345-678; the
    // contractor has employer number 987654, and no VAT id yet).
    struct TAGH {
        // The social-insurance vendor (gkk) and the contractor (sub), with the contractor's line
        // (zs) and the insurance's line (zg) in the run.
        TPartner gkk, sub;
        int32_t zs = 0, zg = 0;
    };
    TAGH aghZahlung(int32_t laufID)
    {
        TAGH a;
        a.gkk = partner(QStringLiteral("Gesundheitskasse"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
        a.sub = partner(QStringLiteral("Sub Bau GmbH"), false, at, bankAT, QStringLiteral("AT611904300234573201"));
        // The company refers to this vendor by its address id, while the partner holds the account
        // id, hence the empty change.
        const int32_t gkkAdresse = lieferantAendern(a.gkk.konto, [](TBaseLieferant&) { });
        lieferantAendern(a.sub.konto, [](TBaseLieferant& r) { r.SDienstgebernummer(QStringLiteral("987654")); });
        const int32_t hf = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) {
                               h.SUID_Nummer(QStringLiteral("ATU 12.345-678"));
                           })->fID;
        // Read again from the store, so that the name and address written by SetUp survive the
        // Update.
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4});
        f.SetKeyID(0);
        f.GetPB()->Curr();
        f.fGKKLieferant_ID = gkkAdresse;
        f.fHausfinanzamt_ID = hf;
        f.SDienstgebernummer(QStringLiteral("123456"));
        f.GetPB()->Update();
        // Rebuilds the company data that SetUp made before the vendor, the tax office and the
        // employer number were set.
        CreateFirmenStamm();
        // The contractor's line comes first and so has the lower line number. Each line has a
        // single amount, so it has exactly one detail for the link below.
        a.zs = zeile(laufID, a.sub, {"1000"});
        a.zg = zeile(laufID, a.gkk, {"200"});
        // Takes the id out while the record read for it still exists; the temporary ends with the
        // statement. The line must have a detail.
        auto erstes = [](int32_t zeileID) { return lesen<TZahlungsverkehrZeile>(zeileID)->LZahlungsZeileDetails_ID()->fID; };
        auto d = lesen<TZahlungsZeileDetail>(erstes(a.zg));
        // This link marks the 200 as split off the contractor's 1000. It is held by the
        // insurance's detail and points to the contractor's, so both lines must exist before.
        d->fGKKOrigZVZD_ID = erstes(a.zs);
        d->GetPB()->Update();
        return a;
    }
    // The contractor's VAT id, as a record of its address.
    void aghUID(const TAGH& a)
    {
        const int32_t adr = lieferantAendern(a.sub.konto, [](TBaseLieferant&) { });
        // The VAT id record needs the address, and the vendor then needs the id of that record,
        // hence the two passes over the vendor. The second reads it anew and keeps the employer
        // number.
        const int32_t uid = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                                u.fAdresse_ID = adr;
                                u.SUID_Nummer(QStringLiteral("ATU-9999/9999"));
                            })->fID;
        lieferantAendern(a.sub.konto, [&](TBaseLieferant& r) { r.fAdresse_UIDNR_ID = uid; });
    }

    int32_t lauf(int32_t hausbankID, TZVModus modus, TZV_Zahlart art, const QString& name = QStringLiteral("Lauf"))
    {
        // A run without lines. Its mode later decides in zeile whether a detail gets a movement or
        // a dunning amount.
        return qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& z) {
                   z.SBezeichnung(name);
                   z.SDatum(TDateTime::Today());
                   z.SZahlungsverkehrModus_Nr(modus);
                   z.SZV_Zahlart_Nr(art);
                   z.SStatus_Nr(zsGedruckt);
                   z.fHausbank_ID = hausbankID;
               })->fID;
    }

    // A line of the run for the partner paying (or collecting) the amounts, one open item each.
    int32_t zeile(int32_t laufID, const TPartner& p, std::initializer_list<const char*> betraege,
                  const QString& sequenz = QString(), const QString& glaeubiger = QString(), int32_t waehrung = 0)
    {
        // 0 stands for the euro: a default argument cannot name the member eur, which differs from
        // object to object.
        if (!waehrung)
            waehrung = eur;
        const int32_t id = leereZeile(laufID, p, waehrung, sequenz, glaeubiger);
        // The mode is read from the stored run, so callers need to pass nothing but its id.
        const bool mahnung = lesen<TZahlungsverkehr>(laufID)->LZahlungsverkehrModus_Nr() == zvMahnung;
        for (const char* b : betraege) {
            // The open item itself carries no amount; that is put into its movement or, for a
            // dunning run, into the detail.
            auto op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) {
                o.fKonto_ID = p.konto;
                o.SKontoart_Nr(p.kunde ? kaKundenkonto : kaLieferantenkonto);
                // detail and mahnDetail raise the same counter once more, so the items of a test
                // are named R1, R3, R5 and so on, not R1, R2, R3.
                o.SOP_Nummer(QStringLiteral("R%1").arg(++opNr));
                o.SOP_Datum(TDateTime::FromDate(QDate(2024, 12, 1)));
                o.fWaehrung_ID = waehrung;
            });
            if (mahnung)
                mahnDetail(id, op->fID, Currency::FromString(QString::fromLatin1(b)));
            else
                detail(id, op->fID, Currency::FromString(QString::fromLatin1(b)), waehrung);
        }
        return id;
    }
    // A line of the run without open items.
    int32_t leereZeile(int32_t laufID, const TPartner& p, int32_t waehrung, const QString& sequenz = QString(),
                       const QString& glaeubiger = QString())
    {
        return qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
                   l.fZahlungsverkehr_ID = laufID;
                   l.fKonto_ID = p.konto;
                   l.fWaehrung_ID = waehrung;
                   l.fAdresse_Bank_ID = p.verbindung;
                   // The line count runs through all runs of a test, so a second run does not
                   // start at 1 again.
                   l.fZeilennummer = ++zeilenNr;
                   l.SSortierung(QStringLiteral("%1").arg(zeilenNr, 6, 10, QLatin1Char('0')));
                   l.SSEPA_SequenceType(sequenz);
                   l.SSEPA_GlaeubigerIdent(glaeubiger);
               })->fID;
    }
    // The line pays (or collects) the amount of the open item: its proposed movement and detail.
    void detail(int32_t zeileID, int32_t opID, Currency betrag, int32_t waehrung)
    {
        // The movement has the opposite sign of the amount: paying 200 is stored as -200. The
        // base, euro and foreign amounts are the same number, without conversion.
        const Currency bewegung = Currency() - betrag;
        // Inserted before the detail, which stores the movement's id.
        auto mv = qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& m) {
            m.fOPHeader_ID = opID;
            m.fWaehrung_1_ID = waehrung;
            m.SWaehrung_Auto_Nr(aeNicht);
            m.fBetrag = bewegung;
            m.fBetrag_Euro = bewegung;
            m.fBetrag_Fremd = bewegung;
            m.SBuchvorgang_Nr(bvZahlung);
            m.SOP_Bearbeitung_Nr(opAusgleich);
            m.SZahlungsstatus_Nr(zsVorschlag);
            m.fFindIt = ++opNr;
        });
        qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = zeileID;
            d.fOP_Header_ID = opID;
            d.fOP_Bewegung_ID = mv->fID;
        });
    }

    // A dunning line moves no money: its detail holds the amount it dunns, at the first level.
    // The count goes on as a movement's would, so items keep the numbers of a payment line's.
    void mahnDetail(int32_t zeileID, int32_t opID, Currency betrag)
    {
        // Nothing here uses the number, but without this step the second item of a dunning line
        // would be R2 instead of R3.
        ++opNr;
        qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = zeileID;
            d.fOP_Header_ID = opID;
            // Stored with the sign it was given, unlike the movement of a payment.
            d.fMahnbetrag = betrag;
            d.fMahnstufe = 1;
        });
    }

    template <class R>
    static std::unique_ptr<R> lesen(int32_t id)
    {
        // The caller owns the record. In a chain such as lesen<R>(id)->field it ends with the
        // statement, so take values from it there, not pointers into it.
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4});
        r->SetKeyID(id);
        r->GetPB()->Curr();
        return r;
    }

    // The date dialog answered with OK as shown (its date is today or later).
    void datumBestaetigen()
    {
        // Call this before the step that opens the dialog: the dialog blocks its caller while
        // open, so the answer has to be in place by then.
        ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [](TFormBase* form) {
            form->activateWindow();
            QApplication::setActiveWindow(form);
            // Lets the activation take effect before the key is sent, so that F12 arrives at an
            // active form.
            QApplication::processEvents();
            QTest::keyClick(form, Qt::Key_F12);
        });
    }

    // The file written for a run when the house bank names none.
    QString datei(const char* art, int hbCode) const
    {
        // Builds the path without looking whether the file exists: for art "X" and house bank code
        // 1 it ends in /Export/EBanking/0/SEPA_X_1.XML.
        return QDir::cleanPath(installation + QStringLiteral("/Export/EBanking/0/SEPA_") + QString::fromLatin1(art) + u'_'
                               + QString::number(hbCode) + QStringLiteral(".XML"));
    }

    TMandantInlandDatenbank waehrungen;
    QString installation, basisVorher, exportVorher;
    // 0 until SetUp has created the records.
    int32_t eur = 0, at = 0, de = 0, bankAT = 0, bankDE = 0, hbAT = 0, hbDE = 0;
    // GoogleTest makes a new fixture object for each test, so the counts begin at 0 and the names
    // and numbers in a test do not depend on the tests run before it.
    int partnerNr = 0, zeilenNr = 0, opNr = 0;
};

} // namespace banktest
