// The booking dialog's test fixture: a client database with accounts, VAT data and a fiscal
// year, the dialog opened on it, and keys sent as the window system delivers them.
#pragma once

#include "app/booking/dialog/FBuchenD.h"
#include "app/kore/FKoreJournalD.h"
#include "app/program/Programm.h"
#include "app/services/AfterTransaction.h"
#include "app/masterdata/BetragEingabe.h"
#include "base/controls/CCtrls.h"
#include "app/services/HBBase.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/posting/tests/OPUtilsFixture.h"

#include "base/forms/Application.h"
#include "base/forms/MkDBExceptionHandler.h"
#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "tests/DataModelDatabases.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

// A key as the window system delivers it: shortcuts first, then the focused widget.
inline void buchenDTaste(QWidget* window, int key, const QString& text = QString())
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::processEvents();
    QApplication::processEvents();
}

inline void buchenDKurzwahl(QWidget* window, int key)
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::ControlModifier | Qt::AltModifier);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    QApplication::processEvents();
}

// The dialog's menu opened by the keyboard on the focused field, the command chosen with Enter when
// it is shown enabled there (else the menu is closed): whether it could be chosen.
inline bool buchenDMenueWahl(QWidget* window, QAction* befehl)
{
    QWidget* feld = QApplication::focusWidget();
    if (!feld)
        return false;
    QContextMenuEvent taste(QContextMenuEvent::Keyboard, QPoint(2, 2), feld->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(feld, &taste);
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menue)
        return false;
    const bool waehlbar = menue->actions().contains(befehl) && befehl->isVisible() && befehl->isEnabled();
    if (waehlbar)
        menue->setActiveAction(befehl);
    QTest::keyClick(menue, waehlbar ? Qt::Key_Return : Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    return waehlbar;
}

inline void buchenDTippen(QWidget* window, const QString& text)
{
    for (QChar c : text) {
        int key = c.unicode();
        if (c.isLetter())
            key = Qt::Key_A + (c.toUpper().unicode() - u'A');
        else if (c == u',')
            key = Qt::Key_Comma;
        else if (c == u'.')
            key = Qt::Key_Period;
        else if (c == u' ')
            key = Qt::Key_Space;
        else if (c == u'-')
            key = Qt::Key_Minus;
        buchenDTaste(window, key, QString(c));
    }
}

// Into the date field from its start: digits as typed, '<' Backspace, '>' End (so that "150324><<"
// leaves a two-digit year in the mask).
// A field reached by click and typed over (below).
inline void buchenDUeberschreiben(QWidget* window, QLineEdit* feld, const QString& text);

inline void buchenDDatumTippen(QWidget* window, const QString& tasten)
{
    buchenDTaste(window, Qt::Key_Home);
    for (QChar c : tasten) {
        if (c == u'<')
            buchenDTaste(window, Qt::Key_Backspace);
        else if (c == u'>')
            buchenDTaste(window, Qt::Key_End);
        else
            buchenDTippen(window, QString(c));
    }
}

template <class Layout>
inline int buchenDZahl()
{
    Layout r;
    r.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ++n;
    return n;
}

// What a voucher leaves in the books.
struct BuchenDBestand {
    int koepfe, zeilen, bewegungen, monate, ops;
    bool operator==(const BuchenDBestand&) const = default;
};
// Month balances count when they carry a turnover (taking a movement back leaves its row at zero).
inline int buchenDMonateMitUmsatz()
{
    TBaseSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (Currency(s.fSoll_Umsatz) != Currency() || Currency(s.fHaben_Umsatz) != Currency())
            ++n;
    return n;
}
inline BuchenDBestand buchenDBestand()
{
    return {buchenDZahl<TBaseJournalHeader>(), buchenDZahl<TBaseJournalZeile>(), buchenDZahl<TBaseKontoBewegung>(),
            buchenDMonateMitUmsatz(), buchenDZahl<TBaseOPHeader>()};
}
// The amount a movement books, by its amount kind: the oracle the tests sum movements with.
inline Currency buchenDBetragVon(const TBaseKontoBewegung& b)
{
    const Currency netto(b.fNetto_KB), mwst(b.fMwst_KB);
    switch (b.LBetragstyp_Nr()) {
    case btBrutto: return netto + mwst;
    case btMwst: return mwst;
    case btNetto: return netto;
    }
    return Currency();
}

inline std::ostream& operator<<(std::ostream& os, const BuchenDBestand& b)
{
    return os << "{Köpfe " << b.koepfe << ", Zeilen " << b.zeilen << ", Bewegungen " << b.bewegungen << ", Monate "
              << b.monate << ", OPs " << b.ops << "}";
}

class BuchenD : public OPUtilsFixture {
protected:
    static void SetUpTestSuite()
    {
        // The client template is compiled first: compiling clears every open dictionary.
        qktest::MandantTestDb::Vorlage();
        global = std::make_unique<qktest::GlobalDatabases>(true);
        DSystemKl_Benutzer("BUCHHALTER", true);
        DSystemKl_Benutzer("GAST", false);
    }
    static void TearDownTestSuite()
    {
        // The main window's end shuts the program's databases down: it lives as long as they do.
        delete hauptfenster;
        hauptfenster = nullptr;
        global.reset();
    }
    // The accounting main window: it keeps the user's current fiscal year, as in the program.
    static TfmMainFibu* Hauptfenster()
    {
        if (!hauptfenster)
            hauptfenster = new TfmMainFibu;
        return hauptfenster;
    }

    // A general-ledger account in the client's book currency; returns the G/L account's id.
    static int32_t sachkonto(const char* nr, TSachkontoart art = saBestand)
    {
        const int32_t id = OPUtilsFixture::sachkonto(nr, art);
        buchWaehrung(id);
        return id;
    }
    static void buchWaehrung(int32_t sachkontoID)
    {
        gebucht([&] {
            TBaseSachkonto sk;
            sk.SetKeyID(sachkontoID);
            sk.GetPB()->Curr();
            sk.fWaehrung_1_ID = mandantInland->WaehrungPrimaerID();
            sk.GetPB()->Update();
        });
    }
    static int32_t konto(const char* nr, TSachkontoart art = saBestand) { return kontoVon(sachkonto(nr, art)); }

    // Every user of the suite logs in with this password.
    static QString passwort() { return QStringLiteral("buchen-passwort"); }
    // The client's number in the program's client list.
    static constexpr int mandantNummer = 7;

    static int32_t DSystemKl_Benutzer(const char* name, bool fibu)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(name));
        s.fFibu = fibu;
        s.SetzePasswort(passwort());
        s.GetPB()->Insert();
        return s.fID;
    }
    // The system user of the login name (0 for none).
    static int32_t benutzerID(const char* name)
    {
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({4});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.LAnmeldename() == QString::fromLatin1(name))
                return s.fID;
        return 0;
    }
    // The log-in without its dialog, as the shell hands over name, password and client.
    static void anmelden(const char* name)
    {
        ASSERT_EQ(Hauptfenster()->StdAnmelden(QString::fromLatin1(name), passwort(), true, amOhneDialog, mandantNummer), 1)
            << name;
        ASSERT_TRUE(FibuInfo->Angemeldet());
        ASSERT_EQ(int32_t(FibuInfo->SBenutzer()->fID), benutzerID(name));
    }
    // The client in the program's client list, its folder the test's client database.
    void mandantEintragen()
    {
        gebucht([&] {
            DFibuKl::TMandant m;
            m.GetPB()->SetStatusFilter({4});
            m.SetKeyCode(mandantNummer);
            m.GetPB()->Get(5);
            const bool neu = m.GetPB()->status() != 0;
            if (neu) {
                m.Init();
                m.fCode = mandantNummer;
                m.SMatchcode(QStringLiteral("BUCHEN"));
                m.SBezeichnung(QStringLiteral("Musterbuchhaltung"));
            }
            m.SOrdner(db.folder());
            if (neu)
                m.GetPB()->Insert();
            else
                m.GetPB()->Update();
            ASSERT_EQ(m.GetPB()->status(), 0);
        });
    }

    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // What the program's start installs: its hooks and windows, the activity manager, the data
        // model's messages and the service providers (the suite's databases hold the data-model units).
        Programm::Installieren();
        BravellProgrammDiensteStarten();
        // The follow-up tasks run at the end of their transaction, registered as the client's open does.
        ASSERT_NE(BenutzerTaetigkeit, nullptr);
        BenutzerTaetigkeit->RegisterDBChangeNotification();
        mandantEintragen();
        anmelden("BUCHHALTER");
        // The fiscal year as the client's open gives it to the user, then 2024 chosen as he
        // chooses it in the main window.
        ASSERT_TRUE(DMandant::InitAktBuchungsjahr);
        DMandant::InitAktBuchungsjahr();
        Hauptfenster()->ChangeBJTo(j2024);
        ASSERT_NE(AktBuchungsJahr, nullptr);
        ASSERT_EQ(int32_t(AktBuchungsJahr->fID), j2024);
        euroDivKontoSetzen();
        euroDiv = firmenStamm->fEuroDiv_Konto_ID;
        // The general-ledger accounts keep their books in the client's book currency.
        {
            std::vector<int32_t> ohne;
            TBaseSachkonto sk;
            sk.GetPB()->SetStatusFilter({4, 9});
            for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
                if (sk.fWaehrung_1_ID == 0)
                    ohne.push_back(sk.fID);
            for (int32_t id : ohne)
                buchWaehrung(id);
        }
        bereichAendern(kundeKto, [&](TBaseBereich& b) {
            b.fKursdiffkonto_ID = euroDiv;
            b.fUeberzahlkonto_ID = euroDiv;
        });
    }

    void TearDown() override
    {
        if (dialog)
            delete dialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JournalKontoSaldoPruefen = [](TKonto& k) { k.SaldoPruefen(); };
        BuchenDDialoge() = TBuchenDDialoge();
        TfmBuchenD::ProjektAuswahl() = nullptr;
        EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0) << "every queued follow-up task ran";
        // As the client's close and the program's end take them away.
        if (BenutzerTaetigkeit)
            BenutzerTaetigkeit->UnRegisterDBChangeNotification();
        BravellProgrammDiensteBeenden();
        Programm::Entfernen();
        // The delivery-kind helper keeps records of the client the test closes.
        glbLieferartHlp()->FreeAll();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
        // As the client's close lets go of its fiscal year.
        if (DMandant::UnInitAktBuchungsjahr)
            DMandant::UnInitAktBuchungsjahr();
        AktBuchungsJahr = nullptr;
        // As the shell logs the user out of the client.
        FibuInfo->Abmelden();
        FibuInfo->SMandant(nullptr);
        OPUtilsFixture::TearDown();
    }

    void oeffnen()
    {
        dialog = TfmBuchenD::Oeffnen();
        ASSERT_NE(dialog.data(), nullptr);
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        for (int i = 0; i < 50 && !dialog->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    }

    // One voucher as the bookkeeper types it; every field is left with Enter. The VAT rate is no
    // stop of Enter: a rate given is clicked and typed over (an empty one keeps the accounts' rate).
    struct Beleg {
        QString datum, art, nummer, soll, haben, betrag, text, mwstP = QString();
    };
    // The amount typed into the field that has the focus, left with Enter. A net amount without
    // VAT has no VAT amount to go to: Enter stops at the gross amount (the same sum) and once more
    // goes on to the text.
    void betragTippen(const QString& betrag)
    {
        const bool netto = QApplication::focusWidget() == TfmBuchenD::ErsteZeile(dialog->beNetto);
        buchenDTippen(dialog, betrag);
        buchenDTaste(dialog, Qt::Key_Return);
        if (netto && !TfmBuchenD::ErsteZeile(dialog->beMwst)->isVisible()) {
            ASSERT_EQ(QApplication::focusWidget(), TfmBuchenD::ErsteZeile(dialog->beBrutto));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
    // The list's first line taken back for correction, its question answered Yes.
    void ersteZeileKorrigieren()
    {
        dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
        ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) "
                                                 "gelöscht!\r\nBuchung korrigieren?"),
                                  mrYes);
        dialog->miKorrigiereZeile->trigger();
        QApplication::processEvents();
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(dialog->IstKorrektur());
    }
    // Corrects the line in the given row of the list of a stored split: the line is taken out
    // and the split reopened in correction mode. Returns the line's id.
    int32_t splitZeileKorrigieren(int row)
    {
        QTreeWidget* lv = dialog->lvJournal;
        lv->setCurrentItem(lv->topLevelItem(row));
        const int32_t id = dialog->AusgewaehlteZeileID();
        ui.services.ExpectMessage(QStringLiteral("Split-Zeile wird vor der Korrektur (inkl. OP und Korezeilen) gelöscht, "
                                                 "Split wird wiedereröffnet!\r\nZeile korrigieren?"),
                                  mrYes);
        dialog->miKorrigiereZeile->trigger();
        QApplication::processEvents();
        return id;
    }
    // The save refused by a posting rule: its text shown, the refusal told as "Buchung nicht
    // durchgeführt!", nothing written.
    void nichtGebucht(const QString& regel, const std::function<void()>& speichern)
    {
        ui.services.ClearLog();
        ui.services.ExpectMessage(regel, mrOk);
        speichern();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_FALSE(ui.services.Log().isEmpty());
        EXPECT_TRUE(ui.services.Log().last().contains(QStringLiteral("Buchung nicht durchgeführt!")))
            << ui.services.Log().last().toStdString();
        EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    }
    // Each value typed into the field that has the focus and left with Enter.
    void felderTippen(std::initializer_list<const char*> werte)
    {
        for (const char* t : werte) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
    void bisZumText(const Beleg& b)
    {
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        for (const QString& f : {b.datum, b.art, b.nummer}) {
            buchenDTippen(dialog, f);
            buchenDTaste(dialog, Qt::Key_Return);
        }
        // The external number is a stop only where an archive takes the type's documents.
        if (QApplication::focusWidget() == dialog->edExtBelegnummer)
            buchenDTaste(dialog, Qt::Key_Return);
        for (const QString& f : {b.soll, b.haben}) {
            buchenDTippen(dialog, f);
            buchenDTaste(dialog, Qt::Key_Return);
        }
        ASSERT_NO_FATAL_FAILURE(betragTippen(b.betrag));
        if (!b.mwstP.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edMwstP, b.mwstP));
            QTest::mouseClick(dialog->edText, Qt::LeftButton);
        }
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    }
    void tippen(const Beleg& b)
    {
        ASSERT_NO_FATAL_FAILURE(bisZumText(b));
        buchenDTippen(dialog, b.text);
        buchenDTaste(dialog, Qt::Key_Return);
    }

    // The vouchers typed one after the other, each on a fresh voucher: every one of them is stored.
    void alleTippen(std::initializer_list<Beleg> belege)
    {
        int n = buchenDBestand().koepfe;
        for (const Beleg& b : belege) {
            Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
            QApplication::processEvents();
            tippen(b);
            ASSERT_EQ(buchenDBestand().koepfe, ++n) << b.nummer.toStdString();
        }
    }

    static TDateTime tag(int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); }

    // A voucher header stored meanwhile (by another workstation) with its number: its id.
    int32_t kopfGespeichert(int32_t art, TDateTime datum, const QString& nummer,
                            const std::function<void(TJournalHeader&)>& extra = {})
    {
        int32_t id = 0;
        gebucht([&] {
            TJournalHeader h;
            h.Init();
            h.SJournalart_Nr(jaFibu);
            h.fBelegart_ID = art;
            h.fBuchungsjahr_ID = j2024;
            h.SBelegdatum(datum);
            h.SBelegnummer(nummer);
            if (extra)
                extra(h);
            h.GetPB()->Insert();
            id = int32_t(h.fID);
        });
        return id;
    }

    // Tax master data of nation A: the office of the company, area 1, rates of 10 and 20 %, and
    // return line and collective account of input and output tax.
    void steuerStammdaten()
    {
        steuerNation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); })->fID;
        steuerFinanzamt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                              h.fNation_ID = steuerNation;
                              h.SNation_Code(QStringLiteral("A"));
                          })->fID;
        firmenStamm->SNation_Code(QStringLiteral("A"));
        firmenStamm->fHausfinanzamt_ID = steuerFinanzamt;
        for (int32_t* satz : {&steuerSatz10, &steuerSatz20})
            *satz = qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                        p.fCode = satz == &steuerSatz10 ? 1 : 2;
                        p.fNation_ID = steuerNation;
                        p.SNation_Code(QStringLiteral("A"));
                        p.fProzentsatz = Currency(satz == &steuerSatz10 ? 10 : 20);
                    })->fID;
        steuerBereich = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
        const struct {
            TMwstart art;
            TSteuerkontoart steuerArt;
            int code;
            const char* sammel;
        } arten[] = {{maVorsteuer, svVorsteuer, 60, "2500"}, {maUmsatzsteuer, suUmsatzsteuer, 22, "3500"}};
        for (const auto& a : arten) {
            (a.art == maVorsteuer ? uvaVorsteuer : uvaUmsatzsteuer) = uvaDetail(a.art, a.steuerArt, a.code);
            const int32_t sach = sachkonto(a.sammel);
            qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
                s.fNation_ID = steuerNation;
                s.SNation_Code(QStringLiteral("A"));
                s.fMwst_Bereich_ID = steuerBereich;
                s.fMwst_Bereich_Code = 1;
                s.SMwst_Art_Nr(a.art);
                s.SSteuer_Art_Nr(a.steuerArt);
                s.fSachkonto_ID = sach;
            });
        }
        // Goods delivered and bought at home: the delivery kind a line takes when it has no other.
        lieferartW = lieferartZeile("W", lkWarenlieferung, llErwerb);
        lieferartBestimmung(beInland, uvaUmsatzsteuer, uvaVorsteuer);
    }
    // Changes the VAT-return lines of delivery kind "W" of every kind of country.
    void lieferartWAendern(const std::function<void(TBaseLieferartBestimmung&)>& aendern)
    {
        gebucht([&] {
            TBaseLieferartBestimmung b;
            b.GetPB()->SetStatusFilter({4, 9});
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                if (b.fLieferart_Nation_ID == lieferartW) {
                    aendern(b);
                    b.GetPB()->Update();
                }
        });
    }
    // The row of nation A of a delivery kind with its customer and vendor kinds: its id.
    int32_t lieferartZeile(const char* code, TKUUIDLieferart ku, TLIUIDLieferart li)
    {
        const int32_t lieferart = qktest::MandantTestDb::Insert<TBaseLieferart>([&](TBaseLieferart& l) {
                                      l.SCode(QString::fromLatin1(code));
                                      l.fSubCode = 0;
                                  })->fID;
        return qktest::MandantTestDb::Insert<TBaseLieferartNation>([&](TBaseLieferartNation& ln) {
                   ln.fLieferart_ID = lieferart;
                   ln.fNation_ID = steuerNation;
                   ln.SNation_Code(QStringLiteral("A"));
                   ln.SCode(QString::fromLatin1(code));
                   ln.fSubCode = 0;
                   ln.SKU_UID_Lieferart_Nr(ku);
                   ln.SLI_UID_Lieferart_Nr(li);
               })->fID;
    }
    // A VAT-return line of nation A.
    int32_t uvaDetail(TMwstart art, TSteuerkontoart steuerArt, int code)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = steuerNation;
            d.SNation_Code(QStringLiteral("A"));
            d.SMwst_Art_Nr(art);
            d.SSteuer_Art_Nr(steuerArt);
            d.fCode = code;
        })->fID;
    }
    // The VAT-return lines of delivery kind "W" (or of another row) for buyers or sellers of one
    // kind of country.
    void lieferartBestimmung(TBestimmung art, int32_t ust, int32_t vst, int32_t zeile = 0)
    {
        qktest::MandantTestDb::Insert<TBaseLieferartBestimmung>([&](TBaseLieferartBestimmung& b) {
            b.fLieferart_Nation_ID = zeile != 0 ? zeile : lieferartW;
            b.SBestimmung_Nr(art);
            b.fUST_UVA_Detail_ID = ust;
            b.fVST_UVA_Detail_ID = vst;
        });
    }
    // The import-VAT collective account of nation A's area 1; abfragen: the save asks for the
    // payment date. Returns the general-ledger account's id. The import-VAT line is uvaEinfuhr,
    // line 61 unless one was chosen before.
    int32_t einfuhrSammelkonto(const char* nr, bool abfragen, bool mitZollLieferart = true)
    {
        if (!einfuhrBestimmt) {
            einfuhrBestimmt = true;
            if (uvaEinfuhr == 0)
                uvaEinfuhr = uvaDetail(maVorsteuer, svEinfuhr, 61);
            // Import VAT is the input-tax line of goods bought from a third country.
            lieferartBestimmung(beDrittland, 0, uvaEinfuhr);
            // Paid at the customs at home, it has no vendor kind: a booking on the collective
            // account itself takes that line from the delivery kind without one.
            if (mitZollLieferart)
                lieferartBestimmung(beInland, 0, uvaEinfuhr, lieferartZeile("O", lkOhne, llOhne));
        }
        const int32_t sach = sachkonto(nr);
        qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
            s.fNation_ID = steuerNation;
            s.SNation_Code(QStringLiteral("A"));
            s.fMwst_Bereich_ID = steuerBereich;
            s.fMwst_Bereich_Code = 1;
            s.SMwst_Art_Nr(maVorsteuer);
            s.SSteuer_Art_Nr(svEinfuhr);
            s.fSachkonto_ID = sach;
            s.fEntrDatumEnabled = abfragen;
        });
        return sach;
    }
    static int32_t steuerKontoVon(const char* nr)
    {
        TBaseKonto k;
        k.SetKeyKtonr(QString::fromLatin1(nr));
        k.GetPB()->Curr();
        return k.fID;
    }
    static int32_t steuerSammelKonto(TMwstart art) { return steuerKontoVon(art == maVorsteuer ? "2500" : "3500"); }
    // A general-ledger account of the VAT kind, at 20 %; returns its account row's id.
    int32_t steuerKonto(const char* nr, TMwstart art, bool fix)
    {
        const int32_t konto = kontoVon(sachkonto(nr, saAufwand));
        steuerKontoAendern(konto, art, steuerSatz20, fix);
        return konto;
    }
    void steuerKontoAendern(int32_t konto, TMwstart art, int32_t satz, bool fix)
    {
        sachkontoAendern(konto, [&](TBaseSachkonto& sk) {
            sk.SMwst_Art_Nr(art);
            sk.fHausfinanzamt_ID = steuerFinanzamt;
            sk.fMwst_Bereich_ID = steuerBereich;
            sk.fMwst_Prozent_ID = satz;
            sk.fMwst_Prozent_Fix = fix;
        });
    }
    // Changes the general-ledger master record behind an account row.
    static void sachkontoAendern(int32_t konto, const std::function<void(TBaseSachkonto&)>& aendern)
    {
        gebucht([&] {
            TBaseKonto k;
            k.SetKeyKonto_ID(konto);
            k.GetPB()->Curr();
            TBaseSachkonto sk;
            sk.SetKeyID(k.fSachkonto_ID);
            sk.GetPB()->Curr();
            aendern(sk);
            sk.GetPB()->Update();
        });
    }
    int32_t steuerNation = 0, steuerFinanzamt = 0, steuerBereich = 0, steuerSatz10 = 0, steuerSatz20 = 0;
    int32_t uvaVorsteuer = 0, uvaUmsatzsteuer = 0, uvaEinfuhr = 0, lieferartW = 0;
    bool einfuhrBestimmt = false;

    // The buying and selling rate of a currency.
    void kursSaetze(int32_t weh, double ankauf, double verkauf)
    {
        gebucht([&] {
            TWaehrung w;
            w.SetKeyID(weh);
            w.GetPB()->Curr();
            w.fAnkaufskurs = ankauf;
            w.fVerkaufskurs = verkauf;
            w.GetPB()->Update();
        });
    }

    // Payment terms of the customer behind kundeKto: its net days, and whether they always ask.
    void kundenZahlungsbedingung(int code, int nettotage, bool immerAbfragen = false)
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& z) {
                               z.fCode = code;
                               z.fNettotage = nettotage;
                               z.fImmer_Abfragen = immerAbfragen;
                           })->fID;
        buchenDKundeAendern([&](TBaseKunde& ku) { ku.fZahlungsbed_ID = id; });
    }
    // Changes the customer master record behind the customer account kundeKto.
    void buchenDKundeAendern(const std::function<void(TBaseKunde&)>& aendern)
    {
        TKonto k;
        k.SetKeyKonto_ID(kundeKto);
        k.GetPB()->Curr();
        gebucht([&] {
            TBaseKunde ku;
            ku.GetPB()->SetStatusFilter({4, 9});
            for (ku.GetPB()->First(); ku.GetPB()->status() == 0; ku.GetPB()->Next())
                if (ku.fAdresse_ID == k.fKunde_Adresse_ID) {
                    aendern(ku);
                    ku.GetPB()->Update();
                    return;
                }
            ADD_FAILURE() << "no customer";
        });
    }

    // A voucher stored meanwhile in the capture journal of a user (-1: the logged-in one), one
    // line per pair, numbered 1, 2 ... with the texts "Zeile 1" ...; returns the line ids.
    std::vector<int32_t> belegGespeichert(const char* nr, std::initializer_list<Zeile> paare, int32_t benutzer = -1,
                                          const std::function<void(TJournalHeader&)>& kopfExtra = {})
    {
        const auto bewegungen = belegBuchen(rechnungArt, nr, tag(2024, 3, 15), 0, paare);
        std::vector<int32_t> ids;
        gebucht([&] {
            const int32_t wer = benutzer >= 0 ? benutzer : int32_t(FibuInfo->SBenutzer()->fID);
            for (const auto& [soll, haben] : bewegungen) {
                TBaseKontoBewegung m;
                m.SetKeyID(soll);
                m.GetPB()->Curr();
                TBaseJournalZeile z;
                z.SetKeyID(m.fJouZeile_ID);
                z.GetPB()->Curr();
                z.fBenutzer_ID = wer;
                z.SBuchungstext(QStringLiteral("Zeile %1").arg(ids.size() + 1));
                z.GetPB()->Update();
                ids.push_back(z.fID);
                if (ids.size() > 1)
                    continue;
                TJournalHeader kopf;
                kopf.SetKeyID(z.fJouHead_ID);
                kopf.GetPB()->Curr();
                kopf.fBenutzer_ID = wer;
                if (kopfExtra)
                    kopfExtra(kopf);
                kopf.GetPB()->Update();
            }
        });
        return ids;
    }

    // Gives a vendor account an area collected on the vendor collective account.
    void lieferantBereich(int32_t konto)
    {
        const int32_t bereich = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& b) {
                                    b.fCode = 900 + konto % 100;
                                    b.fSammelkonto_ID = kreditoren;
                                    b.fKursdiffkonto_ID = euroDiv;
                                    b.fUeberzahlkonto_ID = euroDiv;
                                })->fID;
        lieferantAendern(konto, [&](TBaseLieferant& l) { l.fBereich_ID = bereich; });
    }
    // Changes the vendor master record behind a vendor account.
    void lieferantAendern(int32_t konto, const std::function<void(TBaseLieferant&)>& aendern)
    {
        gebucht([&] {
            TKonto k;
            k.SetKeyKonto_ID(konto);
            k.GetPB()->Curr();
            TBaseLieferant l;
            l.SetKeyAdresseID(k.fLieferant_Adresse_ID);
            l.GetPB()->Curr();
            aendern(l);
            l.GetPB()->Update();
        });
    }
    // The cost booking form opens on a split that lacks its profit centre: the bookkeeper gives it
    // at the first row (Ctrl+C) and confirms the split.
    void koreFormularMitProfitcenter(const QString& kst)
    {
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [kst](TFormBase* form) {
            auto* f = static_cast<TfmKoreJournalD*>(form);
            ASSERT_GE(f->lvZeilen->rowCount(), 1);
            EXPECT_EQ(f->lvZeilen->item(0, TfmKoreJournalD::spKostenstelle)->text().trimmed(), kst);
            f->lvZeilen->setCurrentCell(0, TfmKoreJournalD::spProfitcenter);
            QTest::keyClick(f->lvZeilen, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClicks(f->edZelle, QStringLiteral("P1"));
            QTest::keyClick(f->edZelle, Qt::Key_Return);
            QTest::keyClick(f->edZelle, Qt::Key_Escape);
            f->nbOk->click();
        });
    }
    static inline std::unique_ptr<qktest::GlobalDatabases> global;
    static inline TfmMainFibu* hauptfenster = nullptr;
    TScriptedUiScope ui;
    QPointer<TfmBuchenD> dialog;
    int32_t euroDiv = 0;
};

// The document numbers of the stored vouchers, in the order of their ids.
inline QStringList buchenDBelegnummern()
{
    QStringList nummern;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        nummern << h.LBelegnummer_Alt().trimmed();
    return nummern;
}

// The line of an amount input the bookkeeper types into first.
inline QLineEdit* buchenDZeile(TBetragEingabeComp* be) { return TfmBuchenD::ErsteZeile(be); }

// An amount field as the bookkeeper reads it ("1.234,56").
inline Currency buchenDFeld(const QLineEdit* ed)
{
    // An amount input reads its value in the format it shows.
    if (auto* zahl = qobject_cast<const TCustomNumericEdit*>(ed))
        return zahl->GetAsCurrency();
    QString t = ed->text().trimmed();
    t.remove(u'.').replace(u',', u'.');
    return Currency::FromString(t);
}

// A key with modifiers as the window system delivers it; what it posts has run afterwards.
inline void buchenDTasteMit(QWidget* window, int key, Qt::KeyboardModifiers mods)
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, mods);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, mods);
    QApplication::processEvents();
    QApplication::processEvents();
}

inline void buchenDStrg(QWidget* window, int key)
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::ControlModifier);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::processEvents();
}

// A field reached by click and typed over.
inline void buchenDUeberschreiben(QWidget* window, QLineEdit* feld, const QString& text)
{
    QTest::mouseClick(feld, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), feld);
    buchenDStrg(window, Qt::Key_A);
    buchenDTippen(window, text);
}

// A button of a modal window pressed with the space bar.
inline void buchenDKlick(QAbstractButton* b)
{
    QApplication::setActiveWindow(b->window());
    b->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
}

inline QColor buchenDSchrift(const QWidget* w)
{
    return w->palette().color(QPalette::Text);
}


// The dialog with a program folder of its own, for the files it reads from there (KassaB.ini).
class BuchenDProgOrdner : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        progOrdnerVorher = ProgOrdnerINST;
        ProgOrdnerINST = progOrdner.path() + u'/';
    }
    void TearDown() override
    {
        ProgOrdnerINST = progOrdnerVorher;
        BuchenD::TearDown();
    }
    void kassaB(const QString& abschnitt, const QList<std::pair<const char*, const char*>>& werte)
    {
        TIniFile ini(ProgOrdnerINST + QStringLiteral("KassaB.ini"));
        for (const auto& [schluessel, wert] : werte)
            ini.WriteString(abschnitt, QString::fromLatin1(schluessel), QString::fromLatin1(wert));
    }
    QTemporaryDir progOrdner;
    QString progOrdnerVorher;
};
