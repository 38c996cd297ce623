#pragma once
// The evaluations window as the tests meet it: the main window whose menu opens it, the window
// of a list made active for the keys, typing into an edit, and the print dialog answering with a
// PDF file. Mixed into a fixture that opens a client (Basis).

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/mainwindow/tests/MitHauptfenster.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/printing/FDruckenD.h"
#include "app/services/tests/ValFilterTippen.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/ReportText.h"
#include "report/forms/StandardForms.h"
#include "base/forms/UiServices.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <array>
#include <functional>
#include <vector>
#include "tests/PdfText.h"
#include "tests/ArchivDokumente.h"
#include "tests/RecordingDesktop.h"
#include "tests/StammdatenArchiv.h"
#include "datamodel/services/IGenericBelegArchiv.h"

inline QString pdfText(const QString& datei) { return qktest::PdfText(datei); }

// An active document archive that writes PDFs with links, for one test: the archive switch and
// the print dialog's answer are put back afterwards.
class TArchivMitLinks {
public:
    TArchivMitLinks() : plugin(false), vorher(glbBelegArchivAktiv) { plugin.weitere = QSet<int> {bcsfBelegLinkInPDF}; }
    ~TArchivMitLinks()
    {
        glbBelegArchivAktiv = vorher;
        ListenDruck::SetDruckDialogHook({});
    }
    qktest::StammdatenArchiv plugin;

private:
    const bool vorher;
};

// An active archive that also prints documents, worked with by the logged-in user, with the
// archive's look-up of documents by external id (dokumente); the user's archive flag is put back
// afterwards.
class TArchivMitBelegen : public TArchivMitLinks {
public:
    TArchivMitBelegen() : fBenutzer(FibuInfo ? FibuInfo->SBenutzer() : nullptr), fVorher(fBenutzer && fBenutzer->fBelegarchiv)
    {
        EXPECT_NE(fBenutzer, nullptr) << "a logged-in user";
        plugin.weitere = QSet<int> {bcsfBelegBildDrucken, bcsfBelegLinkInPDF};
        if (fBenutzer)
            fBenutzer->fBelegarchiv = true;
    }
    ~TArchivMitBelegen()
    {
        if (fBenutzer)
            fBenutzer->fBelegarchiv = fVorher;
    }
    // A document of the archive under the external id, with its pages.
    void Beleg(const QString& id, int seiten) { dokumente.dokumente[id] = std::make_unique<qktest::TArchivDokument>(id, seiten); }
    qktest::TArchivFunktionen dokumente;

private:
    TSBenutzer* const fBenutzer;
    const bool fVorher;
};

inline void ankreuzen(QCheckBox* cb, bool an)
{
    if (cb->isChecked() == an)
        return;
    cb->setFocus();
    QTest::keyClick(cb, Qt::Key_Space);
}

template <class Basis>
class TAuswertungFenster : public Basis {
protected:
    // A further customer on the first customer's area and so on its collective account.
    int32_t buchbarerKunde(const char* nr)
    {
        const int32_t kto = this->kundeMitAdresse(nr);
        TBaseKunde erster, neuer;
        this->kundeVon(this->kundeKto, erster);
        this->kundeVon(kto, neuer);
        neuer.fBereich_ID = erster.fBereich_ID;
        this->gebucht([&] { neuer.GetPB()->Update(); });
        return kto;
    }
    // The main window's end shuts the program's databases down: it lives as long as they do.
    static void TearDownTestSuite()
    {
        if constexpr (!MitEigenemHauptfenster<Basis>)
            delete main;
        main = nullptr;
        Basis::TearDownTestSuite();
    }
    void hauptfenster()
    {
        if constexpr (MitEigenemHauptfenster<Basis>)
            main = Basis::Hauptfenster();
        else if (!main)
            main = new TfmMainFibu;
    }
    // A print to a file shows it in the desktop's viewer: recorded, never started. Installed
    // around the fixture's whole life, so a test's own recording desktop nests inside it.
    TAuswertungFenster() : anzeigeVorher(SetDesktopLauncher(&anzeige)) { }
    ~TAuswertungFenster() override { SetDesktopLauncher(anzeigeVorher); }
    void TearDown() override
    {
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Basis::TearDown();
    }

    // The menu entry of the main window under the path of captions, chosen.
    void waehlen(std::initializer_list<const char*> pfad) { hauptMenueWaehlen(main, pfad); }

    // The window that the entry opened, active for the keys.
    TfmBuchhaltungAuswertung* fenster(int16_t liste, bool einKonto = false)
    {
        TfmBuchhaltungAuswertung* f = TfmBuchhaltungAuswertung::Offen(liste, einKonto);
        if (!f)
            return nullptr;
        QApplication::setActiveWindow(f);
        for (int i = 0; i < 50 && !f->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return f;
    }

    // A browse's keys are window shortcuts: it is the active window, as for a user.
    static void aktivieren(QWidget* w)
    {
        QApplication::setActiveWindow(w);
        for (int i = 0; i < 50 && !w->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    static void tippen(QWidget* f, QWidget* feld, const QString& text)
    {
        feld->setFocus();
        QApplication::processEvents();
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(feld, Qt::Key_Delete);
        QTest::keyClicks(feld, text);
        Q_UNUSED(f);
    }

    // The list `liste` that key (on the focused feld) or button opens picks the row whose first
    // column is `code` (none: cancelled); the page's window is active again afterwards. pruefe
    // sees the list as it opened.
    void ausListeWaehlen(TScriptedUiScope& ui, TfmBuchhaltungAuswertung* f, const char* liste, const char* code, QWidget* feld,
                         std::function<void(QTreeWidget*)> pruefe = {}, Qt::Key taste = Qt::Key_F4)
    {
        ui.services.ExpectModal(QString::fromLatin1(liste), [code, pruefe](TFormBase* w) {
            aktivieren(w);
            auto* lv = w->findChild<QTreeWidget*>();
            ASSERT_NE(lv, nullptr);
            if (pruefe)
                pruefe(lv);
            if (!code) {
                QTest::keyClick(lv, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(0).trimmed() == QString::fromLatin1(code))
                    lv->setCurrentItem(lv->topLevelItem(i));
            QTest::keyClick(lv, Qt::Key_Return);
        });
        feld->setFocus();
        if (auto* b = qobject_cast<QAbstractButton*>(feld))
            QTest::keyClick(b, Qt::Key_Space);
        else
            QTest::keyClick(feld, taste);
        EXPECT_EQ(ui.services.Pending(), 0);
        fenster(f->InternalMode);
    }

    // The print dialog answers with a PDF file; given mitLinks, that gets whether the print
    // goes through the PDF device with links.
    void nachPdf(const QString& datei, bool* mitLinks = nullptr)
    {
        ListenDruck::SetDruckDialogHook([datei, mitLinks](TfmDruckenD& d) {
            if (mitLinks)
                *mitLinks = ListenDruck::ExtraDevPDFVerwenden;
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(datei);
            return true;
        });
    }

    // F12 prints the window's list to the PDF file; its text, read back once the user is back
    // in the window (the print leaves another one active).
    QString druckeNachPdf(TfmBuchhaltungAuswertung* f, const QString& pdf, bool* mitLinks = nullptr)
    {
        nachPdf(pdf, mitLinks);
        buchenDTaste(f, Qt::Key_F12);
        fenster(f->InternalMode);
        return pdfText(pdf);
    }
    // F12 prints the list to the PDF file through the PDF device with links exactly when mitLinks
    // (and leaves that device off afterwards); the text of the PDF.
    QString druckeMitLinks(TfmBuchhaltungAuswertung* f, const QString& pdf, bool mitLinks)
    {
        bool geraet = !mitLinks;
        const QString s = druckeNachPdf(f, pdf, &geraet);
        EXPECT_EQ(geraet, mitLinks);
        EXPECT_FALSE(ListenDruck::ExtraDevPDFVerwenden);
        return s;
    }
    // The archive panel of a list that prints no documents: shown only with the archive active,
    // on the list's page above its "Weiter"; "PDF mit Verknüpfung erzeugen" then set to mitLinks.
    static void archivPanelPruefen(TfmBuchhaltungAuswertung* f, bool archiv, QWidget* seite, QWidget* weiter, bool mitLinks)
    {
        EXPECT_EQ(f->pnBelegarchiv->isVisibleTo(f), archiv);
        if (!archiv)
            return;
        EXPECT_TRUE(seite->isAncestorOf(f->pnBelegarchiv));
        EXPECT_LT(f->pnBelegarchiv->geometry().bottom(), weiter->geometry().top());
        EXPECT_FALSE(f->cbBelegArchivBelegeDrucken->isEnabled()) << "no documents on this list";
        mitLinksSetzen(f, mitLinks);
    }
    // A printed field of a form read as "true" or "false".
    static bool zeigtWert(const QString& s, const char* feld, bool wert)
    {
        return s.contains(QRegularExpression(QString::fromLatin1(feld) + QStringLiteral(" *") + (wert ? QStringLiteral("true") : QStringLiteral("false"))));
    }
    // The archive panel's "PDF mit Verknüpfung erzeugen" set as the user sets it, by Space.
    static void mitLinksSetzen(TfmBuchhaltungAuswertung* f, bool an)
    {
        ASSERT_TRUE(f->cbBelegArchivPDFMitLinks->isEnabled());
        if (f->cbBelegArchivPDFMitLinks->isChecked() != an) {
            f->cbBelegArchivPDFMitLinks->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f->cbBelegArchivPDFMitLinks, Qt::Key_Space);
        }
        EXPECT_EQ(f->cbBelegArchivPDFMitLinks->isChecked(), an);
    }

    // Labelled fields, one under the other from the top of a band (or from oben): {pipeline,
    // field, format}.
    static QString felderText(const std::vector<std::array<const char*, 3>>& felder, int oben = 0)
    {
        QString t;
        for (size_t i = 0; i < felder.size(); ++i)
            t += QStringLiteral("        object L%5: TRLabel\n          Left = 110.0\n          Top = %2.0\n          Width = 45.0\n"
                                "          Caption = '%1'\n        end\n"
                                "        object W%5: TCppDBText\n          Left = 160.0\n          Top = %2.0\n          Width = 25.0\n"
                                "          DataPipeline = %3\n          DataField = '%1'\n          DisplayFormat = '%4'\n        end\n")
                     .arg(QString::fromLatin1(felder[i][1]))
                     .arg(oben + int(i) * 6)
                     .arg(QString::fromLatin1(felder[i][0]), QString::fromLatin1(felder[i][2]))
                     .arg(QString::fromLatin1(felder[i][1]).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_")));
        return t;
    }
    static QString pipelineText(const char* name)
    {
        return QStringLiteral("  object %1: TObjectListPipeline\n    UserName = '%1'\n  end\n").arg(QString::fromLatin1(name));
    }
    // The body of a list's standard form with a pipeline (by default "Statisch") after the pipeline
    // nach and the fields below the head's title (six units apart); empty (and a failure) when the
    // form differs.
    static QByteArray formularMitStatisch(int16_t liste, const char* nach, const std::vector<std::array<const char*, 3>>& felder,
                                          const char* pipeline = "Statisch")
    {
        const QString ende = QStringLiteral("    UserName = '%1'\n  end\n").arg(QString::fromLatin1(nach));
        return geaendertesFormular(
            liste, {{ende, ende + pipelineText(pipeline)},
                    {QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n"),
                     QStringLiteral("    object Kopf: TRHeaderBand\n      Height = %1.0\n").arg(20 + 6 * int(felder.size()))
                         + felderText(felder, 19)}});
    }
    // The body of a list's standard form with each text replaced in its object text; empty (and
    // a failure) when a text is missing.
    static QByteArray geaendertesFormular(int16_t liste, const std::vector<std::pair<QString, QString>>& aenderungen)
    {
        QString text = WriteObjectText(*ReadFormBody(ReadFormFile(FindStandardForm(liste)->file).body));
        for (const auto& [alt, neu] : aenderungen) {
            EXPECT_TRUE(text.contains(alt)) << alt.toStdString();
            if (!text.contains(alt))
                return {};
            text.replace(alt, neu);
        }
        const std::unique_ptr<TRComponent> formular = ParseObjectText(text);
        auto* mgr = dynamic_cast<TPipelineMgr*>(formular.get());
        EXPECT_NE(mgr, nullptr);
        return mgr ? WriteFormBody(*mgr) : QByteArray();
    }

    // A classic structure head of the kind, stored as the head list stores it (root and branch on
    // itself); its id.
    int32_t strukturKopf(TGliederkopfart art, int32_t code, const char* name)
    {
        int32_t id = 0;
        this->gebucht([&] {
            TBaseGliederschluessel g;
            g.Init();
            g.SArt_Nr(art);
            g.fIstRoot = true;
            g.fRootCode = code;
            g.SBezeichnung(QString::fromUtf8(name));
            g.GetPB()->Insert();
            id = g.fID;
            g.fRoot = g.fSubRoot = id;
            g.GetPB()->Update();
        });
        return id;
    }
    // A key of the structure below vorgaenger, its own branch; its id.
    int32_t strukturSchluessel(TGliederkopfart art, int32_t kopf, int32_t vorgaenger, int32_t sortierung, const char* name)
    {
        int32_t id = 0;
        this->gebucht([&] {
            TBaseGliederschluessel a;
            a.Init();
            a.SArt_Nr(art);
            a.fVorgaenger = vorgaenger;
            a.fRoot = kopf;
            a.fSortierung = sortierung;
            a.SBezeichnung(QString::fromUtf8(name));
            a.GetPB()->Insert();
            id = a.fID;
            a.fSubRoot = id;
            a.GetPB()->Update();
        });
        return id;
    }

    // An invoice of 120.00 on the account as a down payment: its item (number nr, its id) is named
    // by the revenue side of its voucher, so that it has down-payment VAT amounts.
    int32_t anzahlungMitOP(int32_t kto, const char* nr, TDateTime tag)
    {
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t id = this->rechnungMitOP(kto, nr, "120", rechnung, tag);
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyRJournal_Zeile(rechnung->fJouZeile_ID);
        bool gefunden = false;
        for (RecFirstOfKey(&kb); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == rechnung->fJouZeile_ID; kb.GetPB()->Next())
            if (kb.fKonto_ID != kto && !gefunden) {
                gefunden = true;
                kb.fAkonto_OP_Header_ID = id;
                this->gebucht([&] { kb.GetPB()->Update(); });
            }
        EXPECT_TRUE(gefunden);
        return id;
    }

    // The open-item form flags of the window's form, as the internal administration sets them with
    // "Admin": the window oeffnen opens (in the internal-administrator mode), the flag an checked
    // (none: all off), the window closed again by schliessen, which stores them with the form.
    using TOPFormularflag = QCheckBox* TfmBuchhaltungAuswertung::*;
    static std::vector<TOPFormularflag> opFormularflags()
    {
        return {&TfmBuchhaltungAuswertung::cbOPUstAkonto, &TfmBuchhaltungAuswertung::cbOPUstVereinnahmt,
                &TfmBuchhaltungAuswertung::cbOPUstOhneAkonto, &TfmBuchhaltungAuswertung::cbOPOhneUstVereinnahmt,
                &TfmBuchhaltungAuswertung::cbRealOne};
    }
    static void opFormularflagSetzen(const std::function<TfmBuchhaltungAuswertung*()>& oeffnen,
                                     const std::function<void(TfmBuchhaltungAuswertung*)>& schliessen, TOPFormularflag an)
    {
        InternerAdmin = true;
        const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
        TfmBuchhaltungAuswertung* f = oeffnen();
        ASSERT_NE(f, nullptr);
        QAction* admin = nullptr;
        for (QAction* a : f->nbAll->actions())
            if (a->objectName() == QLatin1String("miAdmin"))
                admin = a;
        ASSERT_TRUE(admin && admin->isVisible() && admin->isEnabled());
        admin->trigger();
        for (const TOPFormularflag flag : opFormularflags()) {
            ASSERT_TRUE((f->*flag)->isVisibleTo(f)) << (f->*flag)->objectName().toStdString();
            if ((f->*flag)->isChecked() != (flag == an)) {
                (f->*flag)->setFocus();
                QTest::keyClick(f->*flag, Qt::Key_Space);
            }
        }
        schliessen(f);
    }

    // A print form of the list with the given body, else the body of a list's standard form
    // (koerper, else the list's own); its record id.
    static int32_t formular(int16_t liste, int32_t code, const char* variante, TFormularHerkunft herkunft = fhSpezifisch,
                            int32_t sprache = 0, int16_t koerper = 0, const QByteArray& body = {})
    {
        TFormularKategorie kategorie;
        EXPECT_TRUE(ListenKategorie(liste, kategorie));
        TFormular form;
        form.Init();
        form.fListen_ID = liste;
        form.fCode = code;
        form.fSprache_ID = sprache;
        form.SHerkunft_Nr(herkunft);
        form.SKategorie_Nr(kategorie);
        form.SVariante(QString::fromUtf8(variante));
        form.GetPB()->Insert();
        EXPECT_EQ(form.GetPB()->status(), 0);
        ListenDruck::SpeichereFormularBody(form, body.isEmpty() ? ReadFormFile(FindStandardForm(koerper ? koerper : liste)->file).body : body);
        return int32_t(form.fID);
    }

    static inline TfmMainFibu* main = nullptr;
    // The programs the prints would start (the viewer of a file printed with "Datei anzeigen").
    qktest::RecordingDesktop anzeige;
    TDesktopLauncher* anzeigeVorher = nullptr;
};
