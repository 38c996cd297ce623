/*
 * Builds the detail window of one fixed asset and passes data between its fields and a tree of
 * depreciation managers. Load reads the record, wraps it in a TAfaManager and shows it;
 * ShowAfaManager fills the asset fields, and ShowKategMgr fills the category fields and redraws
 * tree and preview. Edits travel back through AnlagegutZurueckschreiben and
 * KategorieZurueckschreiben into the managers' records, Uebernehmen turns them into yearly
 * movements, and Speicherjob validates and writes the result. fAktAfaManager and fAktKateg are
 * plain pointers into the tree owned by fAfaManager, so they must be reset before a manager they
 * point to goes. The commands that create sub-records or transfers call Uebernehmen first, so that
 * they start from applied values.
 */
#include "app/assets/forms/FAnlagegutBuchen.h"

#include "base/forms/FormStates.h"

#include "app/assets/forms/FAfaUmbuchenBuchungsjahr.h"
#include "app/assets/forms/FAnlageGruppe.h"
#include "app/assets/forms/FAnlagegutKstD.h"
#include "app/assets/forms/FAnlagegutbewegungD.h"
#include "app/assets/forms/FSubventionD.h"
#include "app/assets/forms/FTeilwertabgangD2.h"
#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/Kontoselector.h"
#include "app/services/HBBase.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/LSESaldenlisteInfos.h"
#include "plugins/actions/ActionMgr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/DivUtils.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cstring>

namespace {

// Placeholder shown in the code and inventory number fields for "no value yet".
// AnlagegutZurueckschreiben compares with exactly this text and turns it into code 0 or an empty
// inventory number, so the word itself does not reach the record from these two fields.
const QString kAuto = QStringLiteral("AUTO");
const QString kUebernehmenZuerst = QStringLiteral("Änderungen zuerst übernehmen!");

// The note as the window shows it: a note never written holds zero bytes, not blanks.
QString notizText(const TAnlagegut& a)
{
    // The zero characters have to go before trimmed(), which strips white space only. Left in,
    // they would make a note that was never written differ from the empty text of the edit when
    // AnlagegutZurueckschreiben compares the two.
    return a.LNotiz().remove(QChar(0)).trimmed();
}

// The feature codes of the statistics survey an asset may carry, in the order offered.
const char* const kLSEMerkmale =
    "AABSCHR,AABSCHRFINANZ,AABSCHRGES,AABSCHRGESSP,AABSCHRUML,ABEZLGV5B,ABEZLSP,ABRENN1,ABRENN2,ADL,ADRESSE,AFINANZ,AFRACHT,"
    "AFREMDAK1,AFREMDAK2,AHW,AINTERN1,AINTERN2,AINTERN3,AKLST,ALOHN,AMATEINS,AMGV5A,AMIETGE1,AMIETGE2,AMIETMA1,AMIETMA2,"
    "AMSONSTP,ANVA,ANVAI,ANVAI1,ANVAI2,ANVAI3,ANVAI4,ANVAII,ANVAII1,ANVAII2,ANVAII3,ANVAII4,ANVAII5,ANVAIII,ANVAIII1,ANVAIII2,"
    "ANVAIII3,ANVAIII4,ANVAIII5,ANVAIII6,ARB,ARBANZ,ARBSTD,AREP1,AREP2,ASADR,ASBESCH,ASINV,ASLOHN,ASONST,ASONSTBET,ASONSTSP,"
    "ASORT,ASPLZ,ASTAET,ASTEU,ASUMS,AUNTER,AVERB,AZINS,AZINSVERB,BZRBEG,BZRENDE,DRITTM,EBAUNE,EBEHERB,EBERG,EBETEIL,"
    "EBETEILVERB,EEH,EEIGEN,EENERGIE,EERZIEH,EFINANZ,EFREIB,EGASTRO,EGEBRSA,EGESUND,EGH,EGRUND,EHBAU,EIKT,EINTERN,EKPA,EKPAI,"
    "EKPAII,EKPAII1,EKPAII2,EKPAIII,EKPAIII1,EKPAIII2,EKPAIII3,EKPAIV,EKPASO,EKPAV,EKPB,EKPB1,EKPB2,EKPB3,EKPB4,EKPC,EKPC1,"
    "EKPC2,EKPC3,EKPC4,EKPC5,EKPC6,EKPC7,EKPC8,EKUNST,ELAND,ELOHN,EPERSDL,EPROD,EPROV,EREP,ERUECKST,ESONSTGV1,ESONSTGV4,"
    "ESONSTSP,ESONSTVERB,ESOWIDL,ESUBV,ETBAU,EUEBRIG,EUNTER,EVERKEHR,EVERMIET,EWASSER,EZINS1,EZINS2,EZINSVERB,EZUSCHR,F1,FBNR,"
    "GEWVERR,HTBJLSE,IALTBAU1,IALTBAU2,IBAU1,IBAU2,IBUERO1,IBUERO2,IBUERO3,IFIRMW,IGEBRSA1,IGEBRSA2,IGEBRSA3,IGRUND1,IGRUND2,"
    "IGWG,IKONZESS1,IKONZESS2,IMASCH1,IMASCH2,IMASCH3,INVZUS,IRFFN1,IRFFN2,IRFFN3,ISOFT1,ISOFT2,ITRANSP1,ITRANSP2,JAHR,"
    "KONTENBEZEICHNUNG,KONTOBETRAG,LBESTAND,LBJBRENN1,LBJBRENN2,LBJFERTIG1,LBJFERTIG2,LBJHW1,LBJHW2,LBJROHST1,LBJROHST2,"
    "LBJUNFERT1,LBJUNFERT2,LBJUNFERT3,LVJBRENN1,LVJBRENN2,LVJFERTIG1,LVJFERTIG2,LVJHW1,LVJHW2,LVJROHST1,LVJROHST2,LVJUNFERT1,"
    "LVJUNFERT2,LVJUNFERT3,ORT,PABF,PGEHALT,PGEHALTSP,PLEHRLEINK,PLEHRLEINKSP,PLOHN,PLOHNSP,PLUG,PLZ,PPERSA,PSONST1,PSONST2,"
    "PSOZGES,PSOZGESSP,PSOZIAL1,PSOZIAL2,RABGBC,RABGPD,RID,SAGEWR,SAKAPR,SBETRE,SBI,SBW,SENST,SERVORST,SEST,SFINE,SGEWINN,"
    "SJAHR,SONSTST,SVORJ,SZGEWR,TEILZ,UEBMAIL,UEBPERS,UEBTEL,UEBUID,UID,UMSATZ,USBI,UVB,UVBI,UVBI1,UVBI2,UVBI3,UVBI4,UVBI5,"
    "UVBI6,UVBII,UVBII1,UVBII2,UVBII3,UVBII4,UVBIII,UVBIII1,UVBIII2,UVBIV,VZE,WEBMAIL,WEBSABE,WEBTEL";

// An editable combo box of the survey's feature codes, upper case.
QComboBox* lseFeld(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // Free text is accepted but not added to the list. The blank entry added first stands for "no
    // code", so a code can be taken away by choosing it.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItem(QString());
    c->addItems(QString::fromLatin1(kLSEMerkmale).split(u','));
    c->lineEdit()->setMaxLength(30);
    // textEdited reports typing only, so the setText below does not call this handler again.
    // setText also moves the cursor to the end; putting it back lets the user type in the middle
    // of a code without the cursor jumping.
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = c->lineEdit()->cursorPosition();
            c->lineEdit()->setText(t.toUpper());
            c->lineEdit()->setCursorPosition(pos);
        }
    });
    return c;
}

// A tree node's object: the asset, a category or one of its sub-records.
enum TKnotenArt { knAnlagegut = 1, knKategorie, knAbgang, knSubvention, knStilleRuecklage };

// Common settings of the unsigned number edits. Thousands punctuation is switched on here for
// amounts and rates; a field that holds a plain number, as edZusatzCode does, switches it off
// again afterwards.
TMkNumericEdit* zahlFeld(QWidget* parent, const char* name, int nachkomma)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(nachkomma);
    e->SetPunctuated(true);
    e->SetSigned(false);
    return e;
}

// The window's amounts show both lines; their rate edit is the window's shared hidden one.
TBetragEingabeComp* betragFeld(QWidget* parent, const char* name, QWidget* kurs, bool vorzeichen)
{
    return AfaFenster::BetragFeld(parent, name, kurs, vorzeichen, true);
}

QLineEdit* textFeld(QWidget* parent, const char* name, int max)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(max);
    return e;
}

TMkDateEdit* datumFeld(QWidget* parent, const char* name)
{
    auto* e = new TMkDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetEmptyDate(true);
    return e;
}

// 100 / x to four decimals; 0 for 0.
Currency hundertDurch(Currency x)
{
    // A useful life or a percentage of 0 is an ordinary state of an empty field, so it gives 0
    // here instead of a division by zero.
    if (x == Currency())
        return Currency();
    // The numerator carries the scale twice, and dividing by the raw value, which carries it once,
    // leaves a correctly scaled result. Half the divisor is added first to round to the nearest
    // last digit for positive x: 3 gives 33.3333, 6 gives 16.6667 and 8 gives 12.5. Applied again,
    // 33.3333 leads back to 3, which is what lets useful life and percentage be derived from each
    // other.
    return Currency::FromRaw((__int128(100) * Currency::Scale * Currency::Scale + x.Raw() / 2) / x.Raw());
}

// betrag * zaehler / nenner to the cent; 0 for a zero divisor.
Currency betragMalDurch(Currency betrag, Currency zaehler, Currency nenner)
{
    if (nenner == Currency())
        return Currency();
    // The raw product of two scaled values is formed in 128 bits, so it does not overflow before
    // the division. The scales of zaehler and nenner cancel out, which leaves the scale of the
    // amount. For 999.99 * 12.5 / 100 the exact 124.99875 first becomes 124.9988 and then 125.00.
    return RoundExtC(CurrencyFromRaw128(DivRoundHalfEven(__int128(betrag.Raw()) * zaehler.Raw(), nenner.Raw())), 2);
}

// Every part of an amount times zaehler / nenner, to the cent.
TbetragRec betragMal(const TbetragRec& b, Currency zaehler, Currency nenner)
{
    // Starting from a copy keeps whatever else the record holds. The three parts are scaled and
    // rounded one by one, without an exchange rate, so a part that was zero stays zero.
    TbetragRec r(b);
    r.SetInternBetragPri(betragMalDurch(b.InternBetragPri(), zaehler, nenner));
    r.SetInternBetragEuro(betragMalDurch(b.InternBetragEuro(), zaehler, nenner));
    r.SetInternBetragF(betragMalDurch(b.InternBetragF(), zaehler, nenner));
    return r;
}

// The share a percentage is of an amount, to `nachkomma` decimals; 0 without an amount.
Currency prozentVon(Currency teil, Currency ganzes, int nachkomma)
{
    if (ganzes == Currency())
        return Currency();
    // 300 of 2000 gives 15, and 1 of 3 gives 33.333 with three decimals. The factor
    // Currency::Scale makes up for the scale lost when one raw value is divided by another.
    return RoundExtC(CurrencyFromRaw128(DivRoundHalfEven(__int128(teil.Raw()) * 100 * Currency::Scale, ganzes.Raw())), nachkomma);
}

// Fills columns 1 to 6 of a preview row; column 0, the fiscal year, belongs to the caller. The
// flag decides for the whole row whether the alternative or the primary currency is read, so the
// two are not mixed within a row.
void zeile(QTreeWidgetItem* it, TAnlagegutBeweg& b, bool alternativ)
{
    const auto w = [&b, alternativ](TAfaBewegBetrag x) {
        const TbetragRec* r = b.Betrag(x);
        return alternativ ? r->LBetragAlternativ() : r->InternBetragPri();
    };
    // Additions and disposals share one column as a net value. An addition of 500 with a disposal
    // of 200 is shown as 300 with a plus sign; a negative net value brings its own sign and zero
    // gets none.
    const Currency zuAb = w(abBuchwert_Zugang) - w(abBuchwert_Abgang);
    const QStringList texte {BetragString(w(abBuchwert_AnfangMitZuschr)),
                             (zuAb > Currency() ? QStringLiteral("+") : QString()) + BetragString(zuAb),
                             BetragString(w(abAbschr_Aktuell)),
                             BetragString(w(abBuchwert_Ende)),
                             BetragString(w(abAnlagewert_Zugang)),
                             BetragString(-w(abAnlagewert_Abgang))};
    for (int i = 0; i < texte.size(); ++i) {
        it->setText(i + 1, texte[i]);
        it->setTextAlignment(i + 1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace

// The manager created here is empty and is replaced by Load. It exists from the start so that
// hauptManager, which falls back on it when no asset is shown, has an object to return. In the
// body the widgets of a page are created before the signals that use them are connected, since the
// handlers reach the widgets through the members.
TfmAnlagegutBuchen::TfmAnlagegutBuchen(QWidget* owner) : TFormBaseDetail(owner), fAfaManager(std::make_unique<TAfaManager>())
{
    setObjectName(QStringLiteral("fmAnlagegutBuchen"));
    SetCaption(QStringLiteral("Anlagegut"));
    SetBorderStyle(bsSizeable);
    auto* haupt = new QVBoxLayout(this);

    // Top bar.
    auto* leiste = new QHBoxLayout;
    sbPrev = new QToolButton(this);
    sbPrev->setObjectName(QStringLiteral("sbPrev"));
    sbPrev->setText(QStringLiteral("<"));
    sbPrev->setToolTip(QStringLiteral("Vorhergehender"));
    sbNext = new QToolButton(this);
    sbNext->setObjectName(QStringLiteral("sbNext"));
    sbNext->setText(QStringLiteral(">"));
    sbNext->setToolTip(QStringLiteral("Nächster"));
    leiste->addWidget(sbPrev);
    leiste->addWidget(sbNext);
    // Holds a copy of the asset shown for the archive button. ShowAfaManager refreshes it each
    // time another asset comes into view, so the button follows the window without knowing the
    // managers.
    dsAnlagegut = new TMkDataSource(this);
    dsAnlagegut->setObjectName(QStringLiteral("dsAnlagegut"));
    dsAnlagegut->SetDictionary(dbMandant);
    dsAnlagegut->SetRecClass(TAnlagegut::StaticClass());
    nbBelegarchiv = BelegarchivButton(this, this, dsAnlagegut);
    nbBelegarchiv->setAutoDefault(false);
    leiste->addWidget(nbBelegarchiv);
    leiste->addStretch();
    const auto knopf = [this, leiste](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Qt dialogs let Enter press an auto-default button. With that switched off, Enter in a
        // field cannot set off a save or a deletion by accident; F12 and Escape have their own
        // actions further down.
        b->setAutoDefault(false);
        leiste->addWidget(b);
    };
    knopf(nbClose, "nbClose", "Schließen");
    knopf(nbOK, "nbOK", "OK");
    knopf(nbDelete, "nbDelete", "&Löschen");
    knopf(nbUebernehmen, "nbUebernehmen", "&Übernehmen");
    knopf(nbSave, "nbSave", "&Speichern");
    knopf(nbZusatzfunktionen, "nbZusatzfunktionen", "Zusatzfunktionen");
    knopf(bnAbgang, "bnAbgang", "Abgang");
    cbAlternativWaehrung = new QCheckBox(this);
    cbAlternativWaehrung->setObjectName(QStringLiteral("cbAlternativWaehrung"));
    leiste->addWidget(cbAlternativWaehrung);
    haupt->addLayout(leiste);

    pmZusatzfunktionen = new QMenu(this);
    pmZusatzfunktionen->setObjectName(QStringLiteral("pmZusatzfunktionen"));
    miNeuerAbgang = pmZusatzfunktionen->addAction(QStringLiteral("Neuer &Abgang..."));
    miNeueZusatzinvestition = pmZusatzfunktionen->addAction(QStringLiteral("Neue Zusatzinvestition"));
    miNeueSubvention = pmZusatzfunktionen->addAction(QStringLiteral("Neue &Subvention..."));
    miNeueStilleRuecklage = pmZusatzfunktionen->addAction(QStringLiteral("Neue Stille-&Rücklage..."));
    pmZusatzfunktionen->addSeparator();
    miUmbuchen = pmZusatzfunktionen->addAction(QStringLiteral("&Umbuchen..."));
    miUmbuchenRueckgaengig = pmZusatzfunktionen->addAction(QStringLiteral("Umbuchen &rückgängig..."));

    auto* splitter = spUebersicht = new QSplitter(this);
    tvUebersicht = new QTreeWidget(splitter);
    tvUebersicht->setObjectName(QStringLiteral("tvUebersicht"));
    tvUebersicht->setHeaderHidden(true);
    // Together with the itemCollapsed handler, which opens a closed node again at once, this keeps
    // the tree fully open. BaumFuellen can therefore rebuild it from nothing without having to
    // remember which nodes were open.
    tvUebersicht->setItemsExpandable(false);
    tvUebersicht->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* miAnzeigen = new QAction(QStringLiteral("&Anzeigen"), tvUebersicht);
    miAnzeigen->setShortcut(QKeySequence(Qt::Key_Return));
    // Limits Return to the tree itself. With a wider context it would compete with the Return
    // actions of the date edit and of the cost accounting list.
    miAnzeigen->setShortcutContext(Qt::WidgetShortcut);
    tvUebersicht->addAction(miAnzeigen);

    pcAll = new QTabWidget(splitter);
    pcAll->setObjectName(QStringLiteral("pcAll"));
    splitter->setStretchFactor(1, 1);
    haupt->addWidget(splitter, 1);

    // Page "Stammdaten".
    tsStammdaten = new QWidget(pcAll);
    auto* fs = new QFormLayout(tsStammdaten);
    edSachkontoNr = textFeld(tsStammdaten, "edSachkontoNr", 12);
    fs->addRow(QStringLiteral("&Sachkonto:"), edSachkontoNr);
    edCode = textFeld(tsStammdaten, "edCode", 6);
    fs->addRow(QStringLiteral("&Code:"), edCode);
    edZusatzCode = zahlFeld(tsStammdaten, "edZusatzCode", 0);
    edZusatzCode->SetPunctuated(false);
    edZusatzCode->setMaxLength(5);
    fs->addRow(QStringLiteral("&Zusatzinvestition Code:"), edZusatzCode);
    edMatchcode = textFeld(tsStammdaten, "edMatchcode", 20);
    fs->addRow(QStringLiteral("&Matchcode:"), edMatchcode);
    edBezeichnung1 = textFeld(tsStammdaten, "edBezeichnung1", 35);
    fs->addRow(QStringLiteral("Bezeichnung &1:"), edBezeichnung1);
    edBezeichnung2 = textFeld(tsStammdaten, "edBezeichnung2", 35);
    fs->addRow(QStringLiteral("Bezeichnung &2:"), edBezeichnung2);
    edInventarNr = textFeld(tsStammdaten, "edInventarNr", 35);
    fs->addRow(QStringLiteral("&Inventarnummer:"), edInventarNr);
    edSeriennummer = textFeld(tsStammdaten, "edSeriennummer", 35);
    fs->addRow(QStringLiteral("&Seriennummer:"), edSeriennummer);
    edLieferant = new TMkSpeedEdit(tsStammdaten);
    edLieferant->setObjectName(QStringLiteral("edLieferant"));
    edLieferant->setMaxLength(12);
    fs->addRow(QStringLiteral("Lieferan&t:"), edLieferant);
    FKSL = new TKontoselector(this);
    FKSL->SetModus(kmLieferantenkonto);
    FKSL->SetedKonto(edLieferant);
    // Runs when the selector reports another vendor account and copies that account's name and
    // address into the two fields below, where the user may still change them.
    FKSL->onKontoChanged = [this](TKontoselector*) { LieferantGewaehlt(); };
    edLieferantName = textFeld(tsStammdaten, "edLieferantName", 50);
    fs->addRow(QStringLiteral("&Name:"), edLieferantName);
    edLieferantAnschrift = textFeld(tsStammdaten, "edLieferantAnschrift", 50);
    fs->addRow(QStringLiteral("Ans&chrift:"), edLieferantAnschrift);
    edRechnungsnummer = textFeld(tsStammdaten, "edRechnungsnummer", 12);
    fs->addRow(QStringLiteral("&Rechnungsnummer:"), edRechnungsnummer);
    edAnschaffungsdatum = datumFeld(tsStammdaten, "edAnschaffungsdatum");
    fs->addRow(QStringLiteral("Anschaff&ungsdatum:"), edAnschaffungsdatum);
    edInbetriebnahmedatum = datumFeld(tsStammdaten, "edInbetriebnahmedatum");
    fs->addRow(QStringLiteral("Inbetriebna&hmedatum:"), edInbetriebnahmedatum);
    // Enter in the date put into service goes on to the acquisition value.
    auto* acEnter = new QAction(QStringLiteral("Enter"), edInbetriebnahmedatum);
    acEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    acEnter->setShortcutContext(Qt::WidgetShortcut);
    edInbetriebnahmedatum->addAction(acEnter);
    connect(acEnter, &QAction::triggered, this, [this] {
        pcAll->setCurrentWidget(tsBewegungen);
        if (CanFocus(ErsteZeile(beAnschaffungswert)))
            ErsteZeile(beAnschaffungswert)->setFocus(Qt::OtherFocusReason);
    });
    edUmbuchungsdatum = textFeld(tsStammdaten, "edUmbuchungsdatum", 10);
    edUmbuchungsdatum->setReadOnly(true);
    edUmbuchungsdatum->setFocusPolicy(Qt::NoFocus);
    fs->addRow(QStringLiteral("Umbuchungsdatum:"), edUmbuchungsdatum);
    auto* pnBewegung = new QWidget(tsStammdaten);
    auto* hbw = new QHBoxLayout(pnBewegung);
    hbw->setContentsMargins(0, 0, 0, 0);
    edSearchBewegung = textFeld(pnBewegung, "edSearchBewegung", 120);
    edSearchBewegung->setReadOnly(true);
    nbJournalHeaderEntfernen = new QPushButton(QStringLiteral("Zuordnung aufheben"), pnBewegung);
    nbJournalHeaderEntfernen->setObjectName(QStringLiteral("nbJournalHeaderEntfernen"));
    nbJournalHeaderEntfernen->setAutoDefault(false);
    nbJournalHeaderEntfernen->setContextMenuPolicy(Qt::ActionsContextMenu);
    miAlleKontobewegungen = new QAction(QStringLiteral("Alle Kontobewegungen anzeigen..."), nbJournalHeaderEntfernen);
    miAlleKontobewegungen->setCheckable(true);
    nbJournalHeaderEntfernen->addAction(miAlleKontobewegungen);
    btnSearchBewegung = new QToolButton(pnBewegung);
    btnSearchBewegung->setObjectName(QStringLiteral("btnSearchBewegung"));
    btnSearchBewegung->setText(QStringLiteral("..."));
    hbw->addWidget(edSearchBewegung, 1);
    hbw->addWidget(btnSearchBewegung);
    hbw->addWidget(nbJournalHeaderEntfernen);
    // F4 in the movement edit searches the purchase, as its button does.
    auto* acBewegungSuchen = new QAction(edSearchBewegung);
    acBewegungSuchen->setShortcut(QKeySequence(Qt::Key_F4));
    acBewegungSuchen->setShortcutContext(Qt::WidgetShortcut);
    edSearchBewegung->addAction(acBewegungSuchen);
    ConnectGuarded(acBewegungSuchen, &QAction::triggered, [this] { BewegungSuchen(); });
    ConnectGuarded(btnSearchBewegung, &QToolButton::clicked, [this] { BewegungSuchen(); });
    fs->addRow(QStringLiteral("Kontobewegung:"), pnBewegung);
    ConnectGuarded(nbJournalHeaderEntfernen, &QPushButton::clicked, [this] { JournalLinkEntfernen(); });
    ConnectGuarded(miAlleKontobewegungen, &QAction::triggered, [this] {
        VtlMessageDlg(QStringLiteral("Bitte verwenden Sie diese Funktion nur in Absprache mit Qxr Holvrest!\r\nEs werden u.U. "
                                     "Buchungen angezeigt die Sie nicht einem Anlagegut zuordnen sollten."),
                      mtInformation, mbOKOnly, 0);
    });
    pnExtBelegnummer = new QWidget(tsStammdaten);
    auto* hb = new QHBoxLayout(pnExtBelegnummer);
    hb->setContentsMargins(0, 0, 0, 0);
    edExtBelegnummer = textFeld(pnExtBelegnummer, "edExtBelegnummer", 15);
    connect(edExtBelegnummer, &QLineEdit::textEdited, edExtBelegnummer, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = edExtBelegnummer->cursorPosition();
            edExtBelegnummer->setText(t.toUpper());
            edExtBelegnummer->setCursorPosition(pos);
        }
    });
    btnBelegAuswahl = new QToolButton(pnExtBelegnummer);
    btnBelegAuswahl->setObjectName(QStringLiteral("btnBelegAuswahl"));
    btnBelegAuswahl->setText(QStringLiteral("..."));
    btnShowBeleg = new QToolButton(pnExtBelegnummer);
    btnShowBeleg->setObjectName(QStringLiteral("btnShowBeleg"));
    btnShowBeleg->setText(QStringLiteral("Beleg"));
    hb->addWidget(edExtBelegnummer, 1);
    hb->addWidget(btnBelegAuswahl);
    hb->addWidget(btnShowBeleg);
    lbExtBelegnummer = new QLabel(QStringLiteral("Beleg Barcode:"), tsStammdaten);
    lbExtBelegnummer->setBuddy(edExtBelegnummer);
    fs->addRow(lbExtBelegnummer, pnExtBelegnummer);
    // F4 in the barcode edit opens the archive's choice, as its button does.
    auto* acBelegAuswahl = new QAction(edExtBelegnummer);
    acBelegAuswahl->setShortcut(QKeySequence(Qt::Key_F4));
    acBelegAuswahl->setShortcutContext(Qt::WidgetShortcut);
    edExtBelegnummer->addAction(acBelegAuswahl);
    ConnectGuarded(acBelegAuswahl, &QAction::triggered, [this] { BelegAuswaehlen(); });
    ConnectGuarded(btnBelegAuswahl, &QToolButton::clicked, [this] { BelegAuswaehlen(); });
    ConnectGuarded(btnShowBeleg, &QToolButton::clicked, [this] { BelegAnzeigen(); });
    cbIstZinsen = new QCheckBox(QStringLiteral("Ist Zinsen"), tsStammdaten);
    cbIstZinsen->setObjectName(QStringLiteral("cbIstZinsen"));
    fs->addRow(QString(), cbIstZinsen);
    pcAll->addTab(tsStammdaten, QStringLiteral("Stammdaten"));

    // Page "Zusatzdaten".
    tsZusatzdaten = new QWidget(pcAll);
    auto* fz = new QFormLayout(tsZusatzdaten);
    // The exchange rate the amount entries share; never shown.
    edKurs = new TNumericEdit(this);
    edKurs->setObjectName(QStringLiteral("edKurs"));
    edKurs->SetDecimalLen(4);
    edKurs->hide();
    beVersicherungswert = betragFeld(tsZusatzdaten, "beVersicherungswert", edKurs, false);
    fz->addRow(QStringLiteral("&Versicherungswert:"), beVersicherungswert->parent());
    edNotiz = new QPlainTextEdit(tsZusatzdaten);
    edNotiz->setObjectName(QStringLiteral("edNotiz"));
    fz->addRow(QStringLiteral("&Notiz:"), edNotiz);
    lvAfaKore = new QTreeWidget(tsZusatzdaten);
    lvAfaKore->setObjectName(QStringLiteral("lvAfaKore"));
    lvAfaKore->setRootIsDecorated(false);
    lvAfaKore->setHeaderLabels({QStringLiteral("Profitcenter"), QStringLiteral("Kostenstelle"), QStringLiteral("Kostenträger"),
                                QStringLiteral("Kostenart"), QStringLiteral("Typ"), QStringLiteral("Prozent")});
    lvAfaKore->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Creates one command of the cost accounting list: context menu entry, shortcut and handler in
    // one step. The action is stored through the reference so that KoreFuellen can disable it
    // later. The member pointer is captured by value because it has to outlive this call.
    const auto koreAktion = [this](QAction*& a, const QString& text, QList<QKeySequence> tasten, void (TfmAnlagegutBuchen::*was)()) {
        a = new QAction(text, lvAfaKore);
        a->setShortcuts(tasten);
        a->setShortcutContext(Qt::WidgetShortcut);
        lvAfaKore->addAction(a);
        ConnectGuarded(a, &QAction::triggered, [this, was] { (this->*was)(); });
    };
    koreAktion(miKoreAendern, QStringLiteral("&Ändern"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
               &TfmAnlagegutBuchen::KoreAendern);
    koreAktion(miKoreNeu, QStringLiteral("&Neu"), {QKeySequence(Qt::Key_Insert)}, &TfmAnlagegutBuchen::KoreNeu);
    koreAktion(miKoreLoeschen, QStringLiteral("&Löschen"), {QKeySequence(Qt::Key_Delete)}, &TfmAnlagegutBuchen::KoreLoeschen);
    ConnectGuarded(lvAfaKore, &QTreeWidget::itemDoubleClicked, [this] {
        // A double click does not pass through the action and so would ignore its disabled state;
        // the check keeps an additional investment's list read-only here too.
        if (miKoreAendern->isEnabled())
            KoreAendern();
    });
    fz->addRow(QStringLiteral("Kostenrechnung:"), lvAfaKore);
    // Four group hierarchies (h) with four levels each (l), from the top level on the left to the
    // deepest on the right. What is valid on a level depends on the group chosen to its left,
    // which is why the callbacks below ask GruppenVorgaenger at the moment they run instead of
    // keeping a parent.
    for (int h = 0; h < 4; ++h) {
        auto* zeile = new QWidget(tsZusatzdaten);
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        for (int l = 0; l < 4; ++l) {
            auto* e = new TMkSpeedEdit(zeile);
            e->setObjectName(QStringLiteral("edGruppe%1_%2").arg(h + 1).arg(l + 1));
            e->setMaxLength(5);
            e->setMaximumWidth(70);
            e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TAnlageGruppe::StaticClass(); };
            e->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmAnlageGruppeB>(); };
            // The lookup key is made of the parent's ID and the typed code, so the same code may
            // stand for different groups under different parents. Without a parent the ID is 0,
            // and text that is not a number counts as code 0.
            e->onGetKey = [this, h, l, e](QObject*, int8_t& keyNo, TKeyBuffer& key) {
                const auto v = GruppenVorgaenger(h, l);
                TBaseAnlageGruppe::MakeKeyGruppenKategorie(keyNo, key, v ? v->fID : 0, e->text().trimmed().toInt());
            };
            e->onInitBrowser = [this, h, l](QObject*, TFormBaseBrowse* browse) {
                if (auto* b = qobject_cast<TfmAnlageGruppeB*>(browse)) {
                    const auto v = GruppenVorgaenger(h, l);
                    b->SVorgaenger(v.get());
                    b->InitFilter();
                }
            };
            e->OnExit = TNotifyEvent(this, this, [this, h, l](QObject*) { Application().Guard(this, [this, h, l] { GruppeVerlassen(h, l); }); });
            edGruppe[size_t(h)][size_t(l)] = e;
            hl->addWidget(e);
        }
        auto* bez = new QLineEdit(zeile);
        bez->setObjectName(QStringLiteral("edGruppeBezeichnung%1").arg(h + 1));
        bez->setReadOnly(true);
        bez->setFocusPolicy(Qt::NoFocus);
        hl->addWidget(bez, 1);
        edGruppeBezeichnung[size_t(h)] = bez;
        lbGruppe[size_t(h)] = new QLabel(QStringLiteral("Anlagegruppe &%1:").arg(h + 1), tsZusatzdaten);
        lbGruppe[size_t(h)]->setBuddy(edGruppe[size_t(h)][0]);
        // Inserting at row h places the four group rows above the insurance value, the note and
        // the cost accounting list, although those were added to the form earlier.
        fz->insertRow(h, lbGruppe[size_t(h)], zeile);
    }
    const auto lseZeile = [this, fz](QComboBox*& feld, const char* name, QLabel*& label, const QString& text, QLabel*& info) {
        auto* zeile = new QWidget(tsZusatzdaten);
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        feld = lseFeld(zeile, name);
        info = new QLabel(zeile);
        info->setObjectName(QString::fromLatin1(name) + QStringLiteral("Info"));
        hl->addWidget(feld);
        hl->addWidget(info, 1);
        label = new QLabel(text, tsZusatzdaten);
        fz->addRow(label, zeile);
        // currentTextChanged reports both a choice from the list and a text set by ShowAfaManager,
        // so the explanation beside the field stays in step with the code in either case.
        ConnectGuarded(feld, &QComboBox::currentTextChanged, [this] { LSEInfosAnzeigen(); });
    };
    lseZeile(edLSEMerkmal, "edLSEMerkmal", lbLSEMerkmal, QStringLiteral("LSE Merkmal:"), lbLSEMerkmalInfo);
    lseZeile(edLSEDavonMerkmal, "edLSEDavonMerkmal", lbLSEDavonMerkmal, QStringLiteral("LSE \"Zugang\":"), lbLSEDavonMerkmalInfo);
    pcAll->addTab(tsZusatzdaten, QStringLiteral("Zusatzdaten"));

    // Page "Bewegungen".
    tsBewegungen = new QWidget(pcAll);
    auto* vb = new QVBoxLayout(tsBewegungen);
    auto* fb = new QFormLayout;
    edAfaKategorie = textFeld(tsBewegungen, "edAfaKategorie", 60);
    edAfaKategorie->setReadOnly(true);
    fb->addRow(QStringLiteral("Afa-&Kategorie:"), edAfaKategorie);
    beAnschaffungswert = betragFeld(tsBewegungen, "beAnschaffungswert", edKurs, true);
    fb->addRow(QStringLiteral("Anschaffungs&wert:"), beAnschaffungswert->parent());
    edGesamtNutzungsdauer = zahlFeld(tsBewegungen, "edGesamtNutzungsdauer", 2);
    fb->addRow(QStringLiteral("Gesamtnutzungs&dauer:"), edGesamtNutzungsdauer);
    edGesamtAbschreibungsProzentsatz = zahlFeld(tsBewegungen, "edGesamtAbschreibungsProzentsatz", 4);
    edGesamtAbschreibungsProzentsatz->setMaxLength(7 + 4);
    fb->addRow(QStringLiteral("Abschreibungsprozent:"), edGesamtAbschreibungsProzentsatz);
    vb->addLayout(fb);
    auto* gxArt = new QGroupBox(QStringLiteral("Abschreibungsart"), tsBewegungen);
    auto* ga = new QHBoxLayout(gxArt);
    rbLinear = new QRadioButton(QStringLiteral("Lin&ear"), gxArt);
    rbLinear->setObjectName(QStringLiteral("rbLinear"));
    rbDegressiv = new QRadioButton(QStringLiteral("Degressi&v"), gxArt);
    rbDegressiv->setObjectName(QStringLiteral("rbDegressiv"));
    rbLinearProzent = new QRadioButton(QStringLiteral("&Prozentuell"), gxArt);
    rbLinearProzent->setObjectName(QStringLiteral("rbLinearProzent"));
    for (QRadioButton* r : {rbLinear, rbDegressiv, rbLinearProzent})
        ga->addWidget(r);
    // An additional investment depreciates by the method of its main asset.
    lbLautHauptanlagegut = new QLabel(QStringLiteral("laut Hauptanlagegut"), gxArt);
    lbLautHauptanlagegut->setObjectName(QStringLiteral("pnLautHauptanlagegut"));
    ga->addWidget(lbLautHauptanlagegut);
    vb->addWidget(gxArt);
    auto* gxGWG = new QGroupBox(QStringLiteral("geringwertiges Wirtschaftsgut"), tsBewegungen);
    auto* gg = new QHBoxLayout(gxGWG);
    cbGWG = new QCheckBox(QStringLiteral("&GWG"), gxGWG);
    cbGWG->setObjectName(QStringLiteral("cbGWG"));
    cbGWGSofortAbgang = new QCheckBox(QStringLiteral("Abgang im 1. Jahr"), gxGWG);
    cbGWGSofortAbgang->setObjectName(QStringLiteral("cbGWGSofortAbgang"));
    cbMitBewertungsreserve = new QCheckBox(QStringLiteral("Mit Bewertungsreser&ve"), gxGWG);
    cbMitBewertungsreserve->setObjectName(QStringLiteral("cbMitBewertungsreserve"));
    gg->addWidget(cbGWG);
    gg->addWidget(cbGWGSofortAbgang);
    gg->addWidget(cbMitBewertungsreserve);
    pcOptionen = new QTabWidget(tsBewegungen);
    pcOptionen->setObjectName(QStringLiteral("pcOptionen"));
    tsOptionen = new QWidget(pcOptionen);
    auto* vo = new QVBoxLayout(tsOptionen);
    vo->addWidget(gxGWG);
    cbMonatsgenau = new QCheckBox(QStringLiteral("nach IAS (monatsgenau)"), tsOptionen);
    cbMonatsgenau->setObjectName(QStringLiteral("cbMonatsgenau"));
    vo->addWidget(cbMonatsgenau);
    pcOptionen->addTab(tsOptionen, QStringLiteral("Optionen"));
    // Tax relief: its kind, and percentage and amount that follow each other.
    tsSteuerbeguenstigung = new QWidget(pcOptionen);
    auto* hs = new QHBoxLayout(tsSteuerbeguenstigung);
    auto* vs = new QVBoxLayout;
    rbKeineStBeguenstigung = new QRadioButton(QStringLiteral("&Keine"), tsSteuerbeguenstigung);
    rbKeineStBeguenstigung->setObjectName(QStringLiteral("rbKeineStBeguenstigung"));
    rbIFB = new QRadioButton(QStringLiteral("Investitions&freibetrag (IFB)"), tsSteuerbeguenstigung);
    rbIFB->setObjectName(QStringLiteral("rbIFB"));
    rbVorzeitigeAbschreibung = new QRadioButton(QStringLiteral("&Vorzeitige Abschreibung"), tsSteuerbeguenstigung);
    rbVorzeitigeAbschreibung->setObjectName(QStringLiteral("rbVorzeitigeAbschreibung"));
    rbInvestitionspraemie = new QRadioButton(QStringLiteral("Investitionspr&ämie alt"), tsSteuerbeguenstigung);
    rbInvestitionspraemie->setObjectName(QStringLiteral("rbInvestitionspraemie"));
    for (QRadioButton* r : {rbKeineStBeguenstigung, rbIFB, rbVorzeitigeAbschreibung, rbInvestitionspraemie})
        vs->addWidget(r);
    hs->addLayout(vs);
    // A percentage of the acquisition value with its amount, in a group of their own.
    const auto prozentUndBetrag = [this](QGroupBox* g, TMkNumericEdit*& prozent, const char* pName, TBetragEingabeComp*& betrag,
                                         const char* bName) {
        auto* l = new QFormLayout(g);
        prozent = zahlFeld(g, pName, 3);
        prozent->setMaxLength(7 + 3);
        l->addRow(QStringLiteral("&%"), prozent);
        betrag = betragFeld(g, bName, edKurs, false);
        l->addRow(QString(), betrag->parent());
        // The layout is handed back so that a caller can append rows of its own; the tax relief
        // group adds its check box this way, while the FbIG group needs none.
        return l;
    };
    auto* gxStBeg = new QGroupBox(QStringLiteral("Prozentsatz        Betrag"), tsSteuerbeguenstigung);
    auto* gs = prozentUndBetrag(gxStBeg, edSteuerBegProzent, "edSteuerBegProzent", beSteuerbeguenstigung, "beSteuerbeguenstigung");
    cbVorzeitigeOhneBewRes = new QCheckBox(QStringLiteral("Ohne Bewertungsreserve"), gxStBeg);
    cbVorzeitigeOhneBewRes->setObjectName(QStringLiteral("cbVorzeitigeOhneBewRes"));
    gs->addRow(QString(), cbVorzeitigeOhneBewRes);
    hs->addWidget(gxStBeg);
    pcOptionen->addTab(tsSteuerbeguenstigung, QStringLiteral("Steuerbegünstigung"));
    // Start values of an asset taken over from earlier books.
    tsAnfangswerte = new QWidget(pcOptionen);
    auto* fa = new QFormLayout(tsAnfangswerte);
    beBuchwertanfang = betragFeld(tsAnfangswerte, "beBuchwertanfang", edKurs, false);
    fa->addRow(QStringLiteral("&Buchwert-Anfang:"), beBuchwertanfang->parent());
    edRestnutzungsdauer = zahlFeld(tsAnfangswerte, "edRestnutzungsdauer", 1);
    fa->addRow(QStringLiteral("&Rest-Nutzungsdauer:"), edRestnutzungsdauer);
    fa->addRow(QString(), new QLabel(QStringLiteral("Jahre"), tsAnfangswerte));
    pcOptionen->addTab(tsAnfangswerte, QStringLiteral("Anfangswerte"));
    tsFbIG = new QWidget(pcOptionen);
    auto* vf = new QVBoxLayout(tsFbIG);
    auto* gxFbIG = new QGroupBox(QStringLiteral("Betrag"), tsFbIG);
    gxFbIG->setToolTip(QStringLiteral("Freibetrag für investierte Gewinne"));
    prozentUndBetrag(gxFbIG, edFbIGProzent, "edFbIGProzent", beFbIGBetrag, "beFbIGBetrag");
    vf->addWidget(gxFbIG);
    pcOptionen->addTab(tsFbIG, QStringLiteral("FbIG"));
    // The option pages keep room for both lines of their amounts; the preview gives way.
    pcOptionen->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    vb->addWidget(pcOptionen);
    lvVorschau = new QTreeWidget(tsBewegungen);
    lvVorschau->setObjectName(QStringLiteral("lvVorschau"));
    lvVorschau->setRootIsDecorated(false);
    lvVorschau->setHeaderLabels({QStringLiteral("Buchungsjahr"), QStringLiteral("Buchw. Anfang"), QStringLiteral("Buchw. Zu-/Abgang"),
                                 QStringLiteral("Abschreibung"), QStringLiteral("Buchwert Ende"), QStringLiteral("Anlagew. Zugang"),
                                 QStringLiteral("Anlagew. Abgang")});
    const int breiten[] = {120, 90, 90, 86, 90, 97, 97};
    for (int i = 0; i < 7; ++i)
        lvVorschau->setColumnWidth(i, breiten[i]);
    vb->addWidget(lvVorschau, 1);
    pcAll->addTab(tsBewegungen, QStringLiteral("Bewegungen"));

    // Context commands of the window.
    auto* acSpeichern = new QAction(QStringLiteral("&Speichern"), this);
    acSpeichern->setShortcut(QKeySequence(Qt::Key_F12));
    acSpeichern->setShortcutContext(Qt::WindowShortcut);
    auto* acAbbrechen = new QAction(QStringLiteral("&Abbrechen"), this);
    acAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    acAbbrechen->setShortcutContext(Qt::WindowShortcut);
    addActions({acSpeichern, acAbbrechen});

    ConnectGuarded(nbUebernehmen, &QPushButton::clicked, [this] { Uebernehmen(); });
    ConnectGuarded(nbSave, &QPushButton::clicked, [this] { Speichern(); });
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbClose, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbDelete, &QPushButton::clicked, [this] { Loeschen(); });
    ConnectGuarded(bnAbgang, &QPushButton::clicked, [this] { NeuerAbgang(); });
    // Changing the currency touches no record. The preview is redrawn from the same movements with
    // the other amount of each.
    ConnectGuarded(cbAlternativWaehrung, &QCheckBox::toggled, [this] { VorschauFuellen(); });
    ConnectGuarded(miNeuerAbgang, &QAction::triggered, [this] { NeuerAbgang(); });
    ConnectGuarded(miNeueSubvention, &QAction::triggered, [this] { NeuerSonderposten(true); });
    ConnectGuarded(miNeueStilleRuecklage, &QAction::triggered, [this] { NeuerSonderposten(false); });
    ConnectGuarded(miNeueZusatzinvestition, &QAction::triggered, [this] { NeueZusatzinvestition(); });
    ConnectGuarded(miUmbuchenRueckgaengig, &QAction::triggered, [this] { UmbuchenRueckgaengig(); });
    ConnectGuarded(miUmbuchen, &QAction::triggered, [this] { Umbuchen(); });
    ConnectGuarded(nbZusatzfunktionen, &QPushButton::clicked,
                   [this] { pmZusatzfunktionen->popup(nbZusatzfunktionen->mapToGlobal(QPoint(0, nbZusatzfunktionen->height()))); });
    ConnectGuarded(acSpeichern, &QAction::triggered, [this] {
        // Moving the focus first makes the edit being typed in finish its input, so its
        // editingFinished handlers, such as the one for the remaining useful life, run before the
        // save. F12 would otherwise work with fields that have not caught up. click() does nothing
        // while the button is disabled.
        if (CanFocus(nbOK))
            nbOK->setFocus();
        nbOK->click();
    });
    ConnectGuarded(acAbbrechen, &QAction::triggered, [this] { nbClose->click(); });
    ConnectGuarded(miAnzeigen, &QAction::triggered, [this] { Anzeigen(); });
    ConnectGuarded(tvUebersicht, &QTreeWidget::itemDoubleClicked, [this] { Anzeigen(); });
    connect(tvUebersicht, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* it) { it->setExpanded(true); });
    ConnectGuarded(lvVorschau, &QTreeWidget::itemDoubleClicked, [this] { JahrBearbeiten(lvVorschau->currentItem()); });
    ConnectGuarded(sbPrev, &QToolButton::clicked, [this] { Blaettern(false); });
    ConnectGuarded(sbNext, &QToolButton::clicked, [this] { Blaettern(true); });

    // Useful life and percentage follow each other for the linear methods.
    ConnectGuarded(edGesamtNutzungsdauer, &QLineEdit::textEdited, [this] { NutzungsdauerGeaendert(); });
    ConnectGuarded(edGesamtAbschreibungsProzentsatz, &QLineEdit::textEdited, [this] { ProzentGeaendert(); });
    // Connected to clicked and not to toggled: KategorieAnzeigen sets these boxes when it shows a
    // stored category, and that must not change the depreciation method or the percentage. A
    // low-value item is set to linear, and clearing the box also clears the two options that
    // depend on it.
    ConnectGuarded(cbGWG, &QCheckBox::clicked, [this] {
        if (cbGWG->isChecked()) {
            rbLinear->setChecked(true);
            if (!antirekurs && MandantDivEinstellung)
                cbGWGSofortAbgang->setChecked(MandantDivEinstellung->LAFA_GWGSofortAbgang());
        } else {
            cbGWGSofortAbgang->setChecked(false);
            cbMitBewertungsreserve->setChecked(false);
        }
        NutzungsdauerGeaendert();
        ZustandAktualisieren();
    });
    // Disposal in the first year forces a useful life of 1 and excludes the valuation reserve. The
    // life entered before is remembered: with 5 in the field, ticking shows 1 and clearing the
    // tick brings back 5. A remembered 0 is not restored.
    ConnectGuarded(cbGWGSofortAbgang, &QCheckBox::clicked, [this] {
        if (cbGWGSofortAbgang->isChecked()) {
            cbMitBewertungsreserve->setChecked(false);
            if (!antirekurs) {
                OrigGesamtNutzungsdauer = edGesamtNutzungsdauer->GetAsCurrency();
                edGesamtNutzungsdauer->SetAsCurrency(Currency(1));
                NutzungsdauerGeaendert();
            }
        } else if (!antirekurs && OrigGesamtNutzungsdauer != Currency()) {
            edGesamtNutzungsdauer->SetAsCurrency(OrigGesamtNutzungsdauer);
            NutzungsdauerGeaendert();
        }
        ZustandAktualisieren();
    });
    ConnectGuarded(cbMitBewertungsreserve, &QCheckBox::clicked, [this] { ZustandAktualisieren(); });
    ConnectGuarded(edSteuerBegProzent, &QLineEdit::textEdited, [this] { BetragAusProzent(edSteuerBegProzent, beSteuerbeguenstigung); });
    // An amount entry tells of every line typed (an amount set by the window itself is not told).
    const auto beiAenderung = [this](TBetragEingabeComp* be, std::function<void()> tun) {
        be->onChangeBetrag = [this, tun](TBetragEingabeComp*, QWidget*, TLineNo zeile) {
            if (zeile == lnFirst || zeile == lnSecond)
                Application().Guard(this, tun);
        };
    };
    beiAenderung(beSteuerbeguenstigung, [this] { ProzentAusBetrag(beSteuerbeguenstigung, edSteuerBegProzent); });
    // The tax relief follows the acquisition value as it is typed; the FbIG amount stays.
    beiAenderung(beAnschaffungswert, [this] { BetragAusProzent(edSteuerBegProzent, beSteuerbeguenstigung); });
    for (QRadioButton* r : {rbKeineStBeguenstigung, rbIFB, rbVorzeitigeAbschreibung, rbInvestitionspraemie})
        ConnectGuarded(r, &QRadioButton::clicked, [this] { SteuerbegArtGeklickt(); });
    ConnectGuarded(edFbIGProzent, &QLineEdit::textEdited, [this] { BetragAusProzent(edFbIGProzent, beFbIGBetrag); });
    beiAenderung(beFbIGBetrag, [this] { ProzentAusBetrag(beFbIGBetrag, edFbIGProzent); });
    ConnectGuarded(edGesamtNutzungsdauer, &QLineEdit::editingFinished, [this] { RestnutzungsdauerBerechnen(); });
    // Leaving a line of an amount entry counts as leaving the entry.
    for (TBetragEingabeComp* be : {beAnschaffungswert, beVersicherungswert, beSteuerbeguenstigung, beFbIGBetrag, beBuchwertanfang})
        be->onExit = [this, be](TBetragEingabeComp*, QWidget*, TLineNo zeile) {
            if (zeile != lnFirst && zeile != lnSecond)
                return;
            Application().Guard(this, [this, be] {
                if (be == beAnschaffungswert)
                    RestnutzungsdauerBerechnen();
                UpdateCloseCaption();
            });
        };
    ConnectGuarded(edAnschaffungsdatum, &QLineEdit::editingFinished, [this] { AnschaffungsdatumVerlassen(); });
    ConnectGuarded(edInbetriebnahmedatum, &QLineEdit::editingFinished, [this] { InbetriebnahmeGeaendert(); });
    // An emptied code returns to the placeholder, so the field shows that a number is still to be
    // assigned. The synchronisation then brings the tree and the additional investments up to date
    // with the new code.
    ConnectGuarded(edCode, &QLineEdit::editingFinished, [this] {
        if (edCode->text().trimmed().isEmpty())
            edCode->setText(kAuto);
        Synchronisieren();
    });
    // What an additional investment takes from its main asset follows at once.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edZusatzCode), edBezeichnung1, edMatchcode})
        ConnectGuarded(e, &QLineEdit::editingFinished, [this] { Synchronisieren(); });
    ConnectGuarded(edSachkontoNr, &QLineEdit::editingFinished, [this] { SachkontoVerlassen(); });
    ConnectGuarded(edSeriennummer, &QLineEdit::editingFinished, [this] {
        if (edInventarNr->text().trimmed().isEmpty())
            edInventarNr->setText(kAuto);
    });
    // Leaving one of these fields checks for pending changes, so that the close button says
    // whether closing would lose something. The check also writes the fields back into the
    // records, see IsChanged.
    for (QLineEdit* e : {edSachkontoNr, edCode, edMatchcode, edBezeichnung1, edBezeichnung2, edInventarNr, edSeriennummer,
                         static_cast<QLineEdit*>(edLieferant), edLieferantName, edLieferantAnschrift, edRechnungsnummer,
                         static_cast<QLineEdit*>(edGesamtNutzungsdauer),
                         static_cast<QLineEdit*>(edGesamtAbschreibungsProzentsatz), static_cast<QLineEdit*>(edInbetriebnahmedatum)})
        connect(e, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [this] { UpdateCloseCaption(); }); });
    // This must come after all widgets have been created, because findChildren sees only what
    // exists by now; a control added later would go unfiltered. An editable combo box gets the
    // filter itself, so the line edit inside it is left out and its events are not handled twice.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && !TMkDataControl::Of(w)
            && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)
                || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()))))
            w->installEventFilter(this);
    activeControls->activeAtNew = edSachkontoNr;
    activeControls->activeAtChange = ErsteZeile(beAnschaffungswert);
    setMinimumWidth(720);
    resize(980, 620);
}

// Kept in this file, where the owned types are complete: unique_ptr needs the full type to delete
// its object.
TfmAnlagegutBuchen::~TfmAnlagegutBuchen() = default;

// The amount entry is a compound control, so focus and enabled state are asked of its first line
// edit and not of the entry.
TCustomNumericEdit* TfmAnlagegutBuchen::ErsteZeile(TBetragEingabeComp* be) { return be->betragEingabeForm()->edFirstLine; }

TCustomNumericEdit* TfmAnlagegutBuchen::ZweiteZeile(TBetragEingabeComp* be) { return be->betragEingabeForm()->edSecondLine; }

// A null pointer means zero, not "leave as it is". The zero record is made from the entry's
// present one, so that only its amounts are cleared and whatever else it carries stays.
void TfmAnlagegutBuchen::BetragSetzen(TBetragEingabeComp* be, const TbetragRec* wert)
{
    if (wert) {
        be->SetBetrag(*wert);
        return;
    }
    TbetragRec null(be->Betrag());
    null.SetZero();
    be->SetBetrag(null);
}

void TfmAnlagegutBuchen::WaehrungenAnzeigen()
{
    // Whether a second currency is in use is asked again each time the window is shown. The size
    // of the surrounding widget has to follow the number of lines, otherwise the second line would
    // lack room or leave a gap.
    const bool zwei = AfaFenster::ZweiWaehrungen();
    for (TBetragEingabeComp* be : {beAnschaffungswert, beVersicherungswert, beSteuerbeguenstigung, beFbIGBetrag, beBuchwertanfang}) {
        be->SetwithSecondLine(zwei);
        AfaFenster::HalterGroesse(be, zwei);
    }
    AfaFenster::AlternativWaehrungAnbieten(cbAlternativWaehrung);
}

// ---------------------------------------------------------------- loading and showing

void TfmAnlagegutBuchen::Load()
{
    // Declining here leaves the asset on display and all its edits untouched. Blaettern sets
    // noQuerry before it calls this method, since it has just saved, and so passes without a
    // question.
    if (!AskSave())
        return;
    TAnlagegut a;
    a.Init();
    // These two modes start from a stored record, found through the key number and key buffer
    // handed to the window; the other modes start from the empty record. A failed read throws
    // before any pointer or manager is changed, so the window keeps what it showed.
    if (fMode == dmModel || fMode == dmChange) {
        a.GetPB()->SetKeyNo(fKeyNo);
        a.GetPB()->keyBuffer() = fKeyBuffer;
        a.GetPB()->Curr();
        if (a.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Anlagegut nicht gefunden!"));
    }
    // These pointers lead into the old manager tree and must be cleared before the next
    // assignments destroy it. ShowAfaManager and ZustandAktualisieren read them and would
    // otherwise reach freed objects.
    fAktKateg = nullptr;
    fAktAfaManager = nullptr;
    fJournalFehlerBei = nullptr;
    fAfaManager = std::make_unique<TAfaManager>();
    fAfaManager->EditMode = true;
    fAfaManager->MitVorschau = true;
    fAfaManager->SetAnlagegut(&a);
    // The switch to a model copy comes before the display, so the fields already show the asset in
    // its new state.
    if (fMode == dmModel)
        fAfaManager->SetStateAll(stMakeModel);
    ShowAfaManager(fAfaManager.get(), true);
    // Marked after the display, because ShowAfaManager writes the fields back into the record
    // while showing it. IsChanged later asks AfterLoadStateAll for differences.
    fAfaManager->SetStateAll(stAfterLoad);
    noQuerry = false;
    edSearchBewegung->setEnabled(true);
    btnSearchBewegung->setEnabled(true);
    if (FVorlageKB) {
        if (fMode == dmNew || fMode == dmNewAndGoBack) {
            VorlageUebernehmen();
        } else {
            // The record of the chain (or additional investment) bought by the movement is shown
            // and chosen in the overview.
            TAfaManager* gekauft = nullptr;
            // The loops do not stop at a hit: should more than one record carry the movement's ID,
            // the last one in chain order is shown.
            for (TAfaManager* m = fAfaManager->GetFirstAfaManager(); m; m = m->Nachfolger()) {
                if (m->Anlagegut()->fKontoBew_ID == FVorlageKB->fID)
                    gekauft = m;
                for (auto& z : m->Zusatzinvestitionsliste())
                    if (z->Anlagegut()->fKontoBew_ID == FVorlageKB->fID)
                        gekauft = z.get();
            }
            if (gekauft && gekauft != fAktAfaManager)
                ShowAfaManager(gekauft, true);
            // Tree nodes are recognised by their kind together with the manager's address. The
            // kind is checked first because the address of a node of another kind refers to
            // another type.
            if (gekauft)
                for (QTreeWidgetItemIterator it(tvUebersicht); *it; ++it)
                    if ((*it)->data(0, Qt::UserRole).toInt() == knAnlagegut
                        && (*it)->data(0, Qt::UserRole + 1).value<void*>() == static_cast<void*>(gekauft)) {
                        tvUebersicht->setCurrentItem(*it);
                        break;
                    }
        }
    }
    // While Blaettern pages through the list it holds lockPage, so the user stays on the page
    // being compared from asset to asset.
    if (!lockPage)
        pcAll->setCurrentWidget(fMode == dmModel || fMode == dmChange ? tsBewegungen : tsStammdaten);
    UpdateCloseCaption();
}

namespace {
const QString kBaumBreite = QStringLiteral("pnLeftWidth");
const QString kSpalte = QStringLiteral("lvVorschauColumns");
} // namespace

void TfmAnlagegutBuchen::RestorePosSize()
{
    TFormBaseDetail::RestorePosSize();
    TFormState* st = FormState();
    if (!st)
        return;
    // The custom info holds one "name=value" pair per line. A name that is missing or a value that
    // is not a number falls back to the size the control has now, so state stored without these
    // entries does no harm.
    QHash<QString, QString> werte;
    for (const QString& z : QString::fromUtf8(st->GetCustomInfo().data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        werte.insert(z.section(u'=', 0, 0), z.section(u'=', 1));
    const auto wert = [&](const QString& name, int jetzt) {
        bool ok = false;
        const int w = werte.value(name).toInt(&ok);
        return ok ? w : jetzt;
    };
    QList<int> teile = spUebersicht->sizes();
    if (teile.size() == 2) {
        // The total width is kept and only the split moves. With panes of 200 and 780 and a stored
        // 260, the result is 260 and 720. A stored width beyond the total leaves 0 for the right
        // pane, not a negative size.
        const int gesamt = teile[0] + teile[1];
        teile[0] = wert(kBaumBreite, teile[0]);
        teile[1] = std::max(0, gesamt - teile[0]);
        spUebersicht->setSizes(teile);
    }
    // A width of 300 or more is taken as spoilt; the others are kept within 250.
    for (int i = 0; i < 7; ++i) {
        // A stored 280 is applied as 250, while a stored 320 is ignored and the column keeps its
        // present width.
        const int w = wert(kSpalte + QString::number(i), lvVorschau->columnWidth(i));
        if (w < 300)
            lvVorschau->setColumnWidth(i, std::min(w, 250));
    }
}

void TfmAnlagegutBuchen::StorePosSize()
{
    if (TFormState* st = FormState()) {
        // Kept at 100 % scaling, as the position is.
        const int prozent = ScaledPercent() > 0 ? ScaledPercent() : 100;
        const auto unskaliert = [prozent](int w) { return w * 100 / prozent; };
        QStringList z {kBaumBreite + u'=' + QString::number(unskaliert(spUebersicht->sizes().value(0, tvUebersicht->width())))};
        for (int i = 0; i < 7; ++i)
            z << kSpalte + QString::number(i) + u'=' + QString::number(unskaliert(lvVorschau->columnWidth(i)));
        st->GetCustomInfo().buffer() = z.join(QStringLiteral("\r\n")).toUtf8();
    }
    // The base method comes last, so that the custom info is already in the form state when the
    // base class deals with that state.
    TFormBaseDetail::StorePosSize();
}

void TfmAnlagegutBuchen::FormShow()
{
    // The number of amount lines is settled before the base class shows the form, so that the
    // layout works with the final heights from the beginning.
    WaehrungenAnzeigen();
    TFormBaseDetail::FormShow();
    if (fMode == dmModel || fMode == dmChange) {
        pcAll->setCurrentWidget(tsBewegungen);
        ErsteZeile(beAnschaffungswert)->setFocus();
    } else {
        pcAll->setCurrentWidget(tsStammdaten);
        if (CanFocus(edSachkontoNr))
            edSachkontoNr->setFocus();
    }
    PostPrivateMessage(this, PM_AFTERSHOW);
}

// Fills the asset fields from one manager, which may be the main asset, an additional investment
// or the sums. With mitHauptkategorie it then passes to ShowKategMgr, which calls back with false;
// only that second pass takes the comparison state. The flag is what ends this mutual call. The
// fields are filled twice on the way, so nothing here may depend on running once.
void TfmAnlagegutBuchen::ShowAfaManager(TAfaManager* m, bool mitHauptkategorie)
{
    TAnlagegut& a = *m->Anlagegut();
    edSachkontoNr->setText(a.LSachkonto_Ktonr().trimmed());
    // The placeholder appears for an unsaved asset without a code. A saved asset shows its number
    // even if that number is 0.
    edCode->setText(!m->isSaved && a.fCode == 0 ? kAuto : QString::number(a.fCode));
    edMatchcode->setText(a.LMatchCode().trimmed());
    edBezeichnung1->setText(a.LBezeichnung1().trimmed());
    edBezeichnung2->setText(a.LBezeichnung2().trimmed());
    edInventarNr->setText(!m->isSaved && a.LInventarnummer().trimmed().isEmpty() ? kAuto : a.LInventarnummer().trimmed());
    edSeriennummer->setText(a.LSeriennummer().trimmed());
    edZusatzCode->SetAsLongint(a.fZusatzinv_Nummer);
    edAnschaffungsdatum->SetAsDateTime(a.LAnschaffungsdatum());
    edInbetriebnahmedatum->SetAsDateTime(a.LInbetriebnahmeDatum());
    BetragSetzen(beVersicherungswert, a.LVersicherungswert());
    edNotiz->setPlainText(notizText(a));
    // A number no vendor account has stays in the asset; the selector then holds none.
    const QString lieferant = a.LLieferant_Ktonr().trimmed();
    std::unique_ptr<TKonto> konto;
    if (!lieferant.isEmpty()) {
        konto = std::make_unique<TKonto>();
        konto->GetPB()->SetStatusFilter({4, 9});
        // The read may land on another account than the one asked for, so kind and number are
        // compared afterwards. Without the comparison a neighbouring account could be taken for
        // the vendor.
        konto->SetKeyKontoart(kaLieferantenkonto, lieferant);
        konto->GetPB()->Get(9);
        if (konto->GetPB()->status() != 0 || konto->LKontoart_Nr() != kaLieferantenkonto || konto->LKtonr().trimmed() != lieferant)
            konto.reset();
    }
    FKSL->SetKonto(konto.get());
    edLieferant->setText(lieferant);
    edLieferant->RememberText();
    // Name and address are set after the selector, so the texts stored in the asset win over
    // anything that the account choice may have put into these fields.
    edLieferantName->setText(a.LLieferant_Name().trimmed());
    edLieferantAnschrift->setText(a.LLieferant_Anschrift().trimmed());
    edRechnungsnummer->setText(a.LRechnungsnummer().trimmed());
    cbIstZinsen->setChecked(a.fIstZinsen);
    edLSEMerkmal->setCurrentText(a.LLSEMerkmalCode().trimmed());
    edLSEDavonMerkmal->setCurrentText(a.LLSEMerkmalZugangCode().trimmed());
    LSEInfosAnzeigen();
    GruppenFuellen(a);
    KoreFuellen();
    edExtBelegnummer->setText(a.LExterneUID().trimmed());
    {
        TBaseBuchungsjahr* uj = a.fUmbuchungsjahr_ID ? a.LUmbuchungsjahr() : nullptr;
        edUmbuchungsdatum->setText(uj ? uj->LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString());
    }
    // Set before the calls below, because ShowJournalLink reads this member, and so does
    // ShowKategMgr when it is given no category and has to know which asset it belongs to.
    fAktAfaManager = m;
    // The archive button counts the documents of the asset shown; an unsaved one has none yet.
    dsAnlagegut->GetDataRec()->CopyDataFrom(&a);
    dsAnlagegut->SetInsertAtSave(!m->isSaved);
    dsAnlagegut->Refresh();
    ShowJournalLink();
    if (mitHauptkategorie) {
        ShowKategMgr(MandantDivEinstellung ? m->GetAnlagegutKategMgrID(MandantDivEinstellung->LAFA_Kategorie_ID()) : nullptr);
        return;
    }
    StartwerteZeigen();
    // The order matters. Writing the fields back first gives the record the same form, such as
    // trimmed and upper-case text, that a later write-back will produce; the copy for comparison
    // is taken after that. Taken earlier, it could report a change although the user had only
    // looked at the asset.
    AnlagegutZurueckschreiben(false);
    m->SBeforeChangeAnlagegut(m->Anlagegut());
    ZustandAktualisieren();
}

void TfmAnlagegutBuchen::StartwerteZeigen()
{
    // A counter is used instead of a flag so that nested callers do not lift each other's block.
    // The scope guard lowers it on an exception as well; a counter left raised would cut the link
    // between useful life and percentage for good.
    ++antirekursProzent;
    const auto zurueck = qScopeGuard([this] { --antirekursProzent; });
    BetragSetzen(beBuchwertanfang, fAktAfaManager ? fAktAfaManager->BuchwertAnfang() : nullptr);
    edRestnutzungsdauer->SetAsCurrency(fAktAfaManager ? fAktAfaManager->RestnutzungsdauerAnfang : Currency());
}

void TfmAnlagegutBuchen::ShowKategMgr(TAfaAnlagegutKategMgr* k)
{
    // The category may belong to another asset than the one on display, for instance after a
    // choice in the tree, so its owner is shown first. fAktKateg follows only then;
    // ZustandAktualisieren, which depends on it, is therefore run again further down.
    ShowAfaManager(k ? k->Owner() : fAktAfaManager, false);
    fAktKateg = k;
    // Both blocks are needed, one for the pairs of percentage and amount, the other for useful
    // life and percentage. Stored values are to appear as they are: a percentage of 33.33 must not
    // be recalculated from the amount beside it. The catch block lifts them before passing the
    // error on.
    antirekurs = true;
    ++antirekursProzent;
    try {
        if (k) {
            KategorieAnzeigen(k->AnlagegutKategorie());
        } else {
            // A new category record: the client's main category, linear by asset value.
            fNeueKateg = std::make_unique<TAnlagegutKateg>();
            fNeueKateg->Init();
            if (MandantDivEinstellung) {
                fNeueKateg->fAFA_Kategorie_ID = MandantDivEinstellung->LAFA_Kategorie_ID();
                if (TBaseAFAKategorie* hk = MandantDivEinstellung->LAFA_Kategorie())
                    fNeueKateg->fMonatsgenau = hk->fMonatsgenau;
            }
            fNeueKateg->SAbschreibungsart_Nr(aaLinearAnlage);
            KategorieAnzeigen(fNeueKateg.get());
        }
    } catch (...) {
        antirekurs = false;
        --antirekursProzent;
        throw;
    }
    antirekurs = false;
    --antirekursProzent;
    // From here on ChangeState measures the category against the record as it was just displayed.
    // A category not applied yet has no manager and is compared with fNeueKateg instead.
    if (k)
        k->SBeforeChangeKateg(k->AnlagegutKategorie());
    ZustandAktualisieren();
    VorschauFuellen();
    BaumFuellen();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::KategorieAnzeigen(const TAnlagegutKateg* rec)
{
    // The record is only read here. The cast is needed because the accessors beginning with L are
    // called on a non-const object.
    auto& r = const_cast<TAnlagegutKateg&>(*rec);
    TBaseAFAKategorie kat;
    kat.SetKeyID(r.fAFA_Kategorie_ID);
    kat.GetPB()->Curr();
    edAfaKategorie->setText(kat.GetPB()->status() == 0 ? QString::number(kat.fCode) + QStringLiteral("  ") + kat.LBezeichnung().trimmed()
                                                       : QString());
    BetragSetzen(beAnschaffungswert, r.LAnschaffungswert());
    edGesamtNutzungsdauer->SetAsCurrency(Currency(r.fGesamtNutzungsdauer));
    edGesamtAbschreibungsProzentsatz->SetAsCurrency(Currency(r.fAbschreibungsprozent));
    // A method the window does not offer (linear by book value, individual) shows no button;
    // writing back keeps it until the user picks one.
    const int art = r.LAbschreibungsart_Nr();
    // A radio button in an exclusive group cannot be unchecked by code while it is the checked
    // one. Exclusiveness is therefore lifted while the three states are set and restored
    // afterwards; without this the method of the previous category would stay marked when the new
    // one has no button.
    for (QRadioButton* b : {rbLinear, rbDegressiv, rbLinearProzent})
        b->setAutoExclusive(false);
    rbDegressiv->setChecked(art == aaDegressiv);
    rbLinearProzent->setChecked(art == aaLinearProzent);
    rbLinear->setChecked(art == aaLinearAnlage);
    for (QRadioButton* b : {rbLinear, rbDegressiv, rbLinearProzent})
        b->setAutoExclusive(true);
    cbGWG->setChecked(r.fGWG);
    cbGWGSofortAbgang->setChecked(r.fGWGSofortAbgang);
    cbMonatsgenau->setChecked(r.fMonatsgenau);
    // The option is offered if the depreciation category calls for it, and also if the record
    // already carries it, so that a set flag cannot be hidden from the user.
    cbMonatsgenau->setVisible(r.fMonatsgenau || (kat.GetPB()->status() == 0 && kat.fMonatsgenau));
    cbMitBewertungsreserve->setChecked(r.fMitBewertungsreserve);
    // A low-value item with valuation reserve runs four years, never one.
    if (r.fMitBewertungsreserve && edGesamtNutzungsdauer->GetAsCurrency() == Currency(1))
        edGesamtNutzungsdauer->SetAsCurrency(Currency(4));
    const int sa = r.LSteuerbeguenstArt_Nr();
    // The old kind that is no longer offered shows no button; writing back keeps it.
    for (QRadioButton* b : {rbKeineStBeguenstigung, rbIFB, rbVorzeitigeAbschreibung, rbInvestitionspraemie})
        b->setAutoExclusive(false);
    rbKeineStBeguenstigung->setChecked(sa == saKeine);
    rbIFB->setChecked(sa == saIFB);
    rbVorzeitigeAbschreibung->setChecked(sa == saVorzeitig);
    rbInvestitionspraemie->setChecked(sa == saPraemie);
    for (QRadioButton* b : {rbKeineStBeguenstigung, rbIFB, rbVorzeitigeAbschreibung, rbInvestitionspraemie})
        b->setAutoExclusive(true);
    edSteuerBegProzent->SetAsCurrency(Currency(r.fStBegProzentsatz));
    BetragSetzen(beSteuerbeguenstigung, r.LSteuerbeguenstigung_Rec());
    cbVorzeitigeOhneBewRes->setChecked(r.fVorztgAfaOhneBewRes);
    cbVorzeitigeOhneBewRes->setVisible(sa == saVorzeitig);
    edFbIGProzent->SetAsCurrency(Currency(r.fFbIGProzentsatz));
    BetragSetzen(beFbIGBetrag, r.LFbIGBetrag_Rec());
}

// Counterpart of KategorieAnzeigen. It writes straight into the record it is given: the live one
// when applying or checking for changes, a scratch copy when IsChanged tests a category that was
// not applied yet. Nothing is validated here.
void TfmAnlagegutBuchen::KategorieZurueckschreiben(TAnlagegutKateg& r)
{
    // The entries hold every part of their amounts: what was not typed keeps its stored value.
    r.SAnschaffungswert(&beAnschaffungswert->Betrag());
    r.fGesamtNutzungsdauer = edGesamtNutzungsdauer->GetAsCurrency();
    r.fAbschreibungsprozent = edGesamtAbschreibungsProzentsatz->GetAsCurrency();
    if (rbDegressiv->isChecked())
        r.SAbschreibungsart_Nr(aaDegressiv);
    else if (rbLinearProzent->isChecked())
        r.SAbschreibungsart_Nr(aaLinearProzent);
    else if (rbLinear->isChecked())
        r.SAbschreibungsart_Nr(aaLinearAnlage);
    r.fGWG = cbGWG->isChecked();
    r.fGWGSofortAbgang = cbGWGSofortAbgang->isChecked();
    r.fMonatsgenau = cbMonatsgenau->isChecked();
    r.fMitBewertungsreserve = cbMitBewertungsreserve->isChecked();
    if (rbIFB->isChecked())
        r.SSteuerbeguenstArt_Nr(saIFB);
    else if (rbVorzeitigeAbschreibung->isChecked())
        r.SSteuerbeguenstArt_Nr(saVorzeitig);
    else if (rbInvestitionspraemie->isChecked())
        r.SSteuerbeguenstArt_Nr(saPraemie);
    else if (rbKeineStBeguenstigung->isChecked())
        r.SSteuerbeguenstArt_Nr(saKeine);
    r.fStBegProzentsatz = edSteuerBegProzent->GetAsCurrency();
    r.SSteuerbeguenstigung_Rec(&beSteuerbeguenstigung->Betrag());
    // The option belongs to premature depreciation alone, so it is stored as false with any other
    // kind of tax relief, even if the hidden box were still ticked.
    r.fVorztgAfaOhneBewRes = rbVorzeitigeAbschreibung->isChecked() && cbVorzeitigeOhneBewRes->isChecked();
    r.fFbIGProzentsatz = edFbIGProzent->GetAsCurrency();
    r.SFbIGBetrag_Rec(&beFbIGBetrag->Betrag());
}

void TfmAnlagegutBuchen::AnlagegutZurueckschreiben(bool pruefen)
{
    TAfaManager* m = fAktAfaManager;
    if (!m)
        return;
    // All changes go into a working copy, which is assigned to the manager's record at the very
    // end. An error thrown on the way leaves that record as it was. With pruefen, bad input raises
    // an error; without it, as used for captions and display, an unknown account keeps the
    // previous one and an unreadable code becomes 0.
    TAnlagegut a;
    a.Init();
    a.Assign(m->Anlagegut());
    const QString nr = edSachkontoNr->text().trimmed();
    // The account is looked up only if its number changed, or if the check is strict and no
    // account is set. Moving through the fields thus costs no lookup as long as the number stays
    // the same.
    if (nr != a.LSachkonto_Ktonr().trimmed() || (pruefen && a.fSachkonto_ID == 0)) {
        if (pruefen || !nr.isEmpty()) {
            int32_t id = 0;
            try {
                id = AfaFenster::SachkontoZuNummer(nr);
            } catch (const Exception&) {
                if (pruefen)
                    throw;
            }
            if (pruefen && id == 0)
                throw EValidationViolation(QStringLiteral("Bitte ein Sachkonto eingeben!"));
            if (id != 0) {
                // ID and number are replaced together, so the record does not end up with the ID
                // of one account and the number of another.
                a.fSachkonto_ID = id;
                a.SSachkonto_Ktonr(nr.toUpper());
            }
        }
    }
    const QString code = edCode->text().trimmed();
    bool ok = true;
    // The placeholder and an empty field both mean code 0, which counts as valid input. Other text
    // that is not a number clears ok and is reported only in the strict mode.
    const int c = code == kAuto || code.isEmpty() ? 0 : code.toInt(&ok);
    if (!ok && pruefen)
        throw EValidationViolation(QStringLiteral("Ungültiger Code: ") + code);
    a.fCode = ok ? c : 0;
    a.SMatchCode(edMatchcode->text().trimmed().toUpper());
    a.SBezeichnung1(edBezeichnung1->text());
    a.SBezeichnung2(edBezeichnung2->text());
    const QString inv = edInventarNr->text().trimmed();
    a.SInventarnummer(inv == kAuto ? QString() : inv);
    a.SSeriennummer(edSeriennummer->text());
    // For a main asset the field is disabled and its content is not taken over.
    if (m->istZusatzinvestition())
        a.fZusatzinv_Nummer = edZusatzCode->GetAsLongint();
    a.SAnschaffungsdatum(edAnschaffungsdatum->GetAsDateTime());
    a.SInbetriebnahmeDatum(edInbetriebnahmedatum->GetAsDateTime());
    a.SVersicherungswert(&beVersicherungswert->Betrag());
    // A note reading as it did when shown keeps the bytes it had then (one never written holds
    // zero bytes, not blanks), so that showing it, or typing and taking it back, changes nothing.
    const QString notiz = edNotiz->toPlainText();
    const TAnlagegut* vorher = m->BeforeChangeAnlagegut();
    if (vorher && notiz == notizText(*vorher))
        std::memcpy(a.fNotiz, vorher->fNotiz, sizeof a.fNotiz);
    else if (notiz != notizText(a))
        a.SNotiz(notiz);
    a.SLieferant_Ktonr(edLieferant->text().trimmed().toUpper());
    a.SLieferant_Name(edLieferantName->text());
    a.SLieferant_Anschrift(edLieferantAnschrift->text());
    a.SRechnungsnummer(edRechnungsnummer->text());
    a.fIstZinsen = cbIstZinsen->isChecked();
    a.SLSEMerkmalCode(edLSEMerkmal->currentText().trimmed().toUpper());
    a.SLSEMerkmalZugangCode(edLSEDavonMerkmal->currentText().trimmed().toUpper());
    a.SExterneUID(edExtBelegnummer->text().trimmed().toUpper());
    // Per hierarchy the asset keeps only the deepest group chosen.
    int32_t* gruppen[] = {&a.fAnlageGruppe1_ID, &a.fAnlageGruppe2_ID, &a.fAnlageGruppe3_ID, &a.fAnlageGruppe4_ID};
    for (int h = 0; h < 4; ++h) {
        // The levels are walked from the top down, so the last hit is the deepest. With groups of
        // ID 10 on the first and 25 on the second level, 25 is stored; the path above it is found
        // again through the parent IDs in GruppenFuellen. A hierarchy without a choice stores 0.
        int32_t id = 0;
        for (int l = 0; l < 4; ++l)
            if (TAnlageGruppe* g = Gruppe(h, l))
                id = g->fID;
        *gruppen[h] = id;
    }
    m->Anlagegut()->Assign(&a);
}

void TfmAnlagegutBuchen::VorschauFuellen()
{
    // The rows carry addresses of movement managers, so the list has to be refilled after each
    // step that may rebuild the movements. Without an applied category it stays empty.
    lvVorschau->clear();
    if (!fAktKateg || !fAktKateg->AnlagegutKategorie())
        return;
    // The years of the category over the whole transfer chain; a later record's first year
    // repeats the transfer year of the one before.
    const int32_t kat = fAktKateg->AnlagegutKategorie()->fAFA_Kategorie_ID;
    for (TAfaManager* m = fAktKateg->Owner()->GetFirstAfaManager(); m; m = m->Nachfolger()) {
        TAfaAnlagegutKategMgr* k = m->GetAnlagegutKategMgrID(kat);
        if (!k)
            continue;
        // Only a record with a predecessor skips a year. The check comes after the one for removed
        // movements, so that a removed movement does not use up the skip and the repeated transfer
        // year does not appear twice.
        bool ersteUeberspringen = m->Vorgaenger() != nullptr;
        for (int i = 0; i < k->AnlagegutBewegungCount(); ++i) {
            TAfaAnlagegutBewMgr* j = k->LAnlagegutBewegung(i);
            if (j->DataMode == dmRemove || !j->Buchungsjahr())
                continue;
            if (ersteUeberspringen) {
                ersteUeberspringen = false;
                continue;
            }
            auto* it = new QTreeWidgetItem(lvVorschau);
            it->setText(0, QStringLiteral(" - ") + j->Buchungsjahr()->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            if (!j->RealBj)
                it->setForeground(0, QBrush(Qt::gray));
            zeile(it, *j->AnlagegutBewegung(), cbAlternativWaehrung->isChecked());
            // JahrBearbeiten casts this back to TAfaAnlagegutBewMgr. The type stored and the type
            // read must stay the same, because a void pointer carries no type of its own.
            it->setData(0, Qt::UserRole, QVariant::fromValue<void*>(j));
        }
    }
}

void TfmAnlagegutBuchen::BaumFuellen()
{
    // Old nodes go first, as they may hold addresses of managers that have since been deleted.
    // Each node keeps its kind in UserRole and its object in the role after it; Anzeigen chooses
    // the cast by the kind, so a new kind of node needs an entry in both places.
    tvUebersicht->clear();
    auto kategorien = [this](QTreeWidgetItem* eltern, TAfaManager* m) {
        for (int i = 0; i < m->AnlagegutKategCount(); ++i) {
            TAfaAnlagegutKategMgr* k = m->AnlagegutKateg(i);
            auto* kn = new QTreeWidgetItem(eltern);
            kn->setText(0, k->KnotenText());
            kn->setData(0, Qt::UserRole, int(knKategorie));
            kn->setData(0, Qt::UserRole + 1, QVariant::fromValue<void*>(k));
            // The category shown is marked.
            if (k == fAktKateg)
                kn->setIcon(0, style()->standardIcon(QStyle::SP_ArrowRight));
            for (auto& t : k->TeilwertabgangListe()) {
                if (!t->Live())
                    continue;
                auto* n = new QTreeWidgetItem(kn);
                n->setText(0, t->KnotenText());
                n->setData(0, Qt::UserRole, int(knAbgang));
                n->setData(0, Qt::UserRole + 1, QVariant::fromValue<void*>(t.get()));
            }
            for (auto& s : k->SubventionListe()) {
                if (!s->Live())
                    continue;
                auto* n = new QTreeWidgetItem(kn);
                n->setText(0, s->KnotenText());
                n->setData(0, Qt::UserRole, int(knSubvention));
                n->setData(0, Qt::UserRole + 1, QVariant::fromValue<void*>(s.get()));
            }
            for (auto& s : k->StilleRueckListe()) {
                if (!s->Live())
                    continue;
                auto* n = new QTreeWidgetItem(kn);
                n->setText(0, s->KnotenText());
                n->setData(0, Qt::UserRole, int(knStilleRuecklage));
                n->setData(0, Qt::UserRole + 1, QVariant::fromValue<void*>(s.get()));
            }
        }
    };
    // The parameter type matters: additional investments and sums are converted to TAfaManager*
    // before they become void pointers, and Anzeigen casts back to exactly that type. Storing the
    // derived pointer directly could yield a wrong address.
    auto knoten = [](QTreeWidgetItem* n, TAfaManager* m) {
        n->setText(0, m->KnotenText());
        n->setData(0, Qt::UserRole, int(knAnlagegut));
        n->setData(0, Qt::UserRole + 1, QVariant::fromValue<void*>(m));
    };
    // Every record of the transfer chain, each with its additional investments and their sums.
    for (TAfaManager* m = fAfaManager->GetFirstAfaManager(); m; m = m->Nachfolger()) {
        auto* wurzel = new QTreeWidgetItem(tvUebersicht);
        knoten(wurzel, m);
        kategorien(wurzel, m);
        for (auto& z : m->Zusatzinvestitionsliste()) {
            auto* zn = new QTreeWidgetItem(wurzel);
            knoten(zn, z.get());
            kategorien(zn, z.get());
        }
        // The sums are worth a node only if there is something to add up. The node stands beside
        // its asset on the top level, not below it.
        if (m->ZusatzinvestitionCount() > 0) {
            TAfaSummenMgr* summe = m->AfaSumme();
            auto* sn = new QTreeWidgetItem(tvUebersicht);
            knoten(sn, summe);
            kategorien(sn, summe);
        }
    }
    tvUebersicht->expandAll();
}

// Finds the main asset behind whatever is on display, by way of the owner of an additional
// investment or of the sums. Commands that concern the whole asset, such as transfers, work with
// this result, so they act the same from each of these views.
TAfaManager* TfmAnlagegutBuchen::hauptManager() const
{
    TAfaManager* m = fAktAfaManager ? fAktAfaManager : fAfaManager.get();
    if (auto* z = dynamic_cast<TAfaZusatzinvestitionMgr*>(m))
        return z->Owner();
    if (auto* s = dynamic_cast<TAfaSummenMgr*>(m))
        return s->Owner();
    return m;
}

void TfmAnlagegutBuchen::NeueZusatzinvestition()
{
    // Applying first means that an error in the present fields stops the command before a new
    // investment exists. It also keeps the edits, as showing the new record refills all the
    // fields.
    Uebernehmen();
    TAfaManager* h = hauptManager();
    TAfaZusatzinvestitionMgr* z = h->GetZusatzinvestitionMgr(h->GetNextZusatzinvestitionNummer(), true);
    ShowAfaManager(z, true);
    pcAll->setCurrentWidget(tsStammdaten);
    BaumFuellen();
    VorschauFuellen();
    if (isVisible() && CanFocus(edMatchcode))
        edMatchcode->setFocus();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::Umbuchen()
{
    Uebernehmen();
    TAfaManager* h = hauptManager();
    std::unique_ptr<TfmAfaUmbuchenBuchungsjahr> f(TFormBase::CreateForm<TfmAfaUmbuchenBuchungsjahr>());
    f->AfaManager = h;
    // A cancelled dialog ends here, with the edits already applied but nothing transferred.
    if (f->ShowModal() != mrOk)
        return;
    // Without a year or an account the transfer would do nothing and still look done.
    if (!f->Buchungsjahr())
        throw EValidationViolation(QStringLiteral("Bitte ein Buchungsjahr eingeben!"));
    if (!f->Sachkonto())
        throw EValidationViolation(QStringLiteral("Bitte ein Sachkonto eingeben!"));
    h->Umbuchen(f->Buchungsjahr(), f->Sachkonto());
    // The transfer adds a record to the chain. Showing the same category again redraws tree and
    // preview, which walk that chain.
    ShowKategMgr(fAktKateg);
}

void TfmAnlagegutBuchen::UmbuchenRueckgaengig()
{
    Uebernehmen();
    if (VtlMessageDlg(QStringLiteral("Wollen Sie das wirklich?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    TAfaManager* h = hauptManager();
    // The window holds the asset it opened; when that is the link that goes, it holds the
    // predecessor instead (the whole chain stays owned either way).
    if (h->Nachfolger() == fAfaManager.get()) {
        // release() comes before reset() on purpose. reset(h) alone would delete the link still
        // held, while h refers to it as its successor and needs it for NachfolgerToKillList.
        fAfaManager.release();
        fAfaManager.reset(h);
    }
    // Both pointers may lead into the link that is about to go, so they are moved away before it
    // is taken off the chain.
    fAktKateg = nullptr;
    fAktAfaManager = h;
    h->NachfolgerToKillList();
    ShowAfaManager(h, true);
    BaumFuellen();
    VorschauFuellen();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::LieferantGewaehlt()
{
    TKonto* k = FKSL->Konto();
    // Without an account, or with an address that cannot be read, name and address stay as typed.
    // This leaves room for a vendor that has no account in the books.
    if (!k)
        return;
    TAdresse adr;
    // A separate vendor address takes precedence over the general address of the account; an ID of
    // 0 means there is none.
    adr.SetKeyID(k->fLieferant_Adresse_ID ? k->fLieferant_Adresse_ID : k->fAdresse_ID);
    adr.GetPB()->Curr();
    if (adr.GetPB()->status() != 0)
        return;
    edLieferantName->setText(adr.FirmenName().trimmed());
    edLieferantAnschrift->setText(adr.FirmenAnschrift().trimmed());
}

void TfmAnlagegutBuchen::LSEInfosAnzeigen()
{
    lbLSEMerkmalInfo->setText(TLSEsaldenlisteInfos::MerkmalInfo(edLSEMerkmal->currentText().trimmed()));
    lbLSEDavonMerkmalInfo->setText(TLSEsaldenlisteInfos::MerkmalInfo(edLSEDavonMerkmal->currentText().trimmed()));
}

void TfmAnlagegutBuchen::ShowJournalLink()
{
    // Builds the text of the linked purchase from kind, number and date of the voucher, followed,
    // if a movement is linked too, by a slash, the account and the amount. All of it is collected
    // before the field is set, so a failure halfway shows no partial text.
    TAnlagegut* a = fAktAfaManager ? fAktAfaManager->Anlagegut() : nullptr;
    if (!a || a->fJouHead_ID == 0) {
        // A dropped link leaves ID 0 behind, just like an asset that had none. fJournalFehlerBei
        // tells the two apart: one display runs through this method twice, and without the member
        // the second pass would wipe out the error text.
        edSearchBewegung->setText(a && a == fJournalFehlerBei ? QStringLiteral("Fehler") : QString());
        return;
    }
    // A link whose records cannot be read is dropped; the asset is saved without it.
    const auto fehler = [this, a] {
        // The failed read may have left a transaction open; it is ended before the window goes on
        // working.
        if (TransactionActive())
            AbortAnyTransaction();
        a->fJouHead_ID = 0;
        a->fKontoBew_ID = 0;
        fJournalFehlerBei = a;
        edSearchBewegung->setText(QStringLiteral("Fehler"));
    };
    try {
        TJournalHeader kopf;
        kopf.GetPB()->SetStatusFilter({4, 9});
        kopf.SetKeyID(a->fJouHead_ID);
        kopf.GetPB()->Curr();
        if (kopf.GetPB()->status() != 0)
            return fehler();
        TBaseBelegart* art = kopf.LBelegart();
        QString text = (art ? art->LBezeichnung().trimmed() : QString()) + QStringLiteral(" ") + kopf.LBelegnummer().trimmed()
                       + QStringLiteral(" ") + kopf.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        if (a->fKontoBew_ID != 0) {
            TKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyID(a->fKontoBew_ID);
            kb.GetPB()->Curr();
            if (kb.GetPB()->status() != 0)
                return fehler();
            TKonto* konto = kb.LKonto();
            TbetragRec* betrag = kb.LKonto_Betrag();
            text += QStringLiteral("/") + (konto ? konto->LKtonr().trimmed() : QString()) + QStringLiteral(" ")
                    + BetragString(betrag ? betrag->InternBetragPri() : Currency());
        }
        edSearchBewegung->setText(text);
    } catch (const EMkError&) {
        fehler();
    }
}

void TfmAnlagegutBuchen::JournalLinkEntfernen()
{
    if (TAnlagegut* a = fAktAfaManager ? fAktAfaManager->Anlagegut() : nullptr) {
        // Only the record changes; the link goes from the books when the asset is saved.
        a->fJouHead_ID = 0;
        a->fKontoBew_ID = 0;
    }
    // A link removed by the user is no error, so the mark is cleared as well and the field becomes
    // empty.
    fJournalFehlerBei = nullptr;
    ShowJournalLink();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::BelegAuswaehlen()
{
    // The choice can be started by F4 and by the button, and the flag keeps a second one from
    // opening while the first is running. The scope guard resets it on the early return and after
    // an exception too.
    if (AntiRekursExtBelegnummer)
        return;
    AntiRekursExtBelegnummer = true;
    const auto ende = qScopeGuard([this] {
        AntiRekursExtBelegnummer = false;
        edExtBelegnummer->selectAll();
    });
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPShowBelegeAuswahl"))) {
        VtlMessageDlg(QStringLiteral("Die Belegauswahl ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // Purchase invoices; the archive writes the chosen document's barcode into the edit.
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                       {QVariant::fromValue<QObject*>(edExtBelegnummer), QStringLiteral("ER"), false, true, true, true});
}

void TfmAnlagegutBuchen::BelegAnzeigen()
{
    const QString barcode = edExtBelegnummer->text().trimmed();
    if (barcode.isEmpty()) {
        VtlMessageDlg(QStringLiteral("Es wurde kein Beleg ausgewählt."), mtInformation, mbOKOnly, 0);
        return;
    }
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigen"))) {
        VtlMessageDlg(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // A user without the right to see posted documents of others gets only unassigned ones.
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a known user the restricted view applies, the same as for a user who lacks the
    // right.
    const bool nurNichtZugeordnete = !(benutzer && bool(benutzer->fBelegarchiv));
    if (!glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {barcode, nurNichtZugeordnete}).toBool())
        VtlMessageDlg(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."), mtError, mbOKOnly, 0);
}

TAnlageGruppe* TfmAnlagegutBuchen::Gruppe(int h, int l) const
{
    TMkSpeedEdit* e = edGruppe[size_t(h)][size_t(l)];
    // The text decides, not the record. An edit that was emptied may still hold its last group,
    // and that group must not count as chosen.
    return e->text().trimmed().isEmpty() ? nullptr : dynamic_cast<TAnlageGruppe*>(e->SelectedRecord());
}

std::unique_ptr<TAnlageGruppe> TfmAnlagegutBuchen::GruppenVorgaenger(int h, int l) const
{
    // The first level hangs below the root of its hierarchy, which is numbered from 1 while h
    // counts from 0. For deeper levels the caller gets a copy it owns, so a later change in the
    // edit does not affect it. Null means the level above has no group, and nothing can be chosen
    // here.
    if (l == 0)
        return TAnlageGruppe::CreateRoot(h + 1);
    TAnlageGruppe* g = Gruppe(h, l - 1);
    if (!g)
        return nullptr;
    auto v = std::make_unique<TAnlageGruppe>();
    v->Assign(g);
    return v;
}

void TfmAnlagegutBuchen::GruppeAufloesen(int h, int l)
{
    TMkSpeedEdit* e = edGruppe[size_t(h)][size_t(l)];
    const QString code = e->text().trimmed();
    const auto v = GruppenVorgaenger(h, l);
    bool ok = false;
    const int c = code.toInt(&ok);
    std::unique_ptr<TRecord> gefunden;
    // Looked up only with a parent and a numeric code. The same code is searched below the current
    // parent, so after a change further up it may turn into another group or into none.
    if (v && ok) {
        auto g = std::make_unique<TAnlageGruppe>();
        g->GetPB()->SetStatusFilter({4, 9});
        g->SetKeyGruppenKategorie(v->fID, c);
        g->GetPB()->Curr();
        if (g->GetPB()->status() == 0)
            gefunden = std::move(g);
    }
    // A code that leads nowhere is removed from the field, so text and record do not contradict
    // each other. RememberText comes last and thereby takes the corrected text as the new starting
    // point.
    if (!gefunden && !code.isEmpty())
        e->clear();
    e->SetSelectedRecord(std::move(gefunden));
    e->RememberText();
}

void TfmAnlagegutBuchen::GruppeVerlassen(int h, int l)
{
    TMkSpeedEdit* e = edGruppe[size_t(h)][size_t(l)];
    // A code that does not resolve under its parent opens the group list below that parent.
    e->UpdateRecord(srSelectCombo);
    if (dynamic_cast<TAnlageGruppe*>(e->SelectedRecord()))
        e->setText(QString::number(static_cast<TAnlageGruppe*>(e->SelectedRecord())->fCode));
    // Every level is looked up again under what is chosen above it now.
    for (int hh = 0; hh < 4; ++hh)
        for (int ll = 0; ll < 4; ++ll)
            GruppeAufloesen(hh, ll);
    GruppenAktualisieren();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::GruppenAktualisieren()
{
    for (int h = 0; h < 4; ++h) {
        // Begins with the second level; the first one has no group above it and is enabled in
        // ZustandAktualisieren. As the loop goes downwards, an emptied level also closes those
        // below it.
        for (int l = 1; l < 4; ++l) {
            TMkSpeedEdit* e = edGruppe[size_t(h)][size_t(l)];
            const bool frei = Gruppe(h, l - 1) != nullptr;
            e->setEnabled(frei);
            if (!frei) {
                e->clear();
                e->SetSelectedRecord(nullptr);
            }
        }
        // The name shown is that of the deepest group chosen, the same one whose ID is stored with
        // the asset.
        QString bez;
        for (int l = 0; l < 4; ++l)
            if (TAnlageGruppe* g = Gruppe(h, l))
                bez = g->LBezeichnung().trimmed();
        edGruppeBezeichnung[size_t(h)]->setText(bez);
    }
}

void TfmAnlagegutBuchen::GruppenFuellen(TAnlagegut& a)
{
    const int32_t ids[] = {a.fAnlageGruppe1_ID, a.fAnlageGruppe2_ID, a.fAnlageGruppe3_ID, a.fAnlageGruppe4_ID};
    for (int h = 0; h < 4; ++h) {
        const auto wurzel = TAnlageGruppe::CreateRoot(h + 1);
        const QString name = wurzel->LBezeichnung().trimmed();
        lbGruppe[size_t(h)]->setText(name.isEmpty() ? QStringLiteral("Anlagegruppe &%1:").arg(h + 1) : name + QStringLiteral(":"));
        // From the stored group up to the level below the root: the levels from the top down.
        std::vector<std::unique_ptr<TAnlageGruppe>> pfad;
        auto lies = [](int32_t id) -> std::unique_ptr<TAnlageGruppe> {
            if (id == 0)
                return nullptr;
            auto g = std::make_unique<TAnlageGruppe>();
            g->GetPB()->SetStatusFilter({4, 9});
            g->SetKeyID(id);
            g->GetPB()->Curr();
            return g->GetPB()->status() == 0 ? std::move(g) : nullptr;
        };
        // Suppose group 30 hangs below 20, and 20 below the root. For 30 the parent 20 is not the
        // root, so 30 is added and the walk goes on; for 20 the parent has no parent of its own,
        // so 20 is added and the loop ends. Reversed, the path is 20, 30. The root is left out,
        // and the limit of four also ends a circular chain.
        for (auto g = lies(ids[h]); g && pfad.size() < 4;) {
            // The parent has to be read before push_back, which moves g away and leaves it empty.
            auto v = lies(g->fVorgaenger_ID);
            const bool unterWurzel = !v || v->fVorgaenger_ID == 0;
            pfad.push_back(std::move(g));
            if (unterWurzel)
                break;
            g = std::move(v);
        }
        std::reverse(pfad.begin(), pfad.end());
        for (int l = 0; l < 4; ++l) {
            TMkSpeedEdit* e = edGruppe[size_t(h)][size_t(l)];
            if (size_t(l) < pfad.size()) {
                // The code is read before the record is handed over to the edit in the next line;
                // after the move the element is empty.
                e->setText(QString::number(pfad[size_t(l)]->fCode));
                e->SetSelectedRecord(std::move(pfad[size_t(l)]));
            } else {
                e->clear();
                e->SetSelectedRecord(nullptr);
            }
            e->RememberText();
        }
    }
    GruppenAktualisieren();
}

bool TfmAnlagegutBuchen::StartwerteMoeglich()
{
    // Start values are asked for until the first apply has created the category. They make sense
    // if the asset went into service before the first fiscal year kept here, because part of its
    // value was then written off elsewhere. A missing date gives false.
    if (fAktKateg || !fAktAfaManager)
        return false;
    const TDateTime inbetrieb = edInbetriebnahmedatum->GetAsDateTime();
    TBuchungsjahr* erstes = fAktAfaManager->FirstBJ();
    return inbetrieb != NullDateTime && erstes && inbetrieb < erstes->LVon_Datum();
}

void TfmAnlagegutBuchen::ZustandAktualisieren()
{
    const bool gwg = cbGWG->isChecked();
    const bool zusatz = fAktAfaManager && fAktAfaManager->istZusatzinvestition();
    const bool startwerte = StartwerteMoeglich();
    // Acts only at the moment the start values become available, recognised by the entry still
    // being disabled. Later calls leave the amount and the chosen page alone, though this method
    // runs often.
    if (startwerte && !ErsteZeile(beBuchwertanfang)->isEnabled()) {
        BetragSetzen(beBuchwertanfang, nullptr);
        pcOptionen->setCurrentWidget(tsAnfangswerte);
    }
    beBuchwertanfang->Setenabled(startwerte);
    // An additional investment takes no remaining life of its own here, as its term follows from
    // the main asset.
    edRestnutzungsdauer->setEnabled(!zusatz && startwerte);
    cbGWGSofortAbgang->setEnabled(gwg);
    // The valuation reserve and the disposal in the first year exclude each other, so ticking the
    // second disables the first.
    cbMitBewertungsreserve->setEnabled(gwg && !cbGWGSofortAbgang->isChecked());
    // An additional investment keeps its main asset's account, code and method.
    edSachkontoNr->setEnabled(!zusatz);
    edCode->setEnabled(!zusatz);
    edZusatzCode->setEnabled(zusatz);
    for (QRadioButton* r : {rbLinear, rbDegressiv, rbLinearProzent})
        r->setEnabled(!zusatz && !gwg);
    lbLautHauptanlagegut->setVisible(zusatz);
    for (int h = 0; h < 4; ++h)
        edGruppe[size_t(h)][0]->setEnabled(!zusatz);
    lbExtBelegnummer->setVisible(glbBelegArchivAktiv);
    pnExtBelegnummer->setVisible(glbBelegArchivAktiv);
    // The survey codes are the main asset's.
    for (QWidget* w : std::initializer_list<QWidget*> {edLSEMerkmal, edLSEDavonMerkmal, lbLSEMerkmal, lbLSEDavonMerkmal, lbLSEMerkmalInfo,
                                                       lbLSEDavonMerkmalInfo})
        w->setVisible(!zusatz);
    // With disposal in the first year the life is fixed at 1 for a main asset. The percentage is
    // free unless the item is of low value without a reserve, where NutzungsdauerGeaendert fixes
    // it at 100.
    edGesamtNutzungsdauer->setEnabled(zusatz || !(gwg && cbGWGSofortAbgang->isChecked()));
    edGesamtAbschreibungsProzentsatz->setEnabled(!gwg || cbMitBewertungsreserve->isChecked());
    // The asset's first depreciation category cannot change once it is saved.
    nbDelete->setEnabled(fAfaManager && fAfaManager->isSaved);
    // Paging needs a list to page through, so both buttons depend on the window having been opened
    // from one.
    sbPrev->setEnabled(qobject_cast<TFormBaseBrowse*>(fParentForm.data()) != nullptr);
    sbNext->setEnabled(sbPrev->isEnabled());
}

TAnlagegutKateg* TfmAnlagegutBuchen::hauptKategorieSatz() const
{
    TAfaManager* h = hauptManager();
    if (!fAktAfaManager || !fAktAfaManager->istZusatzinvestition() || !h)
        return nullptr;
    // The main asset's record is taken from the category on display. Before the first apply there
    // is none, and the client's main category is used, the same one ShowKategMgr proposes. Null is
    // also returned for a main asset, so callers must check.
    int32_t kat = 0;
    if (fAktKateg && fAktKateg->AnlagegutKategorie())
        kat = fAktKateg->AnlagegutKategorie()->fAFA_Kategorie_ID;
    else if (MandantDivEinstellung)
        kat = MandantDivEinstellung->LAFA_Kategorie_ID();
    TAfaAnlagegutKategMgr* k = h->GetAnlagegutKategMgrID(kat);
    return k ? k->AnlagegutKategorie() : nullptr;
}

bool TfmAnlagegutBuchen::IstLinear() const
{
    // The method buttons are disabled for an additional investment and say nothing about it, so
    // the main asset's record decides. Methods without a button count as linear unless they are
    // degressive or individual, and a missing record counts as linear too.
    if (fAktAfaManager && fAktAfaManager->istZusatzinvestition()) {
        const TAnlagegutKateg* h = hauptKategorieSatz();
        const int art = h ? int(const_cast<TAnlagegutKateg*>(h)->LAbschreibungsart_Nr()) : int(aaLinearAnlage);
        return art != aaDegressiv && art != aaIndividuell;
    }
    return rbLinear->isChecked() || rbLinearProzent->isChecked();
}

void TfmAnlagegutBuchen::Synchronisieren()
{
    if (!fAktAfaManager)
        return;
    // The tolerant write-back is enough here, as half-filled fields are normal while typing. It
    // must come before SyncHauptDaten, which works on the records and not on the fields; the tree
    // follows last because its texts come from the same records.
    AnlagegutZurueckschreiben(false);
    fAktAfaManager->SyncHauptDaten();
    BaumFuellen();
}

void TfmAnlagegutBuchen::SachkontoVerlassen()
{
    TAfaManager* m = fAktAfaManager;
    const QString nr = edSachkontoNr->text().trimmed();
    // A new asset takes the useful life and the low-value kind its account proposes.
    if (m && !m->isSaved && !nr.isEmpty()) {
        int32_t id = 0;
        try {
            id = AfaFenster::SachkontoZuNummer(nr);
        } catch (const Exception&) {
            id = 0;
        }
        if (auto r = StammRecordZuID(TSachkonto::StaticClass(), id)) {
            auto* konto = static_cast<TSachkonto*>(r.get());
            edGesamtNutzungsdauer->SetAsCurrency(Currency(konto->fAfa_Abschr_Dauer));
            cbGWG->setChecked(konto->LAfa_Art_Nr() == aaGWG);
            // Values set by code raise no textEdited, so the percentage has to be derived
            // explicitly. It comes after the low-value box, which decides between 100 and the
            // linear rate.
            NutzungsdauerGeaendert();
            ZustandAktualisieren();
        }
    }
    Synchronisieren();
}

void TfmAnlagegutBuchen::InbetriebnahmeGeaendert()
{
    TAfaManager* m = fAktAfaManager;
    const TDateTime neu = edInbetriebnahmedatum->GetAsDateTime();
    // Leaving the field without changing the date does nothing, which protects a useful life the
    // user has corrected by hand.
    if (!m || neu == m->Anlagegut()->LInbetriebnahmeDatum())
        return;
    ZustandAktualisieren();
    // The new date goes into the record before the terms are computed, since the manager works on
    // its record and not on the edit.
    m->Anlagegut()->SInbetriebnahmeDatum(neu);
    m->UpdateZusatzGesamtnutzungsdauer(nullptr);
    if (!m->istZusatzinvestition())
        return;
    // An additional investment runs for what is left of its main asset's useful life.
    if (fAktKateg) {
        ++antirekursProzent;
        edGesamtNutzungsdauer->SetAsCurrency(Currency(fAktKateg->AnlagegutKategorie()->fGesamtNutzungsdauer));
        edGesamtAbschreibungsProzentsatz->SetAsCurrency(Currency(fAktKateg->AnlagegutKategorie()->fAbschreibungsprozent));
        --antirekursProzent;
        return;
    }
    edGesamtNutzungsdauer->SetAsCurrency(m->GetZusatzGesamtnutzungsdauerForInit());
    NutzungsdauerGeaendert();
    if (!IstLinear()) {
        const TAnlagegutKateg* h = hauptKategorieSatz();
        edGesamtAbschreibungsProzentsatz->SetAsCurrency(h ? Currency(h->fAbschreibungsprozent) : Currency());
    }
}

void TfmAnlagegutBuchen::NutzungsdauerGeaendert()
{
    // The counter is raised while stored values are being shown or while the other field is being
    // derived; deriving again would then overwrite one of the two.
    if (antirekursProzent > 0)
        return;
    ++antirekursProzent;
    // A low-value item without a reserve is written off in full whatever its life is. For the
    // linear methods 8 years give 12.5 %. With degressive depreciation the percentage is an input
    // of its own and is left alone.
    if (cbGWG->isChecked() && !cbMitBewertungsreserve->isChecked())
        edGesamtAbschreibungsProzentsatz->SetAsCurrency(Currency(100));
    else if (IstLinear())
        edGesamtAbschreibungsProzentsatz->SetAsCurrency(hundertDurch(edGesamtNutzungsdauer->GetAsCurrency()));
    --antirekursProzent;
}

void TfmAnlagegutBuchen::ProzentGeaendert()
{
    if (antirekursProzent > 0 || !IstLinear())
        return;
    ++antirekursProzent;
    // The reverse of NutzungsdauerGeaendert: 20 % gives 5 years, and 0 % gives 0 instead of a
    // division by zero.
    edGesamtNutzungsdauer->SetAsCurrency(hundertDurch(edGesamtAbschreibungsProzentsatz->GetAsCurrency()));
    --antirekursProzent;
}

void TfmAnlagegutBuchen::BetragAusProzent(TMkNumericEdit* prozent, TBetragEingabeComp* betrag)
{
    if (antirekurs)
        return;
    antirekurs = true;
    // With an acquisition value of 2000 and 15 %, the amount becomes 300. All parts of the amount
    // record are scaled, so the second currency is filled as well. antirekurs keeps the new amount
    // from recalculating the percentage it came from.
    const TbetragRec wert = betragMal(beAnschaffungswert->Betrag(), prozent->GetAsCurrency(), Currency(100));
    BetragSetzen(betrag, &wert);
    antirekurs = false;
}

void TfmAnlagegutBuchen::ProzentAusBetrag(TBetragEingabeComp* betrag, TMkNumericEdit* prozent)
{
    if (antirekurs)
        return;
    antirekurs = true;
    // 300 of 2000 gives 15 %. Only the primary amounts are compared; without an acquisition value
    // the result is 0.
    prozent->SetAsCurrency(prozentVon(betrag->Betrag().InternBetragPri(), beAnschaffungswert->Betrag().InternBetragPri(), 3));
    antirekurs = false;
}

void TfmAnlagegutBuchen::SteuerbegArtGeklickt()
{
    if (antirekurs)
        return;
    const bool vorzeitig = rbVorzeitigeAbschreibung->isChecked();
    cbVorzeitigeOhneBewRes->setVisible(vorzeitig);
    if (!vorzeitig) {
        cbVorzeitigeOhneBewRes->setChecked(false);
        return;
    }
    // Premature depreciation proposes what is left to 30 % beside the regular percentage.
    if (edSteuerBegProzent->GetAsCurrency() == Currency()) {
        const Currency p = Currency(30) - edGesamtAbschreibungsProzentsatz->GetAsCurrency();
        edSteuerBegProzent->SetAsCurrency(std::clamp(p, Currency(), Currency(100)));
    }
}

void TfmAnlagegutBuchen::RestnutzungsdauerBerechnen()
{
    // Works only while the start values are open for input. For an asset already applied these
    // fields show what the manager holds, and recalculating would replace it.
    if (!fAktAfaManager || !(edRestnutzungsdauer->isEnabled() || beBuchwertanfang->enabled()))
        return;
    TBuchungsjahr* erstes = fAktAfaManager->FirstBJ();
    if (!erstes)
        return;
    const Currency dauer = edGesamtNutzungsdauer->GetAsCurrency();
    const Currency vorher = fAktAfaManager->DiffInJahren(edInbetriebnahmedatum->GetAsDateTime(), erstes->LVon_Datum());
    // An asset with a life of 10 years that went into service 3 years before the first fiscal year
    // has 7 left, so a value of 10000 starts with a book value of 7000. If more years have passed
    // than its life allows, both are 0. With a life of 0 no share can be formed, and the full
    // value is used.
    const Currency rest = std::max(dauer - vorher, Currency());
    edRestnutzungsdauer->SetAsCurrency(rest);
    const TbetragRec& wert = beAnschaffungswert->Betrag();
    const TbetragRec anfang = dauer == Currency() ? wert : betragMal(wert, rest, dauer);
    BetragSetzen(beBuchwertanfang, &anfang);
}

// ---------------------------------------------------------------- apply and save

void TfmAnlagegutBuchen::Uebernehmen()
{
    // Carries the fields into the managers in fixed steps: write back and check the asset, ask
    // about changed dates, make sure a category exists, write the category back, then rebuild or
    // recompute its years and show the result. Errors are thrown to the caller, which is how a
    // failed check also stops a save, a disposal or a transfer.
    TAfaManager* m = fAktAfaManager;
    if (!m)
        return;
    // The sums hold nothing to apply: they are summed afresh and shown in the same category.
    if (auto* summe = dynamic_cast<TAfaSummenMgr*>(m)) {
        const int32_t kat = fAktKateg && fAktKateg->AnlagegutKategorie() ? fAktKateg->AnlagegutKategorie()->fAFA_Kategorie_ID
                                                                         : MandantDivEinstellung->LAFA_Kategorie_ID();
        // The owner is fetched before the cached sums are dropped, since summe must not be used
        // after that. fAktKateg belongs to those sums and is cleared for the same reason; the
        // category is found again by its ID.
        TAfaManager* eigner = summe->Owner();
        fAktKateg = nullptr;
        eigner->UnCacheAfaSumme();
        ShowKategMgr(eigner->AfaSumme()->GetAnlagegutKategMgrID(kat));
        return;
    }
    AnlagegutZurueckschreiben(true);
    const TAfaAnlagegutChange ac = m->ChangeState();
    // Before the first apply there are no movements that a changed date could invalidate, so the
    // question is asked only when a category exists.
    const bool datumGeaendert = fAktKateg && (ac == acInbetriebname || ac == acAnschaffung);
    if (datumGeaendert) {
        if (VtlMessageDlg(QStringLiteral("Inbetriebnahme- bzw. Anschaffungsdatum wurde geändert!\r\nAlle Abschreibungen werden neu "
                                         "berechnet!\r\nWollen Sie das wirklich?"),
                          mtConfirmation, mbYesNo, 0)
            != mrYes) {
            // After a refusal the old dates go back into the fields and from there into the
            // record, so that both agree. The exception then ends the apply, and with it a save
            // that may have started it; other edits stay in the fields.
            TAnlagegut* vorher = m->BeforeChangeAnlagegut();
            edAnschaffungsdatum->SetAsDateTime(vorher ? vorher->LAnschaffungsdatum() : TDateTime(NullDateTime));
            edInbetriebnahmedatum->SetAsDateTime(vorher ? vorher->LInbetriebnahmeDatum() : TDateTime(NullDateTime));
            AnlagegutZurueckschreiben(false);
            throw EValidationViolation(QStringLiteral("Inbetriebnahme- bzw. Anschaffungsdatum wurde zurückgesetzt!"));
        }
        if (m->ZusatzinvestitionCount() > 0)
            VtlMessageDlg(QStringLiteral("Achtung: Es existieren Zusatzinvestitionen.\r\n\r\nDurch die Änderung des Inbetriebnahme- bzw. "
                                         "Anschaffungsdatum müssen Sie u.U. die\r\nAbschreibungsdauer der Zusatzinvestition(en) korrigieren!"),
                          mtWarning, mbOKOnly, 0);
    }
    // A life of 0 is acceptable where the depreciation does not rest on it: with degressive or
    // percentage depreciation and with low-value items.
    if (edGesamtNutzungsdauer->GetAsCurrency() == Currency() && !rbDegressiv->isChecked() && !rbLinearProzent->isChecked()
        && !cbGWG->isChecked())
        throw EValidationViolation(QStringLiteral("Bitte eine Gesamtnutzungsdauer eingeben!"));
    if (m->Anlagegut()->LInbetriebnahmeDatum() == NullDateTime)
        throw EValidationViolation(QStringLiteral("Bitte ein Inbetriebnahmedatum eingeben!"));
    // A new asset without an insurance value is insured for what it cost.
    if (!m->isSaved) {
        TAnlagegut& a = *m->Anlagegut();
        // Both currencies must be zero; an amount entered in just one of them counts as the user's
        // own. The field shows the copied value after the refresh at the end of this method.
        if (Currency(a.fVersicherungswert_1) == Currency() && Currency(a.fVersicherungswert_2) == Currency()) {
            a.SVersicherungswert(&beAnschaffungswert->Betrag());
        }
    }
    TAfaAnlagegutKategMgr* k = fAktKateg;
    // Remembered because fAktKateg is set right below. The start values and the clean-up after an
    // error both depend on whether the category was created by this call.
    const bool neu = k == nullptr;
    if (neu) {
        TBaseAFAKategorie kat;
        kat.SetKeyID(fNeueKateg ? fNeueKateg->fAFA_Kategorie_ID : MandantDivEinstellung->LAFA_Kategorie_ID());
        kat.GetPB()->Curr();
        k = m->GetAnlagegutKategMgr(&kat, true);
        fAktKateg = k;
    }
    try {
        KategorieZurueckschreiben(*k->AnlagegutKategorie());
        // The first apply of an asset taken over from earlier books hands over its start values.
        if (neu && beBuchwertanfang->enabled()) {
            const TbetragRec bw(beBuchwertanfang->Betrag()), st(beSteuerbeguenstigung->Betrag());
            m->SBuchwertAnfang(&bw);
            m->RestnutzungsdauerAnfang = edRestnutzungsdauer->GetAsCurrency();
            m->SSteuerbeguenstigung(&st);
        }
        // Checked after the write-back, since the comparison needs the new value in the record,
        // but before any movement is touched.
        if (k->ChangeStateFBIG() && k->Locked())
            throw EValidationViolation(QStringLiteral("Der Freibetrag für inv. Gewinn kann nicht verändert werden, da das "
                                                      "Anschaffungsdatum vor dem Bilanzabschlussdatum liegt!"));
        // The kind of change decides how much is redone. A change of term or date rebuilds all
        // years, a change of amount may leave them in place, and other changes touch no movement.
        const TAfaKategChange kc = k->ChangeState();
        bool neuAufbau = kc == kcDatum || datumGeaendert;
        const bool betrag = kc == kcBetrag;
        // A main asset's new useful life carries over to its additional investments.
        const bool zusatzFolgen = kc == kcDatum && !m->istZusatzinvestition() && k->ChangeStateNutzungsdauer();
        // The terms of the additional investments are updated first; their movements are rebuilt
        // from those terms below, once the main asset's own years are done.
        if (zusatzFolgen)
            m->UpdateZusatzGesamtnutzungsdauer(k);
        // A date belongs to the asset and not to one category, so the years of its other
        // categories are rebuilt as well. The category on display is skipped here because it is
        // dealt with below.
        if (datumGeaendert) {
            for (int i = 0; i < m->AnlagegutKategCount(); ++i) {
                TAfaAnlagegutKategMgr* andere = m->AnlagegutKateg(i);
                if (andere == k)
                    continue;
                // Old movements are marked for removal instead of being deleted at once, so they
                // stay in the list; loops over the movements have to check DataMode for that
                // reason.
                andere->SetdmRemoveAlleBewegungen();
                andere->ErstanlageBewegungen();
            }
        }
        int lebend = 0;
        for (int i = 0; i < k->AnlagegutBewegungCount(); ++i)
            if (k->LAnlagegutBewegung(i)->DataMode != dmRemove)
                ++lebend;
        // A new category has no live year and gets its first set here. A changed amount with at
        // most one live year is rebuilt too, as nothing beyond the opening year would be lost.
        // With three live years, say, the years are kept and only recomputed from the first one
        // on.
        if (neuAufbau || lebend == 0 || (betrag && lebend <= 1)) {
            k->SetdmRemoveAlleBewegungen();
            k->ErstanlageBewegungen();
            if (zusatzFolgen)
                for (auto& z : m->Zusatzinvestitionsliste())
                    if (TAfaAnlagegutKategMgr* zk = z->GetAnlagegutKategMgrID(k->AnlagegutKategorie()->fAFA_Kategorie_ID)) {
                        zk->SetdmRemoveAlleBewegungen();
                        zk->ErstanlageBewegungen();
                    }
        } else if (betrag) {
            k->NeuberechnungAb(k->GetErsteBewegung(), true, false, false, false);
        }
        // Showing the category again also takes new comparison copies, so the changes just applied
        // no longer count as pending.
        ShowKategMgr(k);
    } catch (...) {
        // Resetting the pointer makes the window treat the category as not applied yet: the fields
        // keep their input, and the next attempt goes through the steps for a new category again.
        if (neu) {
            k->SetdmRemoveAlleBewegungen();
            fAktKateg = nullptr;
        }
        throw;
    }
}

void TfmAnlagegutBuchen::Speicherjob()
{
    AfaFenster::TWarten warten(QStringLiteral("Anlagegut speichern..."));
    // Comes first, so that the checks below see the entered values and a rejected entry ends the
    // save before anything is written.
    Uebernehmen();
    // The purchase document must be known to the archive.
    const QString barcode = fAfaManager->Anlagegut()->LExterneUID().trimmed();
    if (glbBelegArchivAktiv && !barcode.isEmpty()) {
        if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPBelegByExterneUID")))
            VtlMessageDlg(QStringLiteral("Die Prüfung der Belegnummer im Belegarchiv ist in dieser Version noch nicht verfügbar."),
                          mtInformation, mbOKOnly, 0);
        else if (glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUID"), {barcode}).toULongLong() == 0)
            throw EValidationViolation(QStringLiteral("Beleg ") + barcode + QStringLiteral(" nicht gefunden!"));
    }
    // Collects the messages broadcast from here on. They are used twice: as the error text if
    // validation fails, and as warnings after a successful save. It therefore has to exist before
    // AfaValidate and stay alive until the end.
    TSammelBroadcastRecv meldungen(TBroadcastKlasse::Log, 6);
    if (!fAfaManager->AfaValidate()) {
        QString text;
        for (const QString& t : meldungen.Texte())
            text += t + QStringLiteral("\r\n");
        throw EValidationViolation(text);
    }
    fAfaManager->WriteToDB(true);
    // Keeps AskSave quiet while the list is refreshed and, after Save, while the window closes.
    // Speichern, which leaves the window open, takes it back afterwards.
    noQuerry = true;
    // The asset now counts as saved, so showing it again replaces the placeholders by what the
    // record holds.
    ShowKategMgr(fAktKateg);
    if (auto* b = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
        b->RefreshData();
    if (!meldungen.Texte().isEmpty()) {
        QString text = QStringLiteral("Der Datensatz wurde gespeichert, es sind aber Warnungen vorhanden:\r\n\r\n");
        for (const QString& t : meldungen.Texte())
            text += t + QStringLiteral("\r\n");
        VtlMessageDlg(text, mtWarning, mbOKOnly, 0);
    }
}

// The protocol runner: an error aborts any open transaction, is shown, and stops the command
// silently so that the window stays as it is.
namespace {
void mitProtokoll(QWidget* form, const std::function<void()>& job)
{
    try {
        job();
    } catch (const EAbort&) {
        // An EAbort passes through without a second message; it means the command is to stop
        // silently.
        throw;
    } catch (const std::exception& e) {
        // The transaction is ended before the message appears. Otherwise it would stay open for as
        // long as the user leaves the message box standing.
        if (TransactionActive())
            AbortAnyTransaction();
        // Only the program's own exceptions carry a QString message; the text of others is taken
        // as local 8-bit text.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        const QString text = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
        Q_UNUSED(form);
        TFormBase::VtlMessageDlg(text, mtError, mbOKOnly, 0);
        throw EAbort(text);
    }
}
} // namespace

void TfmAnlagegutBuchen::Speichern()
{
    mitProtokoll(this, [this] { Speicherjob(); });
    // The window stays open, so later edits must be asked about again. If the job fails, the
    // exception skips this line and the caption stays as it is.
    noQuerry = false;
    UpdateCloseCaption();
}

// Unlike Speichern it leaves noQuerry set, so that a window closing after the save does not ask
// once more.
void TfmAnlagegutBuchen::Save() { mitProtokoll(this, [this] { Speicherjob(); }); }

// Tells whether closing would lose something. With zurueckschreiben the fields first go into the
// live records by the tolerant route, so the call is not free of side effects. It then compares
// asset, category and finally the whole manager tree, which also covers changes made through the
// sub-dialogs.
bool TfmAnlagegutBuchen::IsChanged(bool zurueckschreiben)
{
    TAfaManager* m = fAktAfaManager;
    if (!m)
        return false;
    if (zurueckschreiben) {
        AnlagegutZurueckschreiben(false);
        if (fAktKateg)
            KategorieZurueckschreiben(*fAktKateg->AnlagegutKategorie());
    }
    if (m->ChangeState() != acNix)
        return true;
    if (fAktKateg && fAktKateg->ChangeState() != kcNix)
        return true;
    if (!fAktKateg && fNeueKateg) {
        // A category not applied yet counts once something was entered in it.
        TAnlagegutKateg r;
        r.Init();
        r.Assign(fNeueKateg.get());
        KategorieZurueckschreiben(r);
        if (!r.Equals(fNeueKateg.get()))
            return true;
    }
    return fAfaManager->AfterLoadStateAll() == alChanged || fAfaManager->AfterLoadStateAll() == alNewAndChanged;
}

void TfmAnlagegutBuchen::UpdateCloseCaption()
{
    bool geaendert = false;
    // A control not yet written back counts as well: the caption must say that closing loses it.
    try {
        // Fields that cannot even be written back hold something the record does not, so an error
        // counts as a change.
        geaendert = IsChanged(true);
    } catch (const Exception&) {
        geaendert = true;
    }
    nbClose->setText(geaendert ? QStringLiteral("Abbrechen") : QStringLiteral("Schließen"));
}

bool TfmAnlagegutBuchen::AskSave()
{
    // True means the caller may go on, either because nothing is pending or because the user saved
    // or gave the changes up. False means it must stop: the user cancelled, or the save failed.
    if (noQuerry || !IsChanged(true))
        return true;
    raise();
    const int antwort = UiServices().MessageBox(QStringLiteral("Änderungen speichern?"), QStringLiteral("Frage"),
                                                MB_YESNOCANCEL | MB_ICONQUESTION);
    if (antwort == IDCANCEL)
        return false;
    if (antwort == IDYES) {
        try {
            mitProtokoll(this, [this] { Speicherjob(); });
        } catch (const EAbort&) {
            // The error was shown; the window keeps what the user entered.
            return false;
        }
        // The save set the flag; it is cleared because the window may stay open, for instance when
        // Load continues with another record.
        noQuerry = false;
    }
    return true;
}

void TfmAnlagegutBuchen::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (canClose && !noQuerry)
        canClose = AskSave();
    // Once closing is agreed, the flag keeps a further check in the same closing from asking
    // again.
    if (canClose)
        noQuerry = true;
}

void TfmAnlagegutBuchen::FormClose(TCloseAction& action)
{
    // Positions are stored while the controls still have their sizes, before the base class deals
    // with closing.
    StorePosSize();
    if (auto* b = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
        b->RefreshData();
    TFormBaseDetail::FormClose(action);
}

void TfmAnlagegutBuchen::DoCancel()
{
    if (!AskSave())
        return;
    // The question has just been answered, so FormCloseQuery must not repeat it when the base
    // class closes the window.
    noQuerry = true;
    TFormBaseDetail::DoCancel();
}

// ---------------------------------------------------------------- commands on the managers

void TfmAnlagegutBuchen::Loeschen()
{
    if (auto* z = dynamic_cast<TAfaZusatzinvestitionMgr*>(fAktAfaManager)) {
        // Only the additional investment goes; the window then shows its main asset.
        if (VtlMessageDlg(QStringLiteral("Zusatzinvestition wirklich löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
            return;
        // The owner is fetched and both pointers are cleared before Delete, because z and its
        // categories cannot be used afterwards. The refresh then starts from the main asset.
        TAfaManager* h = z->Owner();
        fAktKateg = nullptr;
        fAktAfaManager = nullptr;
        z->Delete();
        ShowAfaManager(h, true);
        BaumFuellen();
        VorschauFuellen();
        return;
    }
    // A new asset has nothing in the books to delete; it is given up by closing the window.
    if (!fAfaManager->isSaved)
        return;
    const QString frage = fAfaManager->ZusatzinvestitionCount() > 0 ? QStringLiteral("Anlagegut und alle Zusatzinvestitionen wirklich löschen?")
                                                                    : QStringLiteral("Anlagegut wirklich löschen?");
    if (VtlMessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    fAfaManager->CheckCanDelete();
    fAfaManager->Delete();
    // The deleted asset's managers are gone: nothing the window still handles may reach them.
    fAktKateg = nullptr;
    fAktAfaManager = nullptr;
    // The managers no longer match a stored record, so the closing that follows must not offer to
    // save them.
    noQuerry = true;
    if (fIsModless)
        Close();
    else
        SetModalResult(mrOk);
}

void TfmAnlagegutBuchen::NeuerAbgang()
{
    Uebernehmen();
    if (!fAktKateg)
        return;
    // Shown with the sums, the disposal belongs to the category shown of the asset they sum.
    TAfaAnlagegutKategMgr* kategorie = fAktKateg;
    // Sums are calculated and cannot carry a disposal themselves. The category of the same ID is
    // looked up at the main asset, and the command ends if that asset has none.
    const bool summen = dynamic_cast<TAfaSummenMgr*>(fAktAfaManager) != nullptr;
    if (summen)
        kategorie = hauptManager()->GetAnlagegutKategMgrID(fAktKateg->AnlagegutKategorie()->fAFA_Kategorie_ID);
    if (!kategorie)
        return;
    auto d = std::unique_ptr<TfmTeilwertabgangD2>(TFormBase::CreateForm<TfmTeilwertabgangD2>());
    if (TFormBase* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    auto* t = new TAfaTeilwertabgangMgr(kategorie);
    t->DataMode = dmInsert;
    d->fFuerAfaTeilwertabgangMgr = t;
    // Set for a manager created just for this dialog. Anzeigen opens the same dialog with a
    // manager that already belongs to the tree and leaves the flag unset.
    d->fFreeMgr = true;
    d->ShowData(dmNewAndGoBack);
    // The sums on display do not know the new disposal yet. With the sums shown, this second call
    // takes their branch, which drops the cached figures and adds them up again.
    if (summen)
        Uebernehmen();
    VorschauFuellen();
    BaumFuellen();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::NeuerSonderposten(bool subvention)
{
    Uebernehmen();
    if (!fAktKateg)
        return;
    // Both dialogs share a base class, so the code below can handle them alike. Just one of the
    // two manager members is set, which tells the dialog what it edits.
    std::unique_ptr<TfmAfaSonderpostenD> d(subvention ? static_cast<TfmAfaSonderpostenD*>(TFormBase::CreateForm<TfmSubventionD>())
                                                      : TFormBase::CreateForm<TfmStilleRuecklageD>());
    if (TFormBase* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    if (subvention)
        d->fFuerAfaSubventionMgr = new TAfaSubventionMgr(fAktKateg);
    else
        d->fFuerAfaStilleRueckMgr = new TAfaStilleRueckMgr(fAktKateg);
    d->fFreeMgr = true;
    d->ShowData(dmNewAndGoBack);
    VorschauFuellen();
    BaumFuellen();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::Anzeigen()
{
    QTreeWidgetItem* it = tvUebersicht->currentItem();
    if (!it || !it->data(0, Qt::UserRole).isValid())
        return;
    // Moving to another node refills the fields, so pending input would be lost. The strict
    // write-back brings it into the records, and the comparison after it refuses the move until
    // the changes have been applied.
    AnlagegutZurueckschreiben(true);
    if (fAktKateg)
        KategorieZurueckschreiben(*fAktKateg->AnlagegutKategorie());
    if (fAktAfaManager->ChangeState() != acNix || (fAktKateg && fAktKateg->ChangeState() != kcNix))
        throw EValidationViolation(kUebernehmenZuerst);
    void* obj = it->data(0, Qt::UserRole + 1).value<void*>();
    switch (it->data(0, Qt::UserRole).toInt()) {
    case knKategorie:
        ShowKategMgr(static_cast<TAfaAnlagegutKategMgr*>(obj));
        pcAll->setCurrentWidget(tsBewegungen);
        break;
    case knAnlagegut:
        ShowAfaManager(static_cast<TAfaManager*>(obj), true);
        pcAll->setCurrentWidget(tsStammdaten);
        break;
    case knAbgang: {
        auto* t = static_cast<TAfaTeilwertabgangMgr*>(obj);
        // The dialog works on the live record. This copy and the saved mode are what a cancel goes
        // back to.
        TTeilwertAbgang kopie;
        kopie.Init();
        kopie.Assign(t->Record());
        const TAfaAnlagegutMgrDataMode modus = t->DataMode;
        auto d = std::unique_ptr<TfmTeilwertabgangD2>(TFormBase::CreateForm<TfmTeilwertabgangD2>());
        d->fFuerAfaTeilwertabgangMgr = t;
        // An additional investment's total disposal that follows one of its main asset keeps all
        // but its proceeds.
        if (t->Record()->fTotalabgang)
            if (auto* z = dynamic_cast<TAfaZusatzinvestitionMgr*>(t->Owner()->Owner()))
                if (TAfaAnlagegutKategMgr* hk = z->Owner()->GetAnlagegutKategMgrID(t->Owner()->AnlagegutKategorie()->fAFA_Kategorie_ID))
                    for (auto& h : hk->TeilwertabgangListe())
                        if (h->DataMode != dmRemove && h->Record() && h->Record()->fTotalabgang
                            && h->Record()->LDatum() == t->Record()->LDatum()) {
                            VtlMessageDlg(QStringLiteral("Der Abgang der Zusatzinvestition kann nicht geändert werden,\r\nweil ein "
                                                         "Totalabgang beim Hauptanlagegut existiert!"),
                                          mtInformation, mbOKOnly, 0);
                            d->FNurErloes = true;
                            break;
                        }
        // The record is restored only while the dialog still names its manager; once that pointer
        // is cleared, t must not be touched. The years are recomputed afterwards, since they may
        // have been calculated with values that are now withdrawn.
        if (d->ShowData(dmChange) != mrOk && d->fFuerAfaTeilwertabgangMgr) {
            t->SRecord(&kopie);
            t->DataMode = modus;
            t->Owner()->NeuberechnungAb(t->Owner()->GetErsteBewegung(), true, false, false, false);
        }
        // Refilling clears the tree and deletes the node that `it` points to, so this comes after
        // its last use.
        BaumFuellen();
        VorschauFuellen();
        break;
    }
    case knSubvention:
    case knStilleRuecklage: {
        const bool subvention = it->data(0, Qt::UserRole).toInt() == knSubvention;
        std::unique_ptr<TfmAfaSonderpostenD> d(subvention ? static_cast<TfmAfaSonderpostenD*>(TFormBase::CreateForm<TfmSubventionD>())
                                                          : TFormBase::CreateForm<TfmStilleRuecklageD>());
        if (subvention)
            d->fFuerAfaSubventionMgr = static_cast<TAfaSubventionMgr*>(obj);
        else
            d->fFuerAfaStilleRueckMgr = static_cast<TAfaStilleRueckMgr*>(obj);
        d->ShowData(dmChange);
        BaumFuellen();
        VorschauFuellen();
        break;
    }
    default:
        break;
    }
}

// Lets one year of the preview be edited by hand and carries the result into the years that
// follow. The row names the movement manager, and the list is rebuilt at the end whatever the
// outcome.
void TfmAnlagegutBuchen::JahrBearbeiten(QTreeWidgetItem* row)
{
    if (!row)
        return;
    AnlagegutZurueckschreiben(true);
    if (fAktKateg)
        KategorieZurueckschreiben(*fAktKateg->AnlagegutKategorie());
    // Changes of no importance (a name) pass; amounts and dates must be applied first.
    if (fAktAfaManager->ChangeState() >= acInbetriebname || !fAktKateg || fAktKateg->ChangeState() >= kcBetrag)
        throw EValidationViolation(kUebernehmenZuerst);
    auto* j = static_cast<TAfaAnlagegutBewMgr*>(row->data(0, Qt::UserRole).value<void*>());
    if (!j)
        return;
    // Created at first use and kept for the next year to be edited, so its fields are set anew
    // before each call.
    if (!fmAnlagegutBewegungD)
        fmAnlagegutBewegungD.reset(TFormBase::CreateForm<TfmAnlagegutbewegungD>());
    // Taken before the dialog opens, because the dialog changes the live movement. It is the only
    // way back after a cancel.
    TAnlagegutBeweg kopie;
    kopie.Init();
    kopie.Assign(j->AnlagegutBewegung());
    fmAnlagegutBewegungD->fFuerAnlagegutBewMgr = j;
    fmAnlagegutBewegungD->cbAlternativWaehrung->setChecked(cbAlternativWaehrung->isChecked());
    if (TFormBase* main = Application().MainForm())
        fmAnlagegutBewegungD->move(main->geometry().center() - fmAnlagegutBewegungD->rect().center());
    // The row may be a year of another record of the transfer chain: its own category computes it.
    TAfaAnlagegutKategMgr* k = j->Owner();
    if (fmAnlagegutBewegungD->ShowData(dmChange) == mrOk) {
        // Computation starts at the edited year, so earlier years keep their figures. The opening
        // book value is read again afterwards, as it may have changed with this year.
        k->NeuberechnungAb(j, false, false, false, false);
        fAktAfaManager->ReadBuchwertAnfang();
        StartwerteZeigen();
    } else {
        // The later years were recomputed while the dialog was open: they follow the restored year.
        j->SAnlagegutBewegung(&kopie);
        k->NeuberechnungAb(j, false, false, false, false);
    }
    VorschauFuellen();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::Blaettern(bool vor)
{
    auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data());
    if (!browse)
        return;
    lockPage = true;
    // A small guard that resets lockPage on each way out, including the early returns and an
    // exception from the save. Left set, it would keep Load from choosing its page later on.
    struct Zurueck {
        bool& f;
        ~Zurueck() { f = false; }
    } zurueck {lockPage};
    // The asset is validated and written even when nothing changed.
    Speicherjob();
    TAnlagegut a;
    // The record is read again by its ID because the save may have changed parts of the key the
    // list is sorted by. From the fresh record the key for the list's order is built, and the read
    // through that key sets the position from which Next or Prev moves on.
    a.SetKeyID(fAfaManager->Anlagegut()->fID);
    a.GetPB()->Curr();
    if (a.GetPB()->status() != 0)
        return;
    a.GetPB()->SetKeyNo(fKeyNo);
    a.GetPB()->keyBuffer() = a.ExtractToKeyBuffer(fKeyNo);
    a.GetPB()->Curr();
    if (vor)
        a.GetPB()->Next();
    else
        a.GetPB()->Prev();
    // At either end of the list there is no neighbour; the window stays on the asset just saved.
    if (a.GetPB()->status() != 0)
        return;
    // Load finds its record through this buffer, so it has to be replaced before the call.
    // noQuerry is set because everything has just been written.
    fKeyBuffer = a.ExtractToKeyBuffer(fKeyNo);
    noQuerry = true;
    Load();
}

void TfmAnlagegutBuchen::KoreFuellen()
{
    lvAfaKore->clear();
    // Cost accounting entries are kept with the main asset. For an additional investment the list
    // can be read, but its three commands are disabled.
    const bool zusatz = !fAktAfaManager || fAktAfaManager->istZusatzinvestition();
    for (QAction* a : {miKoreAendern, miKoreNeu, miKoreLoeschen})
        a->setEnabled(!zusatz);
    if (!fAktAfaManager)
        return;
    const auto code = [](auto* r) { return r ? r->LCode().trimmed() : QString(); };
    for (const auto& k : fAktAfaManager->KoreListe()) {
        TAnlagegutKst* z = k->KoreBew();
        if (!k->Live() || !z)
            continue;
        static const char* const kurz[] = {"S", "F", "V"};
        // An ID of -1 is passed on as "no kind" without asking the accessor. The range check below
        // then leaves the column blank, as it does for a kind that has no letter in the table.
        const int art = z->fArt_ID == -1 ? -1 : int(z->LArt_Nr());
        auto* row = new QTreeWidgetItem(lvAfaKore, {code(z->fProfitcenter_ID ? z->LProfitcenter() : nullptr),
                                                    code(z->fKostenstelle_ID ? z->LKostenstelle() : nullptr),
                                                    code(z->fKostentraeger_ID ? z->LKostentraeger() : nullptr),
                                                    code(z->fKostenart_ID ? z->LKostenart() : nullptr),
                                                    art >= 0 && art < 3 ? QString::fromLatin1(kurz[art]) : QString(),
                                                    BetragString(Currency(z->fWert))});
        // The row refers to the manager directly, so the list must be filled again after an entry
        // was added, changed or removed.
        row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(k.get()));
    }
}

void TfmAnlagegutBuchen::KoreNeu()
{
    // Checked here as well as through the disabled action, so the rule holds however the method is
    // called.
    if (!fAktAfaManager || fAktAfaManager->istZusatzinvestition())
        return;
    std::unique_ptr<TfmAnlagegutKstD> d(TFormBase::CreateForm<TfmAnlagegutKstD>());
    auto* m = new TAfaKoreMgr(fAktAfaManager);
    m->DataMode = dmInsert;
    d->fFuerAfaKoreMgr = m;
    d->fFreeMgr = true;
    d->ShowData(dmNewAndGoBack);
    KoreFuellen();
}

void TfmAnlagegutBuchen::KoreAendern()
{
    QTreeWidgetItem* row = lvAfaKore->currentItem();
    if (!row || !fAktAfaManager || fAktAfaManager->istZusatzinvestition())
        return;
    auto* m = static_cast<TAfaKoreMgr*>(row->data(0, Qt::UserRole).value<void*>());
    TAnlagegutKst kopie;
    kopie.Init();
    // The dialog edits the live entry, and this copy restores it after a cancel. The call that
    // follows carries further data from the entry into the copy, so both steps are needed for a
    // complete way back.
    kopie.Assign(m->KoreBew());
    AfaMerkmaleMitnehmen(kopie, *m->KoreBew());
    std::unique_ptr<TfmAnlagegutKstD> d(TFormBase::CreateForm<TfmAnlagegutKstD>());
    d->fFuerAfaKoreMgr = m;
    if (d->ShowData(dmChange) != mrOk && d->fFuerAfaKoreMgr)
        m->SKoreBew(&kopie);
    KoreFuellen();
}

void TfmAnlagegutBuchen::KoreLoeschen()
{
    QTreeWidgetItem* row = lvAfaKore->currentItem();
    if (!row || !fAktAfaManager || fAktAfaManager->istZusatzinvestition())
        return;
    // The manager is taken from the row before the list is refilled, since refilling deletes the
    // row.
    AnlagegutKstEntfernen(static_cast<TAfaKoreMgr*>(row->data(0, Qt::UserRole).value<void*>()));
    KoreFuellen();
}
